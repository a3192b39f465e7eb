#include "cli/packages_command.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "adb/shell_query.h"
#include "cli/exit_status.h"
#include "cli/host_port.h"
#include "cli/json_output.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "cli/terminal_text.h"
#include "install/edition_change.h"
#include "install/install_package.h"
#include "install/installed_package.h"
#include "install/tv_architectures.h"
#include "platform/matches.h"
#include "tv/editions.h"
#include "tv/operation_runner.h"
#include "tv/tv_queries.h"

namespace zentutv {
namespace {

constexpr char kUnknownAPI[] = "无法确认电视的 Android 版本。";
constexpr char kUnknownUser[] = "无法确认电视当前用户。请检查电视权限后重试。";
constexpr char kUnreadableInstall[] = "无法读取电视上安装的 ZentuTV。";
constexpr int64_t kLowestAPI = 14;

// What one ZentuTV package is on the TV; only the version code when it is not installed.
struct InstalledFacts {
  std::string package;
  int64_t versionCode = 0;
  std::optional<std::string> path;
  std::optional<std::string> sha256;
  std::optional<ZentuTVInstallPackage> release;  // the published release with that digest
};

struct TVPackages {
  int64_t api = 0;
  int64_t user = 0;
  std::set<std::string> architectures;
  bool editionChangeAllowed = false;
  std::vector<InstalledFacts> packages;
};

struct PackagesArgs {
  std::string address;
  bool json = false;
};

std::optional<int64_t> ReadAPILevel(TVLink& link) {
  const std::optional<std::string> sdk =
      SuccessfulQuery(link, "getprop ro.build.version.sdk", 6, 256);
  if (!Matches(sdk, "\\A[0-9]{1,3}\\z")) return std::nullopt;
  int64_t api = 0;
  std::from_chars(sdk->data(), sdk->data() + sdk->size(), api);
  if (api < kLowestAPI) return std::nullopt;
  return api;
}

// The published release with `digest` among those of `package`'s editions: lite bytes
// installed under the standard name are no lite install.
std::optional<ZentuTVInstallPackage> ReleaseOf(const std::string& package,
                                               const std::optional<std::string>& digest) {
  std::vector<ZentuTVInstallPackage> same_package;
  for (const ZentuTVInstallPackage& release : PinnedInstallPackages()) {
    if (EditionPackage(release.edition) == package) same_package.push_back(release);
  }
  return FindInstallDigest(digest, same_package);
}

// None when the TV's answers about `package` cannot be read.
std::optional<InstalledFacts> ReadInstalled(TVLink& link, int64_t user, int64_t api,
                                            const std::string& package) {
  InstalledFacts facts;
  facts.package = package;
  facts.versionCode = InstallSnapshot(link, user, api, package, &facts.sha256);
  if (facts.versionCode < 0) return std::nullopt;
  if (facts.versionCode == 0) {
    facts.sha256.reset();
    return facts;
  }
  facts.path = InstallPath(link, user, api, package);
  facts.release = ReleaseOf(package, facts.sha256);
  return facts;
}

// Worker of the operation.
void ReadPackages(TVLink& link, const Progress&, std::optional<TVPackages>& result,
                  OperationOutcome& outcome) {
  TVPackages tv;
  const std::optional<int64_t> api = ReadAPILevel(link);
  if (!api) {
    outcome.message = kUnknownAPI;
    return;
  }
  tv.api = *api;
  tv.user = ReadAndroidUser(link, tv.api);
  if (tv.user < 0) {
    outcome.message = kUnknownUser;
    return;
  }
  tv.architectures = TVInstallArchitectures(link);
  for (const char* package : {kStandardPackage, kLitePackage}) {
    std::optional<InstalledFacts> facts = ReadInstalled(link, tv.user, tv.api, package);
    if (!facts) {
      outcome.message = kUnreadableInstall;
      return;
    }
    tv.packages.push_back(std::move(*facts));
  }
  tv.editionChangeAllowed = FullEditionCanChange(link, tv.user, tv.api);
  outcome.ok = true;
  if (AbandonIfLinkLost(link, outcome, kUnreadableInstall)) return;
  result = std::move(tv);
}

std::string Joined(const std::set<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : " ") + item;
  return text;
}

std::string InstalledLine(const InstalledFacts& facts) {
  if (facts.versionCode == 0) return facts.package + "：未安装";
  std::string line = facts.package + "：版本号 " + std::to_string(facts.versionCode);
  line += "，路径 " + (facts.path ? ShowTVText(*facts.path) : "未知");
  line += "，SHA-256 " + (facts.sha256 ? ShowTVText(*facts.sha256) : "未知");
  if (facts.release) {
    line += "，" + std::string(EditionTitle(facts.release->edition)) + " " + facts.release->version;
  } else if (facts.sha256) {  // an unread digest tells nothing either way
    line += "，不是已发布版本";
  }
  return line;
}

void PrintText(const std::optional<TVPackages>& tv, const std::string& message) {
  if (!tv) {
    std::printf("%s\n", message.c_str());
    return;
  }
  std::printf(
      "电视：Android API %" PRId64 "，用户 %" PRId64 "，架构 %s，标准版与守护版可互换：%s\n",
      tv->api, tv->user, tv->architectures.empty() ? "未知" : Joined(tv->architectures).c_str(),
      tv->editionChangeAllowed ? "是" : "否");
  for (const InstalledFacts& facts : tv->packages)
    std::printf("%s\n", InstalledLine(facts).c_str());
}

nlohmann::json OrNull(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

nlohmann::json InstalledJSON(const InstalledFacts& facts) {
  nlohmann::json entry = {{"package", facts.package},   {"versionCode", facts.versionCode},
                          {"path", OrNull(facts.path)}, {"sha256", OrNull(facts.sha256)},
                          {"edition", nullptr},         {"version", nullptr}};
  if (facts.release) {
    entry["edition"] = facts.release->edition;
    entry["version"] = facts.release->version;
  }
  return entry;
}

void PrintJSON(const std::optional<TVPackages>& tv, const std::string& message) {
  nlohmann::json object = {{"message", message},
                           {"api", nullptr},
                           {"user", nullptr},
                           {"architectures", nullptr},
                           {"editionChangeAllowed", nullptr},
                           {"packages", nullptr}};
  if (tv) {
    nlohmann::json packages = nlohmann::json::array();
    for (const InstalledFacts& facts : tv->packages) packages.push_back(InstalledJSON(facts));
    object = {{"message", nullptr},
              {"api", tv->api},
              {"user", tv->user},
              {"architectures", tv->architectures},
              {"editionChangeAllowed", tv->editionChangeAllowed},
              {"packages", std::move(packages)}};
  }
  std::printf("%s\n", TerminalSafeJSON(object).c_str());
}

int RunPackages(const PackagesArgs& args) {
  std::string host;
  int64_t port = 0;
  if (!SplitHostPort(args.address, &host, &port)) return kExitUsage;  // the parser checked it
  const bool json = args.json;
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    RunTVDesktopOperation<TVPackages>(
        host, port, PrintProgress, ReadPackages,
        [finish, json](std::optional<TVPackages> tv, const OperationOutcome& outcome) {
          if (!outcome.ok) tv.reset();
          const std::string message = tv ? "" : outcome.message.value_or(kUnreadableInstall);
          json ? PrintJSON(tv, message) : PrintText(tv, message);
          finish(tv ? kExitDone : kExitFailed);
        });
  });
}

}  // namespace

Command AddPackagesCommand(CLI::App& root) {
  auto args = std::make_shared<PackagesArgs>();
  CLI::App* app = root.add_subcommand(
      "packages", "show the TV's ABIs and which ZentuTV packages it has installed, with digests");
  app->add_option("address", args->address, "the TV's address and ADB port")
      ->required()
      ->type_name("HOST:PORT")
      ->check(HostPortValidator());
  app->add_flag("--json", args->json,
                "print one JSON object: api, user, architectures, editionChangeAllowed, "
                "packages, message");
  return Command{app, [args] { return RunPackages(*args); }};
}

}  // namespace zentutv
