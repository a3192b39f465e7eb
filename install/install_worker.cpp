#include "install/install_worker.h"

#include <algorithm>
#include <memory>
#include <set>

#include "adb/authorize.h"
#include "adb/remote_temp_file.h"
#include "adb/shell_query.h"
#include "adb/socket.h"
#include "adb/sync_upload.h"
#include "install/apk_architectures.h"
#include "install/download_apk.h"
#include "install/edition_change.h"
#include "install/install_decision.h"
#include "install/install_failure.h"
#include "install/install_messages.h"
#include "install/installed_package.h"
#include "install/read_install_catalog.h"
#include "install/read_local_apk.h"
#include "install/tv_architectures.h"
#include "platform/matches.h"
#include "tv/editions.h"
#include "tv/tv_queries.h"

namespace zentutv {
namespace {

constexpr uint32_t kMinimumPayload = 1024;
constexpr int64_t kLowestAPI = 14;
constexpr int kInstallSeconds = 90;
constexpr size_t kInstallOutputBytes = 8192;
constexpr char kLitePackage[] = "app.zentutv.launcher.lite";
constexpr char kFullPackage[] = "app.zentutv.launcher";

InstallOutcome Fail(std::string message) {
  return {false, std::move(message)};
}

std::string Replace(std::string text, std::string_view marker, const std::string& value) {
  const size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), value);
  return text;
}

const std::vector<ZentuTVInstallPackage>& NoPackages() {
  static const std::vector<ZentuTVInstallPackage> none;
  return none;
}

// The package and its proven bytes, with what the catalogs said when they were read here.
struct VerifiedInput {
  std::optional<ZentuTVInstallPackage> package;
  std::shared_ptr<const Bytes> bytes;
  std::vector<std::string> architectures;
  std::string catalogMessage;
};

VerifiedInput ReadVerifiedInput(const InstallRequest& request, const Progress& progress) {
  VerifiedInput input;
  input.package = request.package;
  if (!input.package) {
    progress(kInstallReadingCatalogs);
    const auto packages = ReadInstallCatalog(&input.catalogMessage);
    for (const ZentuTVInstallPackage& package : packages ? *packages : NoPackages()) {
      if (package.edition == request.edition) {
        input.package = package;
        break;
      }
    }
  }
  if (!input.package) return input;
  input.bytes = VerifiedPackageBytes(*input.package, progress);
  if (input.bytes) {
    input.architectures = APKArchitectures(*input.bytes).value_or(std::vector<std::string>{});
  }
  return input;
}

// -1 when the TV's answer is no API level we install on.
int64_t ReadAPILevel(TVLink& link) {
  const std::optional<std::string> text =
      SuccessfulQuery(link, "getprop ro.build.version.sdk", 6, 256);
  if (!Matches(text, "\\A[0-9]{1,3}\\z")) return -1;
  const int64_t api = std::stoll(*text);
  return api >= kLowestAPI ? api : -1;
}

// None when the TV can take the APK's native code (or it has none), else the message.
std::optional<std::string> ABIProblem(TVLink& link, const std::vector<std::string>& apk) {
  if (apk.empty()) return std::nullopt;
  const std::set<std::string> tv = TVInstallArchitectures(link);
  if (tv.empty()) return kInstallNoTVABI;
  const bool common =
      std::any_of(apk.begin(), apk.end(), [&](const std::string& abi) { return tv.contains(abi); });
  if (!common) return kInstallNoCommonABI;
  return std::nullopt;
}

// What the TV looked like when the decision was made.
struct TVState {
  int64_t api = 0;
  int64_t user = -1;
  std::string packageName;
  int64_t installedCode = -1;
  std::optional<std::string> installedDigest;
};

// Phase 3: the TV's level, ABIs, user and installed package; none with `*message` on failure.
std::optional<TVState> ReadTVState(TVLink& link, const ZentuTVInstallPackage& package,
                                   const std::vector<std::string>& apk_abis, std::string* message) {
  auto stop = [message](std::string text) -> std::optional<TVState> {
    *message = std::move(text);
    return std::nullopt;
  };
  TVState state;
  state.api = ReadAPILevel(link);
  if (state.api < 0) return stop(kInstallNoAPILevel);
  if (state.api < package.minimumSDK) {
    return stop(Replace(Replace(kInstallAPITooLow, "%ld", std::to_string(package.minimumSDK)),
                        "%ld", std::to_string(state.api)));
  }
  if (std::optional<std::string> problem = ABIProblem(link, apk_abis)) return stop(*problem);
  state.user = ReadAndroidUser(link, state.api);
  if (state.user < 0) return stop(kInstallNoUser);
  state.packageName = package.edition == 2 ? kLitePackage : kFullPackage;
  state.installedCode =
      InstallSnapshot(link, state.user, state.api, state.packageName, &state.installedDigest);
  if (state.installedCode < 0) return stop(kInstallNoSnapshot);
  return state;
}

