#include "app/shell/qt_main_queue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace zentutv {

QtMainQueue::QtMainQueue() = default;

void QtMainQueue::Post(Task task) {
  // Queued calls to one receiver are delivered in the order posted.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

void QtMainQueue::PostAfter(std::chrono::milliseconds delay, Task task) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [delay, task = std::move(task)]() mutable {
        QTimer::singleShot(delay, QCoreApplication::instance(), std::move(task));
      },
      Qt::QueuedConnection);
}

bool QtMainQueue::IsMainThread() const {
  return QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace zentutv
