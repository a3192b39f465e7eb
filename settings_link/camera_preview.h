#pragma once

#include <QImage>
#include <QWidget>

namespace zentutv {

// Shows the latest camera frame filling the widget, cropped to keep its aspect (aspect-fill).
// Main thread only.
class CameraPreview : public QWidget {
 public:
  explicit CameraPreview(QWidget* parent = nullptr);
  void ShowFrame(const QImage& frame);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage frame_;
};

}  // namespace zentutv