// After the upload: the same user, the same installed package and, for a swap, still safe.
// None when so; else the message. A re-read that failed proves no change, only no answer.
std::optional<std::string> TVChangeProblem(TVLink& link, const TVState& before,
                                           bool edition_change) {
  const UserCheck user = CheckAndroidUser(link, before.api, before.user);
  if (user == UserCheck::kUnreadable) return kInstallFallback;
  if (user == UserCheck::kChanged) return kInstallTVChanged;
  std::optional<std::string> digest;
  const int64_t code = InstallSnapshot(link, before.user, before.api, before.packageName, &digest);
  if (code < 0) return kInstallFallback;
  if (code != before.installedCode || digest != before.installedDigest) return kInstallTVChanged;
  if (!edition_change || FullEditionCanChange(link, before.user, before.api)) return std::nullopt;
  return link.broken ? kInstallFallback : kInstallTVChanged;
}

// pm's own words and its exit status, then the file's removal, all in one shell line.
std::string InstallCommand(const TVState& state, const std::string& path) {
  return "pm install -r" + UserOption(state.user, state.api) + " " + path + "; result=$?; rm -f " +
         path + "; printf '\\nZENTUTV_INSTALL_RESULT=%s\\n' \"$result\"";
}

bool TVProvesInstall(TVLink& link, const TVState& state, const ZentuTVInstallPackage& package) {
  if (ReadAndroidUser(link, state.api) != state.user) return false;
  std::optional<std::string> digest;
  const int64_t code = InstallSnapshot(link, state.user, state.api, state.packageName, &digest);
  return code == package.versionCode && digest == package.sha256;
}

// Phases 5 to 7 with the file made; the caller removes it.
InstallOutcome UploadAndInstallFile(TVLink& link, const RemoteTempFile& file,
                                    const ZentuTVInstallPackage& package, const Bytes& bytes,
                                    const TVState& state, bool edition_change,
                                    const Progress& progress) {
  if (!UploadAPK(link, bytes, file.path(), progress)) return Fail(kInstallUploadFailed);
  if (std::optional<std::string> problem = TVChangeProblem(link, state, edition_change)) {
    return Fail(*problem);
  }
  progress(kInstallInstalling);
  const std::optional<std::string> out =
      FixedQuery(link, InstallCommand(state, file.path()), kInstallSeconds, kInstallOutputBytes);
  if (!out) return Fail(kInstallNoResult);
  if (!Matches(out, "(?m)^Success\\s*$") || !Matches(out, "(?m)^ZENTUTV_INSTALL_RESULT=0\\s*$")) {
    return Fail(std::string(InstallFailure(*out)));
  }
  if (!TVProvesInstall(link, state, package)) return Fail(kInstallUnproven);
  return {true, Replace(kInstallProven, "%@", package.version)};
}

// The temporary file's owner removes it on every way out: by the install line itself, then
// on the link while it answers, else over one fresh quiet connection. A removal the TV did
// not confirm is said after the install's own message.
InstallOutcome UploadAndInstall(TVLink& link, const InstallRequest& request,
                                const ZentuTVInstallPackage& package, const Bytes& bytes,
                                const TVState& state, bool edition_change,
                                const Progress& progress) {
  std::optional<RemoteTempFile> file =
      RemoteTempFile::Create(link, TVAddress{request.host, request.port, request.stores});
  if (!file) return Fail(kInstallFallback);
  InstallOutcome outcome =
      UploadAndInstallFile(link, *file, package, bytes, state, edition_change, progress);
  if (!file->Remove()) {
    outcome.message = outcome.message.value_or("") + "\n" + kTempFileRemovalUnconfirmed;
  }
  return outcome;
}

// Phases 2 to 7 on a fresh link, closed when this returns.
InstallOutcome InstallOverLink(const InstallRequest& request, const VerifiedInput& input,
                               const Progress& progress) {
  progress(kInstallConnecting);
  UniqueFd socket = OpenTVSocket(request.host, request.port);
  if (!socket.valid()) return Fail(kInstallCannotConnect);
  TVLink link(std::move(socket));
  std::optional<std::string> message;
  if (!Authorize(link, request.host, request.port, progress, &message, request.stores)) {
    return Fail(message.value_or(kInstallFallback));
  }
  if (link.maxPayload < kMinimumPayload) return Fail(kInstallFallback);

  const ZentuTVInstallPackage& package = *input.package;
  std::string problem;
  const std::optional<TVState> state = ReadTVState(link, package, input.architectures, &problem);
  if (!state) return Fail(problem);
  const InstallDecision decision = DecideInstall(
      package, state->installedCode, state->installedDigest, request.allowEditionChange,
      FindPublishedOrLive, [&] { return FullEditionCanChange(link, state->user, state->api); });
  // A decision made from reads that lost the link stands on no facts about the TV.
  if (link.broken) return Fail(kInstallFallback);
  if (decision.action == InstallDecision::Action::kAlreadyInstalled) {
    return {true, decision.message};
  }
  if (decision.action == InstallDecision::Action::kRefuse) return Fail(decision.message);
  return UploadAndInstall(link, request, package, *input.bytes, *state, decision.editionChange,
                          progress);
}

}  // namespace

InstallOutcome InstallOnWorker(const InstallRequest& request, const Progress& progress) {
  const VerifiedInput input = ReadVerifiedInput(request, progress);
  if (!input.bytes) {
    return Fail(input.catalogMessage.empty() ? std::string(kNoMatchingDownload)
                                             : input.catalogMessage);
  }
  return InstallOverLink(request, input, progress);
}

}  // namespace zentutv
