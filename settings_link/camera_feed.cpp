#include "settings_link/camera_feed.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace zentutv {
namespace {

class SystemCameraFeed final : public CameraFeed {
 public:
  bool Open(FrameHandler on_frame) override {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return false;
    camera_ = std::make_unique<QCamera>(device);
    if (!camera_->isAvailable() || camera_->error() != QCamera::NoError) {
      camera_.reset();
      return false;
    }
    sink_ = std::make_unique<QVideoSink>();
    session_.setCamera(camera_.get());
    session_.setVideoSink(sink_.get());
    QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(),
                     [on_frame = std::move(on_frame)](const QVideoFrame& frame) {
                       const QImage image = frame.toImage();
                       if (!image.isNull()) on_frame(image);
                     });
    return true;
  }
  bool DetectsQR() const override { return true; }  // every frame goes to our own decoder
  void Start() override {
    if (camera_) camera_->start();
  }
  void Stop() override {
    if (camera_) camera_->stop();
  }

 private:
  std::unique_ptr<QCamera> camera_;
  std::unique_ptr<QVideoSink> sink_;
  QMediaCaptureSession session_;  // declared last: it goes before the camera and sink it uses
};

}  // namespace

std::unique_ptr<CameraFeed> MakeSystemCameraFeed() {
  return std::make_unique<SystemCameraFeed>();
}

}  // namespace zentutv
