#pragma once

#include <QImage>
#include <QWidget>

namespace zentutv {

// The install home's hero: the picture aspect-filled and scaled up by 1.07 about its centre,
// clipped to a rounded container filled with the hero colour, 0.47 times as high as it is
// wide. Draws the fill alone without a picture. Hidden from accessibility. Main thread only.
class HeroPicture final : public QWidget {
  Q_OBJECT
 public:
  explicit HeroPicture(QImage image, QWidget* parent = nullptr);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace zentutv
