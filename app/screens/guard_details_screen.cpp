#include "app/screens/guard_details_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "app/kit/alerts.h"
#include "app/kit/announce.h"
#include "app/kit/page_builders.h"
#include "app/kit/qt_text.h"
#include "app/screens/guard_details_rules.h"
#include "app/screens/target_panel.h"
#include "app/screens/tone_color.h"
#include "tv/editions.h"

namespace zentutv {

ZentuGuardDetails::ZentuGuardDetails(TVServices services, std::string host, int64_t port,
                                     ZentuTVEdition edition, QWidget* parent)
    : ZentuScreen(parent),
      _services(std::move(services)),
      _host(std::move(host)),
      _port(port),
      _edition(edition) {
  setWindowTitle(QtText(kGuardDetailsTitle));
  QBoxLayout* column = ZentuScroll(this);
  QPointer<ZentuGuardDetails> self(this);
  column->addWidget(Intro(QtText(kGuardIntroTitle), QtText(kGuardIntroText)));
  column->addWidget(TargetPanel(QtText(_host), _port, QtText(EditionTitle(_edition))));
  _status = Note(QtText(kGuardPreparing));
  _status->setObjectName(QStringLiteral("guardStatus"));
  column->addWidget(_status);
  _actions[0] =
      Action(QtText(kGuardEnable), QStringLiteral("shield.lefthalf.filled"), true, [self] {
        if (self) self->confirmBatch(true);
      });
  _actions[1] = Action(QtText(kGuardRecheck), QStringLiteral("arrow.clockwise"), false, [self] {
    if (self) self->runBatch(ZentuTVGuardActionCheck);
  });
  _items = ZentuColumn({}, 10);
  _items->setObjectName(QStringLiteral("guardItems"));
  _itemsLayout = static_cast<QVBoxLayout*>(_items->layout());
  _actions[2] = Action(QtText(kGuardDisable), QStringLiteral("shield.slash"), false, [self] {
    if (self) self->confirmBatch(false);
  });
  column->addWidget(_actions[0]);
  column->addWidget(_actions[1]);
  column->addWidget(_items);
  column->addWidget(_actions[2]);
}

void ZentuGuardDetails::ScreenDidAppear(bool) {
  if (!GuardChecksOnAppear(_started)) return;
  _started = true;
  runBatch(ZentuTVGuardActionCheck);
}

void ZentuGuardDetails::setBusy(bool busy) {
  _busy = busy;
  for (QAbstractButton* button : _actions) button->setEnabled(!busy);
  _items->setEnabled(!busy);
}

void ZentuGuardDetails::confirmBatch(bool enable) {
  const BatchConfirmation confirmation = BatchConfirmationFor(enable);
  QPointer<ZentuGuardDetails> self(this);
  const ZentuTVGuardAction action = confirmation.action;
  PresentAlert(
      this,
      {QtText(confirmation.title),
       QtText(confirmation.message),
       {{QtText(kGuardCancel), AlertActionStyle::kCancel, {}},
        {QtText(confirmation.confirm),
         confirmation.destructive ? AlertActionStyle::kDestructive : AlertActionStyle::kDefault,
         [self, action] {
           if (self) self->runBatch(action);
         }}}});
}

void ZentuGuardDetails::runBatch(ZentuTVGuardAction action) {
  if (_busy) return;
  setBusy(true);
  ShowStatusLine(_status, BatchRunningStatus());
  QPointer<ZentuGuardDetails> self(this);
  _services.runGuardPermissionBatch(
      _host, _port, _edition, action,
      [self](const std::string& line) {
        if (self) self->_status->setText(QtText(line));
      },
      [self](std::optional<std::vector<ZentuTVGuardPermissionResult>> results,
             std::optional<std::string> message) {
        if (!self) return;
        self->setBusy(false);
        const StatusLine status = BatchStatus(results.has_value(), message);
        ShowStatusLine(self->_status, status);
        self->showResults(results);
        if (self->isVisible()) Announce(self, QtText(status.text));
        if (!self->_settled) {
          self->_settled = true;
          emit self->settled();
        }
      });
}

void ZentuGuardDetails::showResults(
    const std::optional<std::vector<ZentuTVGuardPermissionResult>>& results) {
  while (QLayoutItem* item = _itemsLayout->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  QPointer<ZentuGuardDetails> self(this);
  for (const GuardPanel& panel : GuardPanelsFor(results)) {
    std::vector<QWidget*> views = {Heading(QtText(panel.heading), 17), Note(QtText(panel.note))};
    if (panel.opensSettings) {
      const ZentuTVGuardPermission permission = panel.permission;
      views.push_back(
          Action(QtText(kGuardOpenOnTV), QStringLiteral("gearshape"), false, [self, permission] {
            if (self) self->openPermission(permission);
          }));
    }
    QWidget* view = ZentuPanel(views, 7);
    view->setProperty("permission", static_cast<qlonglong>(panel.permission));
    _itemsLayout->addWidget(view);
  }
}

void ZentuGuardDetails::openPermission(ZentuTVGuardPermission permission) {
  if (_busy) return;
  setBusy(true);
  QPointer<ZentuGuardDetails> self(this);
  _services.openGuardPermissionSettings(_host, _port, _edition, permission, Progress(),
                                        [self](bool success, const std::string& message) {
                                          if (!self) return;
                                          self->setBusy(false);
                                          ShowStatusLine(self->_status,
                                                         OpenerStatus(success, message));
                                        });
}

}  // namespace zentutv
