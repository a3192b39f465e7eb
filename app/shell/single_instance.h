#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace zentutv {

// One assistant per desktop session: the first launch holds the application id as a name on
// the session bus and answers org.freedesktop.Application.Activate there; a later launch asks
// it to activate and ends. Without a session bus each launch runs on its own. The bus name is
// released when the value goes. Main thread only.
class SingleInstance final : public QObject {
  Q_OBJECT
 public:
  enum class Outcome {
    kFirst,      // this process holds the name; `on_activate` runs on each later launch
    kAlone,      // no session bus: this process runs on its own
    kForwarded,  // another assistant holds the name and was asked to activate
    kFailed,     // another assistant holds the name but did not answer; `error` says why
  };

  explicit SingleInstance(std::function<void()> on_activate, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Claims the name, or asks its holder to activate. A holder that ends between the two is
  // replaced by this process.
  Outcome Claim(QString* error);

  // Called over the bus by a later launch.
  void Activate();

 private:
  std::function<void()> on_activate_;
  bool holds_name_ = false;
};

}  // namespace zentutv
