#pragma once

#include <memory>
#include <string>

#include "tools/tvsim/adbd/device.h"
#include "tools/tvsim/adbd/stream_service.h"
#include "tools/tvsim/adbd/wire_log.h"

namespace tvsim {

// A stream the TV answers as usual and then forgets: once the wrapped service has ended (its
// command finished writing) or the stream is closed, the model goes back to the bytes it had
// when the stream opened. Owned by the connection thread.
class DroppedChangesService : public StreamService {
 public:
  DroppedChangesService(std::unique_ptr<StreamService> inner, const Device& device,
                        std::string model_before, WireLog& log, int connection)
      : inner_(std::move(inner)),
        device_(device),
        model_before_(std::move(model_before)),
        log_(log),
        connection_(connection) {}
  ~DroppedChangesService() override;

  void Receive(zentutv::ByteSpan data) override { inner_->Receive(data); }
  Output Pull(size_t hint, zentutv::Bytes* out) override;
  int wait_fd() const override { return inner_->wait_fd(); }

 private:
  void Restore();

  std::unique_ptr<StreamService> inner_;
  const Device& device_;
  std::string model_before_;
  WireLog& log_;
  int connection_;
  bool restored_ = false;
};

}  // namespace tvsim
