#pragma once

#include <QAbstractButton>

namespace zentutv {

// The button of a PageRow: its children only draw, the row takes every tap, and a screen
// reader meets the row as one button named by its accessible name, never its labels inside.
// Main thread only.
class RowButton final : public QAbstractButton {
 public:
  RowButton();

 protected:
  void paintEvent(QPaintEvent*) override {}
};

}  // namespace zentutv
