#include "cli/apk_command.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "cli/exit_status.h"
#include "cli/json_output.h"
#include "cli/network_options.h"
#include "cli/package_json.h"
#include "cli/run_on_main.h"
#include "install/local_apk.h"
#include "install/read_local_apk.h"
#include "platform/main_queue.h"
#include "platform/worker_queue.h"

namespace zentutv {
namespace {

struct APKArgs {
  std::string file;
  bool offline = false;
  bool json = false;
  std::shared_ptr<NetworkOptions> network;
};

std::optional<ZentuTVInstallPackage> FindPinned(const std::string& digest) {
  return FindInstallDigest(digest, PinnedInstallPackages());
}

std::string JoinedArchitectures(const std::vector<std::string>& architectures) {
  std::string joined;
  for (const std::string& abi : architectures) joined += (joined.empty() ? "" : " ") + abi;
  return joined;
}

void PrintText(const LocalAPKInspection& found) {
  if (!found.package) {
    std::printf("%s\n", found.message.value_or(kLocalAPKUnreadable).c_str());
    return;
  }
  const ZentuTVInstallPackage& package = *found.package;
  std::printf(
      "edition: %lld\nversion: %s\nversionCode: %lld\nminimumSDK: %lld\narchitectures: %s\n"
      "source: %s\nsha256: %s\n",
      static_cast<long long>(package.edition), package.version.c_str(),
      static_cast<long long>(package.versionCode), static_cast<long long>(package.minimumSDK),
      JoinedArchitectures(package.architectures).c_str(), package.source.c_str(),
      package.sha256.c_str());
}

void PrintJSON(const LocalAPKInspection& found) {
  nlohmann::json object = {
      {"message", nullptr}, {"package", nullptr}, {"sha256", nullptr}, {"architectures", nullptr}};
  if (found.message) object["message"] = *found.message;
  if (found.package) object["package"] = PackageJSON(*found.package);
  if (found.sha256) object["sha256"] = *found.sha256;
  if (found.architectures) object["architectures"] = *found.architectures;
  std::printf("%s\n", TerminalSafeJSON(object).c_str());
}

// Main queue: inspects the file on a worker and prints the outcome back on the main queue.
void InspectAndPrint(const APKArgs& args, std::function<void(int)> finish) {
  auto report = [json = args.json, finish](const LocalAPKInspection& found) {
    json ? PrintJSON(found) : PrintText(found);
    finish(found.package ? kExitDone : kExitFailed);
  };
  const DigestLookup lookup = args.offline ? DigestLookup(FindPinned) : FindPublishedOrLive;
  const bool started = RunOnWorker([file = args.file, lookup, report] {
    LocalAPKInspection found = InspectLocalAPK(file, lookup);
    PostToMain([report, found = std::move(found)] { report(found); });
  });
  if (!started) {
    LocalAPKInspection unread;
    unread.message = kLocalAPKUnreadable;
    report(unread);
  }
}

}  // namespace

Command AddAPKCommand(CLI::App& root) {
  auto args = std::make_shared<APKArgs>();
  CLI::App* app = root.add_subcommand(
      "apk", "check a ZentuTV APK file against the published releases and the live catalogs");
  app->add_option("file", args->file, "the APK file")->required()->type_name("FILE");
  app->add_flag("--offline", args->offline,
                "look only in the built-in published releases, never ask the catalogs");
  app->add_flag("--json", args->json,
                "print one JSON object: message, package, sha256, architectures");
  args->network = AddNetworkOptions(*app);
  return Command{app, [args] {
                   if (!ApplyNetworkOptions(*args->network, "zentutv apk")) return kExitUsage;
                   return RunMainLoopUntilFinished([args](std::function<void(int)> finish) {
                     InspectAndPrint(*args, std::move(finish));
                   });
                 }};
}

}  // namespace zentutv
