#pragma once

#include <functional>
#include <string>

#include "app/kit/zentu_screen.h"

namespace zentutv {

// The blank root under a TV screen shown on its own: it does the reading the screen before
// would have done (the TV's state, a package), then pushes the screen and passes on its
// settled() signal, so a screenshot waits for the screen and not for the root. A failed read
// ends the process with the reason on stderr and exit status 1. Main thread only.
class TVScreenLoader : public ZentuScreen {
  Q_OBJECT
 public:
  // `start` runs on the first appearance; it calls `Show` with the screen, or `Fail`.
  explicit TVScreenLoader(std::function<void(TVScreenLoader*)> start);

  // Pushes `screen` above this root; `screen` must declare settled().
  void Show(QWidget* screen);
  void Fail(const std::string& reason);

 signals:
  void settled();

 public:
  void ScreenDidAppear(bool animated) override;

 private:
  std::function<void(TVScreenLoader*)> start_;
};

}  // namespace zentutv
