#include "app/shell/close_rule.h"

#include <QCloseEvent>
#include <QWidget>

#include "platform/main_queue.h"

namespace zentutv {
namespace {

constexpr int kPollMilliseconds = 100;

}  // namespace

CloseRule::CloseRule(QWidget* window, std::function<bool()> operation_active,
                     std::function<void()> end)
    : QObject(window),
      window_(window),
      operation_active_(std::move(operation_active)),
      end_(std::move(end)) {
  poll_.setInterval(kPollMilliseconds);
  connect(&poll_, &QTimer::timeout, this, &CloseRule::Check);
  window->installEventFilter(this);
}

bool CloseRule::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  if (event->type() == QEvent::Show) {
    poll_.stop();
  } else if (event->type() == QEvent::Close && operation_active_()) {
    event->ignore();
    window_->hide();
    poll_.start();
    return true;
  }
  return false;
}

void CloseRule::Check() {
  if (operation_active_()) return;
  poll_.stop();
  // Once more after every task already queued: a completion may post the start of a follow-up
  // operation (an install's "set as home"), which then keeps the process.
  QPointer<CloseRule> self(this);
  PostToMain([self] {
    if (!self || self->window_ == nullptr || self->window_->isVisible()) return;
    if (self->operation_active_()) {
      self->poll_.start();
      return;
    }
    self->end_();
  });
}

}  // namespace zentutv
