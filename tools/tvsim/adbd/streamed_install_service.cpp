#include "tools/tvsim/adbd/streamed_install_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <system_error>

#include "platform/random.h"
#include "tools/tvsim/adbd/shell_words.h"

namespace tvsim {

using zentutv::Bytes;
using zentutv::ByteSpan;

std::unique_ptr<StreamedInstallService> StreamedInstallService::Start(
    const Device& device, const Faults& faults, bool aimed, std::vector<std::string> options,
    uint64_t size, std::string* why) {
  std::unique_ptr<StreamedInstallService> service(
      new StreamedInstallService(device, faults, aimed, std::move(options), size));
  if (!service->Stage(why)) return nullptr;
  if (size == 0) service->Install();
  return service;
}

StreamedInstallService::StreamedInstallService(const Device& device, const Faults& faults,
                                               bool aimed, std::vector<std::string> options,
                                               uint64_t size)
    : device_(device), faults_(faults), aimed_(aimed), options_(std::move(options)), left_(size) {}

StreamedInstallService::~StreamedInstallService() {
  installer_.reset();  // a cut stream kills pm before its file goes
  RemoveStaged();
}

// A session folder of its own, named as Android names them, so two installs never meet.
bool StreamedInstallService::Stage(std::string* why) {
  std::array<uint8_t, 4> random{};
  if (!zentutv::RandomBytes(random)) {
    *why = "no random session id";
    return false;
  }
  const uint32_t session = (uint32_t{random[0]} << 24 | uint32_t{random[1]} << 16 |
                            uint32_t{random[2]} << 8 | random[3]) &
                           0x7fffffff;
  const std::string tv_dir = "/data/app/vmdl" + std::to_string(session) + ".tmp";
  const std::optional<std::filesystem::path> dir = device_.HostPath(tv_dir);
  std::error_code error;
  if (!dir || !std::filesystem::create_directories(*dir, error)) {
    *why = "cannot make " + tv_dir;
    return false;
  }
  staged_dir_ = *dir;
  staged_tv_path_ = tv_dir + "/base.apk";
  file_.reset(open((*dir / "base.apk").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!file_.valid()) {
    *why = "cannot write " + staged_tv_path_;
    RemoveStaged();
    return false;
  }
  return true;
}

void StreamedInstallService::Receive(ByteSpan data) {
  if (left_ == 0) return;  // Android reads exactly SIZE bytes; what follows is not the APK
  const ByteSpan apk = data.first(static_cast<size_t>(std::min<uint64_t>(left_, data.size())));
  left_ -= apk.size();
  // A short write leaves a short file, which pm then refuses as no APK.
  for (ByteSpan rest = apk; file_.valid() && !rest.empty();) {
    const ssize_t wrote = write(file_.get(), rest.data(), rest.size());
    if (wrote <= 0) {
      file_.reset();
      break;
    }
    rest = rest.subspan(static_cast<size_t>(wrote));
  }
  if (left_ == 0) Install();
}

void StreamedInstallService::Install() {
  file_.reset();
  std::string command = "cmd package install";
  for (const std::string& option : options_) command += " " + QuoteShellWord(option);
  command += " " + QuoteShellWord(staged_tv_path_);
  std::string why;
  std::optional<ShellProcess> process = device_.StartShell(command, &why);
  if (!process) {
    failed_ = true;
    return;
  }
  installer_.emplace(std::move(*process), faults_, aimed_);
}

StreamService::Output StreamedInstallService::Pull(size_t hint, Bytes* out) {
  if (failed_) return Output::kEnd;
  if (!installer_) return Output::kWait;  // more of the APK to come
  const Output output = installer_->Pull(hint, out);
  if (output == Output::kEnd) RemoveStaged();
  return output;
}

void StreamedInstallService::RemoveStaged() {
  if (staged_dir_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(staged_dir_, ignored);
  staged_dir_.clear();
}

}  // namespace tvsim
