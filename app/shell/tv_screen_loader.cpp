#include "app/shell/tv_screen_loader.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <cstdio>

#include "app/kit/navigation_stack.h"

namespace zentutv {

TVScreenLoader::TVScreenLoader(std::function<void(TVScreenLoader*)> start)
    : start_(std::move(start)) {}

void TVScreenLoader::showEvent(QShowEvent* event) {
  ZentuScreen::showEvent(event);
  if (!start_) return;
  QPointer<TVScreenLoader> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->start_) return;
    std::function<void(TVScreenLoader*)> start = std::move(self->start_);
    self->start_ = nullptr;
    start(self);
  });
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
