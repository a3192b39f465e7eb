#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

namespace zentutv {

// Closing the window while a TV operation runs only hides it: the process ends once no
// operation runs any more (one that chains another keeps it going), so an install or a guard
// batch is never cut off and its temporary file leaves the TV by the normal path; the
// operation's completion then finds no screen. A window shown again before that keeps the
// process. Without an operation the close goes through. Main thread only, on the main queue.
class CloseRule final : public QObject {
  Q_OBJECT
 public:
  // `operation_active` reads the process-wide busy flag; `end` ends the process.
  CloseRule(QWidget* window, std::function<bool()> operation_active, std::function<void()> end);

  bool WaitingForOperation() const { return poll_.isActive(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Check();

  QPointer<QWidget> window_;
  std::function<bool()> operation_active_;
  std::function<void()> end_;
  // The flag changes only on the main queue, without a notice; a short poll while hidden
  // waits for it.
  QTimer poll_;
};

}  // namespace zentutv
