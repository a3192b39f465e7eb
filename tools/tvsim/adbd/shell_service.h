#pragma once

#include <cstdint>
#include <optional>

#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/status_marker_trailer.h"
#include "tools/tvsim/adbd/stream_service.h"
#include "tools/tvsim/android/android_tv.h"

namespace tvsim {

// "shell:CMD" as Android's shell v1 serves it: the command's merged output goes to the host,
// the end of the output closes the stream, and the exit status is not sent. Host input is
// dropped (the simulated commands read none). Owned by the connection thread.
class ShellService : public StreamService {
 public:
  // The flood fault applies only when `aimed`.
  ShellService(ShellProcess process, const Faults& faults, bool aimed);

  void Receive(zentutv::ByteSpan) override {}
  Output Pull(size_t hint, zentutv::Bytes* out) override;
  int wait_fd() const override { return process_.output_fd(); }

 private:
  ShellProcess process_;
  uint64_t flood_left_;
  std::optional<StatusMarkerTrailer> trailer_;
};

}  // namespace tvsim
