#pragma once

#include <QImage>
#include <QWidget>

namespace zentutv {

// A picture drawn aspect-fit and centred in a fixed height; empty draws nothing.
// Main thread only.
class AspectFitImage final : public QWidget {
  Q_OBJECT
 public:
  explicit AspectFitImage(int height, QWidget* parent = nullptr);
  void SetImage(QImage image);
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace zentutv
