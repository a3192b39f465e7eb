#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "tools/tvsim/adbd/device.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/shell_service.h"
#include "tools/tvsim/adbd/stream_service.h"

namespace tvsim {

// "cmd package install -S SIZE", the streamed install ADB hosts use when the TV advertises
// "cmd" or "abb_exec": the host's next SIZE bytes on the stream are the APK. They are staged
// where Android stages an install session (/data/app/vmdlN.tmp/base.apk); once all arrived,
// the TV's own "cmd package install" takes the staged file, so the checks and the package
// model are those of any shell install. Its output goes to the host, the stream ends with it,
// and the staged file goes in every case. Owned by the connection thread.
class StreamedInstallService : public StreamService {
 public:
  // `options` are the install's other arguments ("-r", "--user 0", ...). None when nothing
  // can be staged, with `why`.
  static std::unique_ptr<StreamedInstallService> Start(const Device& device, const Faults& faults,
                                                       bool aimed, std::vector<std::string> options,
                                                       uint64_t size, std::string* why);
  ~StreamedInstallService() override;

  void Receive(zentutv::ByteSpan data) override;
  Output Pull(size_t hint, zentutv::Bytes* out) override;
  int wait_fd() const override { return installer_ ? installer_->wait_fd() : -1; }

 private:
  StreamedInstallService(const Device& device, const Faults& faults, bool aimed,
                         std::vector<std::string> options, uint64_t size);
  bool Stage(std::string* why);
  void Install();
  void RemoveStaged();

  const Device& device_;
  const Faults& faults_;
  const bool aimed_;
  const std::vector<std::string> options_;
  uint64_t left_;  // APK bytes still to come
  std::string staged_tv_path_;
  std::filesystem::path staged_dir_;  // on the host
  zentutv::UniqueFd file_;
  std::optional<ShellService> installer_;  // once every byte arrived
  bool failed_ = false;                    // the installer could not start
};

}  // namespace tvsim
