#include "app/shell/tv_screen_loader.h"

#include <QApplication>
#include <cstdio>

#include "app/kit/navigation_stack.h"

namespace zentutv {

TVScreenLoader::TVScreenLoader(std::function<void(TVScreenLoader*)> start)
    : start_(std::move(start)) {}

void TVScreenLoader::ScreenDidAppear(bool animated) {
  ZentuScreen::ScreenDidAppear(animated);
  if (!start_) return;
  std::function<void(TVScreenLoader*)> start = std::move(start_);
  start_ = nullptr;
  start(this);
}

void TVScreenLoader::Show(QWidget* screen) {
  connect(screen, SIGNAL(settled()), this, SIGNAL(settled()));
  if (NavigationStack* stack = NavigationStack::Of(this)) stack->Push(screen, false);
}

void TVScreenLoader::Fail(const std::string& reason) {
  std::fprintf(stderr, "zentutv-assistant: %s\n", reason.c_str());
  QApplication::exit(1);
}

}  // namespace zentutv
