#include "cli/catalog_command.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/exit_status.h"
#include "cli/json_output.h"
#include "cli/network_options.h"
#include "cli/package_json.h"
#include "cli/run_on_main.h"
#include "install/read_install_catalog.h"

namespace zentutv {
namespace {

using PackageList = std::optional<std::vector<ZentuTVInstallPackage>>;

struct CatalogArgs {
  bool json = false;
  std::shared_ptr<NetworkOptions> network;
};

std::string CatalogKey(int64_t edition) {
  for (const InstallEdition& known : InstallEditions()) {
    if (known.edition == edition) return std::string(known.catalogKey);
  }
  return std::to_string(edition);
}

// Every text here passed the catalog's patterns, so it is safe to show as it is.
void PrintText(const PackageList& packages, const std::optional<std::string>& message) {
  if (!packages) {
    std::printf("%s\n", message.value_or("").c_str());
    return;
  }
  for (const ZentuTVInstallPackage& package : *packages) {
    std::string urls;
    for (const std::string& url : package.downloadURLs) urls += (urls.empty() ? "" : " ") + url;
    std::printf("%s\t%s\t%" PRId64 "\t%" PRId64 "\t%s\t%s\t%s\n",
                CatalogKey(package.edition).c_str(), package.version.c_str(), package.versionCode,
                package.minimumSDK, package.source.c_str(), package.sha256.c_str(), urls.c_str());
  }
}

void PrintJSON(const PackageList& packages, const std::optional<std::string>& message) {
  nlohmann::json object = {{"message", nullptr}, {"packages", nullptr}};
  if (packages) {
    object["packages"] = nlohmann::json::array();
    for (const ZentuTVInstallPackage& package : *packages) {
      object["packages"].push_back(PackageJSON(package));
    }
  } else {
    object["message"] = message.value_or("");
  }
  std::printf("%s\n", TerminalSafeJSON(object).c_str());
}

}  // namespace

Command AddCatalogCommand(CLI::App& root) {
  auto args = std::make_shared<CatalogArgs>();
  CLI::App* app = root.add_subcommand(
      "catalog", "read the official website's and GitHub's release catalogs and merge them");
  app->add_flag("--json", args->json, "print one JSON object: message, packages");
  args->network = AddNetworkOptions(*app);
  return Command{app, [args] {
                   if (!ApplyNetworkOptions(*args->network, "zentutv catalog")) return kExitUsage;
                   return RunMainLoopUntilFinished([args](std::function<void(int)> finish) {
                     ZentuTVReadInstallCatalog(
                         [args, finish](PackageList packages, std::optional<std::string> message) {
                           args->json ? PrintJSON(packages, message) : PrintText(packages, message);
                           finish(packages ? kExitDone : kExitFailed);
                         });
                   });
                 }};
}

}  // namespace zentutv
