#include "cli/push_command.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "adb/remote_digest.h"
#include "adb/remote_temp_file.h"
#include "adb/sync_upload.h"
#include "cli/exit_status.h"
#include "cli/host_port.h"
#include "cli/json_output.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "install/apk_digest.h"
#include "install/local_apk.h"
#include "install/read_selected_apk.h"
#include "tv/operation_runner.h"

namespace zentutv {
namespace {

constexpr char kNoRemotePath[] = "无法生成电视上的临时文件名，请重试。";
constexpr char kUploadFailed[] = "电视未完成接收 APK，请保持电视开机后重试。";
constexpr char kReadingDigest[] = "正在读取电视上文件的 SHA-256…";
constexpr char kNoRemoteDigest[] = "无法读取电视上文件的 SHA-256。";
constexpr char kDigestDiffers[] = "电视上文件的 SHA-256 与本地文件不同，传输的内容有误。";

struct PushArgs {
  std::string address;
  std::string local;
  bool json = false;
};

// What the TV operation found; `path` stays empty when no temporary file was made.
struct PushResult {
  std::string path;
  bool removed = false;
  std::optional<std::string> remote_digest;
  double upload_seconds = 0;
};

// Worker: every path out of here removes the temporary file (the owner's destructor at the
// latest), so only the removal's answer is kept.
void Push(TVLink& link, const Progress& progress, const TVAddress& address, const Bytes& bytes,
          const std::string& local_digest, PushResult& result, OperationOutcome& outcome) {
  std::optional<RemoteTempFile> file = RemoteTempFile::Create(link, address);
  if (!file) {
    outcome.message = kNoRemotePath;
    return;
  }
  result.path = file->path();
  const auto start = std::chrono::steady_clock::now();
  const bool uploaded = UploadAPK(link, bytes, file->path(), progress);
  result.upload_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (uploaded) {
    progress(kReadingDigest);
    result.remote_digest = InstallDigest(link, file->path());
  }
  result.removed = file->Remove();
  if (!uploaded) {
    outcome.message = kUploadFailed;
  } else if (!result.remote_digest) {
    outcome.message = kNoRemoteDigest;
  } else if (*result.remote_digest != local_digest) {
    outcome.message = kDigestDiffers;
  } else if (!result.removed) {
    outcome.message = kTempFileRemovalUnconfirmed;
  } else {
    outcome.ok = true;
  }
}

nlohmann::json PathOrNull(const std::string& path) {
  return path.empty() ? nlohmann::json(nullptr) : nlohmann::json(path);
}

void PrintSuccess(const PushResult& result, size_t bytes, bool json) {
  if (!json) {
    std::printf("%s\n%s\n", result.path.c_str(), result.remote_digest->c_str());
    return;
  }
  nlohmann::json object = {{"message", nullptr}, {"path", result.path},
                           {"bytes", bytes},     {"sha256", *result.remote_digest},
                           {"removed", true},    {"uploadSeconds", result.upload_seconds}};
  std::printf("%s\n", TerminalSafeJSON(object).c_str());
}

void PrintFailure(const std::string& message, const PushResult& result, bool json) {
  if (!json) {
    std::printf("%s\n", message.c_str());
    return;
  }
  nlohmann::json object = {
      {"message", message}, {"path", PathOrNull(result.path)}, {"removed", result.removed}};
  std::printf("%s\n", TerminalSafeJSON(object).c_str());
}

int RunPush(const PushArgs& args) {
  std::string host;
  int64_t port = 0;
  if (!SplitHostPort(args.address, &host, &port)) return kExitUsage;  // the parser checked it
  // Shared with the worker, never copied: up to 32 MiB.
  std::shared_ptr<const Bytes> bytes;
  std::optional<std::string> digest;
  if (std::optional<Bytes> read = ReadAPKSizedFile(args.local)) {
    digest = InstallAPKSHA256(*read);
    bytes = std::make_shared<const Bytes>(std::move(*read));
  }
  if (!digest) {
    PrintFailure(kLocalAPKUnreadable, PushResult{}, args.json);
    return kExitFailed;
  }
  const TVAddress address{host, port};
  const bool json = args.json;
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    RunTVDesktopOperation<PushResult>(
        host, port, PrintProgress,
        [address, bytes, digest](TVLink& link, const Progress& progress,
                                 std::optional<PushResult>& result, OperationOutcome& outcome) {
          result.emplace();
          Push(link, progress, address, *bytes, *digest, *result, outcome);
        },
        [finish, bytes, json](std::optional<PushResult> result, const OperationOutcome& outcome) {
          if (outcome.ok && result) {
            PrintSuccess(*result, bytes->size(), json);
            finish(kExitDone);
            return;
          }
          PrintFailure(outcome.message.value_or(kUploadFailed), result.value_or(PushResult{}),
                       json);
          finish(kExitFailed);
        });
  });
}

}  // namespace

Command AddPushCommand(CLI::App& root) {
  auto args = std::make_shared<PushArgs>();
  CLI::App* app = root.add_subcommand(
      "push",
      "upload a file to a temporary path on the TV, read its SHA-256 there, then remove it");
  app->add_option("address", args->address, "the TV's address and ADB port")
      ->required()
      ->type_name("HOST:PORT")
      ->check(HostPortValidator());
  app->add_option("local", args->local, "the file to upload: 4 bytes to 32 MiB")
      ->required()
      ->type_name("LOCAL");
  app->add_flag("--json", args->json,
                "print one JSON object: message, path, bytes, sha256, removed, uploadSeconds");
  return Command{app, [args] { return RunPush(*args); }};
}

}  // namespace zentutv
