#include "cli/install_command.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/exit_status.h"
#include "cli/host_port.h"
#include "cli/network_options.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "install/download_apk.h"
#include "install/install_messages.h"
#include "install/read_install_catalog.h"
#include "install/read_local_apk.h"
#include "install/run_install.h"

namespace zentutv {
namespace {

struct InstallArgs {
  std::string address;
  std::string edition;
  std::string apk;
  bool allowEditionChange = false;
  std::shared_ptr<NetworkOptions> network;
};

int64_t EditionCode(const std::string& key) {
  for (const InstallEdition& edition : InstallEditions()) {
    if (edition.catalogKey == key) return edition.edition;
  }
  return -1;
}

using Finish = std::function<void(int)>;

// Main queue: the one place the final text is printed.
void Report(const Finish& finish, bool ok, const std::string& message) {
  std::printf("%s\n", message.c_str());
  finish(ok ? kExitDone : kExitFailed);
}

InstallCompletion Reporter(Finish finish) {
  return [finish](bool ok, const std::string& message) { Report(finish, ok, message); };
}

void InstallLocalFile(const std::string& host, int64_t port, const InstallArgs& args,
                      Finish finish) {
  const bool allow = args.allowEditionChange;
  ZentuTVReadLocalAPK(args.apk, [host, port, allow, finish](
                                    std::optional<ZentuTVInstallPackage> package,
                                    std::optional<std::string> message) {
    if (!package) {
      Report(finish, false, message.value_or(kLocalAPKUnreadable));
      return;
    }
    ZentuTVInstallLocalAPK(host, port, std::move(*package), allow, PrintProgress, Reporter(finish));
  });
}

// With a swap allowed the record is picked here, so the catalogs are read before the install.
void InstallFromCatalog(const std::string& host, int64_t port, int64_t edition, Finish finish) {
  PrintProgress(kInstallReadingCatalogs);
  ZentuTVReadInstallCatalog(
      [host, port, edition, finish](std::optional<std::vector<ZentuTVInstallPackage>> packages,
                                    std::optional<std::string> message) {
        if (packages) {
          for (ZentuTVInstallPackage& package : *packages) {
            if (package.edition != edition) continue;
            ZentuTVInstallCatalogPackage(host, port, std::move(package), true, PrintProgress,
                                         Reporter(finish));
            return;
          }
        }
        Report(finish, false, message.value_or(kNoMatchingDownload));
      });
}

int RunInstallCommand(const InstallArgs& args) {
  std::string host;
  int64_t port = 0;
  if (!SplitHostPort(args.address, &host, &port)) return kExitUsage;  // the parser checked it
  if (args.edition.empty() == args.apk.empty()) {
    std::fprintf(stderr, "zentutv install: give exactly one of --edition and --apk\n");
    return kExitUsage;
  }
  if (!ApplyNetworkOptions(*args.network, "zentutv install")) return kExitUsage;
  return RunMainLoopUntilFinished([&](Finish finish) {
    if (!args.apk.empty()) {
      InstallLocalFile(host, port, args, std::move(finish));
    } else if (args.allowEditionChange) {
      InstallFromCatalog(host, port, EditionCode(args.edition), std::move(finish));
    } else {
      ZentuTVInstallRelease(host, port, EditionCode(args.edition), PrintProgress,
                            Reporter(std::move(finish)));
    }
  });
}

}  // namespace

Command AddInstallCommand(CLI::App& root) {
  auto args = std::make_shared<InstallArgs>();
  CLI::App* app = root.add_subcommand(
      "install", "install the newest published edition or a picked official APK on the TV");
  app->add_option("address", args->address, "the TV's address and ADB port")
      ->required()
      ->type_name("HOST:PORT")
      ->check(HostPortValidator());
  CLI::Option* edition =
      app->add_option("--edition", args->edition, "the newest published standard, guard or lite")
          ->check(CLI::IsMember({"standard", "guard", "lite"}))
          ->type_name("EDITION");
  CLI::Option* apk =
      app->add_option("--apk", args->apk, "an official ZentuTV APK file")->type_name("FILE");
  edition->excludes(apk);
  app->add_flag("--allow-edition-change", args->allowEditionChange,
                "allow replacing the installed standard edition by guard or the reverse");
  args->network = AddNetworkOptions(*app);
  return Command{app, [args] { return RunInstallCommand(*args); }};
}

}  // namespace zentutv
