#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/kit/zentu_screen.h"
#include "app/screens/install_options_rules.h"  // InstallPlan
#include "app/screens/progress_rules.h"
#include "app/screens/tv_services.h"

class QAbstractButton;
class QLabel;
class QProgressBar;
class QPropertyAnimation;

namespace zentutv {

// Runs one install on one TV and shows it: the pipeline's texts, the APK transfer as a bar,
// then the chosen follow-up (default home or guard permissions). Going back is blocked while
// it runs; an install once started runs to its end even when the screen is gone. Starts on
// its first appearance. Lives in a NavigationStack; main thread only; every completion holds
// it weakly.
class ZentuProgress : public ZentuScreen {
  Q_OBJECT
 public:
  ZentuProgress(std::string host, int64_t port, ZentuTVInstallPackage package, InstallPlan plan,
                bool allowEditionChange, TVServices services, QWidget* parent = nullptr);

  void runInstall();
  void updateProgress(const std::string& text);
  void finish(const std::string& text);
  void returnToTV();
  void finishSetupAfterInstall(const std::string& message, Progress progress);

  // For tests and the screen registry.
  QLabel* heading() const { return _heading; }
  QLabel* detail() const { return _detail; }
  QAbstractButton* retryButton() const { return _retry; }
  QAbstractButton* doneButton() const { return _done; }
  QProgressBar* bar() const { return _bar; }
  // Where the bar is going (the last percentage shown), 0 to 1.
  double barTarget() const { return _barTarget; }
  bool running() const { return _running; }

 signals:
  // The run has finished (installed or not), follow-up included.
  void settled();

 public:
  void ScreenDidAppear(bool animated) override;

 private:
  void DidAppear();
  void BlockBack(bool blocked);
  void FinishGuard(const std::string& message, Progress progress,
                   std::optional<ZentuTVDesktopState> state, std::optional<std::string> read);
  Progress ProgressCallback();

  std::string _host;
  int64_t _port;
  ZentuTVInstallPackage _package;
  InstallPlan _plan;
  bool _allowEditionChange;
  TVServices _services;
  bool _started = false;
  bool _installed = false;
  bool _running = false;
  double _barTarget = 0;
  QLabel* _heading = nullptr;
  QLabel* _detail = nullptr;
  QAbstractButton* _retry = nullptr;
  QAbstractButton* _done = nullptr;
  QProgressBar* _bar = nullptr;
  QPropertyAnimation* _barAnimation = nullptr;
};

}  // namespace zentutv
