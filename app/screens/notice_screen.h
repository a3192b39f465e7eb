#pragma once

#include "app/kit/zentu_screen.h"

namespace zentutv {

// A blank screen that presents the install notice once it is shown; how the notice is seen on
// its own. Main thread only.
class NoticeScreen final : public ZentuScreen {
  Q_OBJECT
 public:
  explicit NoticeScreen(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool presented_ = false;
};

}  // namespace zentutv
