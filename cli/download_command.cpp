#include "cli/download_command.h"

#include <cstdio>
#include <memory>
#include <string>

#include "cli/exit_status.h"
#include "cli/network_options.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "install/download_apk.h"
#include "install/read_install_catalog.h"
#include "platform/main_queue.h"
#include "platform/worker_queue.h"
#include "platform/xdg_paths.h"

namespace zentutv {
namespace {

constexpr char kReadingCatalogs[] = "正在读取官网和 GitHub 的正式版本…";
constexpr char kSaved[] = "已保存";
constexpr unsigned kFileMode = 0644;
constexpr unsigned kFolderMode = 0755;

struct DownloadArgs {
  std::string edition;
  std::string output;
  std::shared_ptr<NetworkOptions> network;
};

int64_t EditionCode(const std::string& key) {
  for (const InstallEdition& edition : InstallEditions()) {
    if (edition.catalogKey == key) return edition.edition;
  }
  return -1;
}

// Progress from the worker goes out through the main queue, in order.
void ReportProgress(const std::string& text) {
  PostToMain([text] { PrintProgress(text); });
}

// The outcome of the whole download: none when FILE was written, else the message.
std::optional<std::string> DownloadToFile(const DownloadArgs& args) {
  ReportProgress(kReadingCatalogs);
  std::string catalog_message;
  const std::optional<std::vector<ZentuTVInstallPackage>> packages =
      ReadInstallCatalog(&catalog_message);
  if (!packages) return catalog_message;
  const int64_t edition = EditionCode(args.edition);
  for (const ZentuTVInstallPackage& package : *packages) {
    if (package.edition != edition) continue;
    const std::shared_ptr<const Bytes> bytes = VerifiedPackageBytes(package, ReportProgress);
    if (!bytes) break;
    // Written only now that the bytes are the published file, and in one step.
    if (!ReplaceFileAtomically(args.output, AsText(*bytes), kFileMode, kFolderMode)) {
      return "无法写入 " + args.output;
    }
    return std::nullopt;
  }
  return std::string(kNoMatchingDownload);
}

void DownloadAndReport(const DownloadArgs& args, std::function<void(int)> finish) {
  auto report = [finish, output = args.output](const std::optional<std::string>& message) {
    std::printf("%s\n", message ? message->c_str() : (std::string(kSaved) + " " + output).c_str());
    finish(message ? kExitFailed : kExitDone);
  };
  const bool started = RunOnWorker([args, report] {
    std::optional<std::string> message = DownloadToFile(args);
    PostToMain([report, message = std::move(message)] { report(message); });
  });
  if (!started) report(std::string(kNoMatchingDownload));
}

}  // namespace

Command AddDownloadCommand(CLI::App& root) {
  auto args = std::make_shared<DownloadArgs>();
  CLI::App* app = root.add_subcommand(
      "download", "download an edition's current APK and keep it only when its SHA-256 matches");
  app->add_option("edition", args->edition, "standard, guard or lite")
      ->required()
      ->check(CLI::IsMember({"standard", "guard", "lite"}))
      ->type_name("EDITION");
  app->add_option("-o,--output", args->output, "where to write the APK")
      ->required()
      ->type_name("FILE");
  args->network = AddNetworkOptions(*app);
  return Command{app, [args] {
                   if (!ApplyNetworkOptions(*args->network, "zentutv download")) return kExitUsage;
                   return RunMainLoopUntilFinished([args](std::function<void(int)> finish) {
                     DownloadAndReport(*args, std::move(finish));
                   });
                 }};
}

}  // namespace zentutv
