#pragma once

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdlib>

#include "platform/main_queue.h"

namespace zentutv {

// The main queue on the Qt event loop of a test process: posts from any thread reach the
// thread that made the application. Used by the test's main thread only, apart from Post.
class QtTestMainQueue final : public MainQueueDriver {
 public:
  void Post(Task task) override {
    QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
  }
  void PostAfter(std::chrono::milliseconds delay, Task task) override {
    QMetaObject::invokeMethod(
        qApp, [delay, task = std::move(task)] { QTimer::singleShot(delay, qApp, task); },
        Qt::QueuedConnection);
  }
  bool IsMainThread() const override { return QThread::currentThread() == qApp->thread(); }
};

// One offscreen application for the whole test process, driving the main queue.
inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "zentutv-gui-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* created = new QApplication(argc, argv);
    static QtTestMainQueue queue;
    SetMainQueueDriver(&queue);
    return created;
  }();
  return *app;
}

// A first base of a test fixture whose members are widgets: the application exists before them.
struct UsesTestApplication {
  UsesTestApplication() { TestApplication(); }
};

}  // namespace zentutv
