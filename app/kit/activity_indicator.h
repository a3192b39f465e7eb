#pragma once

#include <QWidget>

class QTimer;

namespace zentutv {

// The platform's small activity indicator: a ring of fading spokes that turns while shown.
// Main thread only.
class ActivityIndicator final : public QWidget {
  Q_OBJECT
 public:
  ActivityIndicator(QColor color, int size, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QColor color_;
  QTimer* timer_ = nullptr;
  int step_ = 0;
};

}  // namespace zentutv
