#pragma once

#include <QWidget>

namespace zentutv {

// The viewfinder guide laid over the camera picture: shade around a centred rounded square and
// four corner marks. No state; repainted at every size; clicks pass through. Main thread only.
class QRGuideView : public QWidget {
 public:
  explicit QRGuideView(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zentutv
