#include "app/screens/restore_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "app/kit/alerts.h"
#include "app/kit/announce.h"
#include "app/kit/page_builders.h"
#include "app/kit/qt_text.h"
#include "app/screens/restore_rules.h"
#include "app/screens/target_panel.h"
#include "app/screens/tone_color.h"

namespace zentutv {

ZentuRestore::ZentuRestore(TVServices services, std::string host, int64_t port,
                           ZentuTVEdition edition, ZentuTVDesktopState state, QWidget* parent)
    : ZentuScreen(parent),
      _services(std::move(services)),
      _host(std::move(host)),
      _port(port),
      _edition(edition),
      _state(std::move(state)) {
  setWindowTitle(QtText(kRestoreTitle));
  QBoxLayout* column = ZentuScroll(this);
  column->addWidget(Intro(QtText(kRestoreTitle), QtText(kRestoreIntro)));
  column->addWidget(
      TargetPanel(QtText(_host), _port, QtText(RestoreTargetSubtitle(_state, _edition))));
  QLabel* home = Note(QtText(FactoryHomeText(_state.originalHome())));
  home->setObjectName(QStringLiteral("factoryHome"));
  column->addWidget(ZentuPanel({Heading(QtText(kRestoreHomeHeading), 19), home}, 7));
  _result = Note(QtText(kRestoreKeepsData));
  _result->setObjectName(QStringLiteral("restoreResult"));
  column->addWidget(_result);
  QPointer<ZentuRestore> self(this);
  _restore = Action(QtText(kRestoreButton), QStringLiteral("arrow.counterclockwise"), true, [self] {
    if (self) self->confirmRemoval(false);
  });
  _remove = Action(QtText(kRestoreRemove), QStringLiteral("trash"), false, [self] {
    if (self) self->confirmRemoval(true);
  });
  _restore->setEnabled(kRestoreButtonsAtStart.restore);
  _remove->setEnabled(kRestoreButtonsAtStart.remove);
  column->addWidget(_restore);
  column->addWidget(_remove);
}

void ZentuRestore::ScreenDidAppear(bool) {
  if (_shown) return;
  _shown = true;
  QPointer<ZentuRestore> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) emit self->settled();
  });
}

void ZentuRestore::confirmRemoval(bool uninstall) {
  if (!RestoreMayConfirm(_busy, _ready, uninstall)) return;
  const RemovalConfirmation confirmation = RemovalConfirmationFor(uninstall);
  QPointer<ZentuRestore> self(this);
  PresentAlert(
      this,
      {QtText(confirmation.title),
       QtText(confirmation.message),
       {{QtText(kRestoreCancel), AlertActionStyle::kCancel, {}},
        {QtText(confirmation.confirm),
         confirmation.destructive ? AlertActionStyle::kDestructive : AlertActionStyle::kDefault,
         [self, uninstall] {
           if (self) self->performRestore(uninstall);
         }}}});
}

void ZentuRestore::performRestore(bool uninstall) {
  _busy = true;
  _restore->setEnabled(kRestoreButtonsWhileBusy.restore);
  _remove->setEnabled(kRestoreButtonsWhileBusy.remove);
  _result->setText(QtText(kRestoreChecking));
  QPointer<ZentuRestore> self(this);
  _services.recoverDesktop(
      _host, _port, _edition, RecoveryShownState::From(_state), uninstall,
      [self](const std::string& line) {
        if (self) self->_result->setText(QtText(line));
      },
      [self, uninstall](bool success, std::string message) {
        if (!self) return;
        const RecoveryOutcome outcome = RecoveryOutcomeFor(uninstall, success, message);
        self->_busy = false;
        self->_ready = outcome.ready;
        self->_restore->setEnabled(outcome.buttons.restore);
        self->_remove->setEnabled(outcome.buttons.remove);
        self->_result->setText(QtText(outcome.result.text));
        SetTextTone(self->_result, outcome.result.tone);
        if (self->isVisible()) Announce(self, QtText(message));
      });
}

}  // namespace zentutv
