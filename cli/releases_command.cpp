#include "cli/releases_command.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cli/exit_status.h"
#include "cli/json_output.h"
#include "cli/package_json.h"
#include "install/install_package.h"

namespace zentutv {
namespace {

// The titles of editions 0 to 2, indexed by code.
constexpr std::string_view kEditionTitles[] = {"标准版", "守护版", "轻量版"};

std::string_view EditionTitle(int64_t edition) {
  if (edition < 0 || edition >= static_cast<int64_t>(std::size(kEditionTitles))) return "?";
  return kEditionTitles[edition];
}

void PrintText() {
  for (const ZentuTVInstallPackage& package : PinnedInstallPackages()) {
    const std::string_view title = EditionTitle(package.edition);
    std::printf("%s\t%.*s\t%" PRId64 "\t%" PRId64 "\t%s\n", package.version.c_str(),
                static_cast<int>(title.size()), title.data(), package.versionCode,
                package.minimumSDK, package.sha256.c_str());
  }
}

void PrintJSON() {
  nlohmann::json releases = nlohmann::json::array();
  for (const ZentuTVInstallPackage& package : PinnedInstallPackages()) {
    releases.push_back(PackageJSON(package));
  }
  const nlohmann::json object = {{"releases", std::move(releases)}};
  std::printf("%s\n", TerminalSafeJSON(object).c_str());
}

}  // namespace

Command AddReleasesCommand(CLI::App& root) {
  auto json = std::make_shared<bool>(false);
  CLI::App* app = root.add_subcommand(
      "releases", "list the published releases recognised by their SHA-256 digest");
  app->add_flag("--json", *json, "print one JSON object: releases");
  return Command{app, [json] {
                   *json ? PrintJSON() : PrintText();
                   return kExitDone;
                 }};
}

}  // namespace zentutv
