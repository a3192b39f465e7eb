#include "app/screens/assistant_update_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QUrl>

#include "app/kit/page_builders.h"
#include "app/kit/qt_text.h"
#include "app/screens/assistant_update_rules.h"
#include "app/update/update_check.h"

namespace zentutv {

ZentuAssistantUpdate::ZentuAssistantUpdate(TVServices services, QWidget* parent)
    : ZentuScreen(parent), _services(std::move(services)) {
  setWindowTitle(QtText(kUpdateTitle));
  QBoxLayout* content = ZentuScroll(this);
  content->addWidget(
      Intro(QtText(kUpdateTitle), QtText(RunningVersionText(_services.runningVersion))));
  content->addWidget(Note(QtText(kUpdateNote)));
  _status = Note(QString());
  content->addWidget(_status);
  QPointer<ZentuAssistantUpdate> self(this);
  _check = Action(QtText(kUpdateCheckButton), QStringLiteral("arrow.clockwise"), true, [self] {
    if (self) self->checkUpdates();
  });
  _download =
      Action(QtText(kUpdateDownloadButton), QStringLiteral("arrow.down.to.line"), false, [self] {
        if (self && self->_assetURL && self->_services.browser) {
          self->_services.browser(QUrl(QtText(*self->_assetURL)));
        }
      });
  _releases =
      Action(QtText(kUpdateReleasesButton), QStringLiteral("arrow.up.right.square"), false, [self] {
        if (self && self->_services.browser) {
          self->_services.browser(QUrl(QtText(ReleasesPageURL())));
        }
      });
  content->addWidget(_check);
  content->addWidget(_download);
  content->addWidget(_releases);
  Show(UpdateLookIdle());
}

void ZentuAssistantUpdate::Show(const UpdateScreenLook& look) {
  _status->setText(QtText(look.status));
  _check->setEnabled(look.check_enabled);
  _download->setVisible(look.download_visible);
  _assetURL = look.asset_url;
}

void ZentuAssistantUpdate::checkUpdates() {
  if (!_check->isEnabled()) return;
  Show(UpdateLookChecking());
  QPointer<ZentuAssistantUpdate> self(this);
  _services.checkAssistantUpdates([self](AssistantUpdateResult result) {
    if (!self) return;
    self->Show(UpdateLookAfter(result));
    emit self->checked();
  });
}

}  // namespace zentutv
