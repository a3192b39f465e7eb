#include "app/shell/zentu_app_delegate.h"

#include <QApplication>
#include <cstdio>

#include "adb/operation_flag.h"
#include "app/shell/close_rule.h"
#include "app/shell/single_instance.h"

namespace zentutv {

ZentuAppDelegate::ZentuAppDelegate() = default;
ZentuAppDelegate::~ZentuAppDelegate() = default;

bool ZentuAppDelegate::ClaimInstance(int* status) {
  instance_ = std::make_unique<SingleInstance>([this] {
    if (window_) window_->Raise();
  });
  QString error;
  switch (instance_->Claim(&error)) {
    case SingleInstance::Outcome::kFirst:
    case SingleInstance::Outcome::kAlone:
      return true;
    case SingleInstance::Outcome::kForwarded:
      *status = 0;
      return false;
    case SingleInstance::Outcome::kFailed:
      std::fprintf(stderr, "zentutv-assistant: the running assistant did not answer: %s\n",
                   qPrintable(error));
      *status = 1;
      return false;
  }
  return true;
}

void ZentuAppDelegate::SetWindow(DesktopWindow* window) {
  window_ = window;
  // Ended through the main queue, after every task the operation's completion posted.
  new CloseRule(
      window, [] { return TVOperationActive(); }, [] { PostToMain([] { QApplication::quit(); }); });
}

}  // namespace zentutv
