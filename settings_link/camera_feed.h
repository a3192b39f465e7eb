#pragma once

#include <QImage>
#include <functional>
#include <memory>

namespace zentutv {

// A camera delivering frames to the scanner. Created, used and destroyed on the main thread;
// frames arrive there too.
class CameraFeed {
 public:
  using FrameHandler = std::function<void(const QImage& frame)>;
  virtual ~CameraFeed() = default;

  // Takes the default camera: false when there is none or it cannot be used. Frames go to
  // `on_frame` while the feed runs.
  virtual bool Open(FrameHandler on_frame) = 0;
  // Whether frames of this camera can be searched for QR codes.
  virtual bool DetectsQR() const = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
};

// The system's default camera through Qt Multimedia, frames taken from a video sink. Qt's
// camera belongs to the thread that made it and starts and stops without blocking, so unlike
// decoding, starting and stopping stay on the main thread.
std::unique_ptr<CameraFeed> MakeSystemCameraFeed();

}  // namespace zentutv
