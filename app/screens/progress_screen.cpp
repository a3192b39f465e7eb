#include "app/screens/progress_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPropertyAnimation>

#include "app/kit/announce.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/page_builders.h"
#include "app/kit/palette.h"
#include "app/kit/progress_bar.h"
#include "app/kit/qt_text.h"
#include "app/screens/target_panel.h"
#include "app/screens/text_color.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

constexpr int kBarSteps = 1000;
constexpr int kBarAnimationMilliseconds = 250;

QProgressBar* TransferBar() {
  QProgressBar* bar = ZentuProgressBar(QtText(kProgressBarName));
  bar->setRange(0, kBarSteps);
  bar->hide();
  return bar;
}

}  // namespace

ZentuProgress::ZentuProgress(std::string host, int64_t port, ZentuTVInstallPackage package,
                             InstallPlan plan, bool allowEditionChange, TVServices services,
                             QWidget* parent)
    : ZentuScreen(parent),
      _host(std::move(host)),
      _port(port),
      _package(std::move(package)),
      _plan(plan),
      _allowEditionChange(allowEditionChange),
      _services(std::move(services)) {
  setWindowTitle(QtText(kProgressTitle));
  QPointer<ZentuProgress> self(this);
  QBoxLayout* column = ZentuScroll(this);
  _heading = Heading(QtText(kProgressHeading), 34);
  column->addWidget(_heading);
  column->addWidget(TargetPanel(QtText(_host), _port, QtText(EditionVersion(_package))));
  _bar = TransferBar();
  _barAnimation = new QPropertyAnimation(_bar, "value", this);
  _barAnimation->setDuration(kBarAnimationMilliseconds);
  column->addWidget(_bar);
  _detail = Note(QtText(kProgressPreparing));
  column->addWidget(_detail);
  _retry = Action(QtText(kProgressRetry), QStringLiteral("arrow.clockwise"), true, [self] {
    if (self) self->runInstall();
  });
  _retry->hide();
  column->addWidget(_retry);
  _done = Action(QtText(kProgressBackToTV), QStringLiteral("arrow.left"), false, [self] {
    if (self) self->returnToTV();
  });
  _done->hide();
  column->addWidget(_done);
}

// The install starts once, when the screen first comes on screen.
void ZentuProgress::ScreenDidAppear(bool animated) {
  ZentuScreen::ScreenDidAppear(animated);
  DidAppear();
}

void ZentuProgress::DidAppear() {
  if (_started) return;
  _started = true;
  runInstall();
}

void ZentuProgress::BlockBack(bool blocked) {
  NavigationStack::SetBackBlocked(this, blocked);
}

Progress ZentuProgress::ProgressCallback() {
  QPointer<ZentuProgress> self(this);
  return [self](const std::string& text) {
    if (self) self->updateProgress(text);
  };
}

void ZentuProgress::runInstall() {
  if (_running) return;
  _running = true;
  BlockBack(true);
  _heading->setText(QtText(kProgressRunning));
  SetTextColor(_heading, palette::kPrimaryText);
  _barAnimation->stop();
  _bar->hide();
  _bar->setValue(0);
  _barTarget = 0;
  _retry->hide();
  _done->hide();
  _detail->setText(QtText(kProgressCheckingPackage));

  QPointer<ZentuProgress> self(this);
  const Progress progress = ProgressCallback();
  auto completion = [self, progress](bool success, const std::string& message) {
    if (!self) return;
    self->_installed = success;
    if (success && self->_plan != kPlanInstallOnly) {
      self->_heading->setText(QtText(kProgressConfiguring));
      self->finishSetupAfterInstall(message, progress);
    } else {
      self->finish(message);
    }
  };
  const auto& install =
      InstallsPickedFile(_package) ? _services.installLocalAPK : _services.installCatalogPackage;
  install(_host, _port, _package, _allowEditionChange, progress, std::move(completion));
}

void ZentuProgress::updateProgress(const std::string& text) {
  _detail->setText(QtText(text));
  const std::optional<double> fraction = TransferFraction(text);
  if (!fraction) return;
  _barTarget = *fraction;
  _bar->show();
  _barAnimation->stop();
  _barAnimation->setStartValue(_bar->value());
  _barAnimation->setEndValue(static_cast<int>(*fraction * kBarSteps));
  _barAnimation->start();
}

void ZentuProgress::finish(const std::string& text) {
  _running = false;
  BlockBack(false);
  const FinishLook look = FinishLookFor(_installed);
  _heading->setText(QtText(look.heading));
  SetTextColor(_heading, look.caution ? palette::kCaution : palette::kPrimaryText);
  _detail->setText(QtText(text));
  _retry->setVisible(look.show_retry);
  _done->show();
  if (window() != nullptr && window()->isVisible()) Announce(this, _heading->text());
  emit settled();
}

void ZentuProgress::returnToTV() {
  NavigationStack* stack = NavigationStack::Of(this);
  if (stack == nullptr) return;
  std::vector<bool> desktop_options;
  for (int i = 0; i < stack->Depth(); ++i) {
    desktop_options.push_back(stack->At(i)->inherits("zentutv::ZentuDesktopOptions"));
  }
  stack->PopTo(stack->At(ReturnTargetIndex(desktop_options)), true);
}

void ZentuProgress::finishSetupAfterInstall(const std::string& message, Progress progress) {
  QPointer<ZentuProgress> self(this);
  if (_plan == kPlanSetHome) {
    _services.performDesktopAction(_host, _port, ZentuTVDesktopActionSetHome, _package.edition,
                                   progress, [self, message](bool, const std::string& text) {
                                     if (self) self->finish(SetHomeFollowUpText(message, text));
                                   });
    return;
  }
  _services.readDesktopState(_host, _port, progress,
                             [self, message, progress](std::optional<ZentuTVDesktopState> state,
                                                       std::optional<std::string> read) {
                               if (self)
                                 self->FinishGuard(message, progress, std::move(state),
                                                   std::move(read));
                             });
}

void ZentuProgress::FinishGuard(const std::string& message, Progress progress,
                                std::optional<ZentuTVDesktopState> state,
                                std::optional<std::string> read) {
  const std::optional<ZentuTVEdition> guard =
      state ? FollowUpGuardEdition(_package.edition, state->guardCandidates()) : std::nullopt;
  if (!guard) {
    finish(NoGuardFollowUpText(message, read));
    return;
  }
  QPointer<ZentuProgress> self(this);
  _services.runGuardPermissionBatch(
      _host, _port, *guard, ZentuTVGuardActionEnable, std::move(progress),
      [self, message](std::optional<std::vector<ZentuTVGuardPermissionResult>> results,
                      std::optional<std::string> text) {
        if (self)
          self->finish(GuardFollowUpText(
              message, results.value_or(std::vector<ZentuTVGuardPermissionResult>{}), text));
      });
}

}  // namespace zentutv
