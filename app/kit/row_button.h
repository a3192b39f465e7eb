#pragma once

#include <QAbstractButton>
#include <QColor>

namespace zentutv {

// The button of a PageRow: its children only draw, the row takes every tap, and a screen
// reader meets the row as one button named by its accessible name, never its labels inside.
// Main thread only.
// It takes keyboard focus and shows the kit's focus ring in `ring` colour.
class RowButton final : public QAbstractButton {
 public:
  RowButton();
  void SetRingColour(const QColor& ring) { ring_ = ring; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor ring_;
};

}  // namespace zentutv
