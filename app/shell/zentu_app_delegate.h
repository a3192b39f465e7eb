#pragma once

#include <QPointer>
#include <memory>

#include "app/shell/desktop_window.h"

namespace zentutv {

class SingleInstance;

// The process's application object: it keeps the window, applies the close rule to it, and for
// the shell holds the application id on the session bus, so that a later launch raises this
// window instead of opening another. Main thread only.
class ZentuAppDelegate {
 public:
  ZentuAppDelegate();
  ~ZentuAppDelegate();

  // Claims the application id. False when this launch is to end at once with `*status`: 0 once
  // the running assistant was asked to raise its window, 1 when it did not answer.
  bool ClaimInstance(int* status);

  // Keeps `window` (owned by the caller) and makes its close wait for a running TV operation.
  void SetWindow(DesktopWindow* window);
  DesktopWindow* window() const { return window_; }

 private:
  std::unique_ptr<SingleInstance> instance_;
  QPointer<DesktopWindow> window_;
};

}  // namespace zentutv
