#include "settings_link/manage_root.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "app/kit/alerts.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/qt_text.h"
#include "settings_link/link_form.h"
#include "settings_link/manage_rules.h"

namespace zentutv {
namespace {

using manage::Axis;

QLabel* BodyLabel(std::string_view text) {
  return manage::Label(text, TextStyle::kSubheadline, manage::color::kBody, 15, QFont::Normal);
}

}  // namespace

ManageRoot::ManageRoot(ManageRootServices services, QWidget* parent)
    : ManageScreen(parent), _services(std::move(services)) {
  setWindowTitle(QtText(kManageTitle));
  NavigationStack::SetBarHiddenAtRoot(this, true);
  auto* column = new QWidget;
  _content = new QVBoxLayout(column);
  _content->setContentsMargins(0, 0, 0, 0);
  _content->setSpacing(15);
  manage::InstallContent(this, column, false);
  updateContents();
}

void ManageRoot::updateContents() {
  while (QLayoutItem* item = _content->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  const std::optional<std::string> saved = _services.store.read();
  const ManageRootContent content = ManageRootContentFor(saved);
  QPointer<ManageRoot> self(this);

  _content->addWidget(manage::Heading(kManageTitle, 34));
  if (content.host_line) {
    QWidget* title = manage::Stack(
        Axis::kHorizontal,
        {manage::Glyph("tv", manage::color::kSavedGlyph, manage::color::kSavedTile, 47),
         manage::Stack(Axis::kVertical,
                       {manage::Heading(kManageSavedHeading, 19), BodyLabel(*content.host_line)},
                       3)},
        12);
    _content->addWidget(manage::Card({title,
                                      manage::Button(kManageOpenSaved, "arrow.right", true,
                                                     [self] {
                                                       if (self) self->openSaved();
                                                     }),
                                      manage::Button(kManageSavedActions, "ellipsis.circle", false,
                                                     [self] {
                                                       if (self) self->connectionActions();
                                                     })},
                                     10));
  } else {
    _content->addWidget(new manage::ManageHero);
  }
  _content->addWidget(
      manage::Card({manage::Heading(content.bind_heading, 21), BodyLabel(kManageBindBody),
                    manage::Button(kManageScan, "qrcode.viewfinder", content.scan_primary,
                                   [self] {
                                     if (self) self->scan();
                                   }),
                    manage::Button(kManageTypeLink, "link", false,
                                   [self] {
                                     if (self) self->typeLink();
                                   })},
                   11));
  _content->addWidget(BodyLabel(kManagePrivacy));
  _content->addWidget(
      manage::Card({manage::Heading(kManageDesktopHeading, 21), BodyLabel(kManageDesktopBody),
                    manage::Button(kManageGoInstall, "arrow.right", false,
                                   [self] {
                                     if (self) self->goToTVConnection();
                                   })},
                   11));
}

void ManageRoot::showEvent(QShowEvent* event) {
  ManageScreen::showEvent(event);
  updateContents();
  // "Did appear" comes after the screen is on screen, not inside the show.
  QPointer<ManageRoot> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->DidAppear();
  });
}

void ManageRoot::DidAppear() {
  if (_didCheckSavedConnection) return;
  NavigationStack* stack = NavigationStack::Of(this);
  const bool selected = _services.manage_tab_selected && _services.manage_tab_selected();
  const bool on_top = stack != nullptr && stack->Top() == this && isVisible();
  if (!ChecksSavedLinkOnAppear(_didCheckSavedConnection, selected, on_top)) return;
  _didCheckSavedConnection = true;
  if (std::optional<std::string> saved = _services.store.read()) open(*saved, false);
}

void ManageRoot::goToTVConnection() {
  if (openDesktopOptions) openDesktopOptions();
}

void ManageRoot::typeLink() {
  NavigationStack* stack = NavigationStack::Of(this);
  if (stack == nullptr) return;
  auto* form = new LinkForm;
  QPointer<ManageRoot> self(this);
  form->onSubmit = [self](std::string endpoint) {
    if (self) self->saveAndOpen(endpoint);
  };
  stack->Push(form, true);
}

void ManageRoot::scan() {
  NavigationStack* stack = NavigationStack::Of(this);
  if (stack == nullptr) return;
  auto* scanner = new TVScanner(_services.scanner);
  QPointer<ManageRoot> self(this);
  scanner->onScan = [self](std::string endpoint) {
    if (self) self->confirmScanned(endpoint);
  };
  scanner->onPaste = [self] {
    if (!self) return;
    if (NavigationStack* s = NavigationStack::Of(self)) s->PopTo(self, false);
    self->typeLink();
  };
  stack->Push(scanner, true);
}

void ManageRoot::confirmScanned(const std::string& endpoint) {
  if (NavigationStack* stack = NavigationStack::Of(this)) stack->PopTo(this, false);
  QPointer<ManageRoot> self(this);
  PresentAlert(this, {QtText(kConfirmBindTitle),
                      QString::fromStdString(ConfirmBindMessage(endpoint)),
                      {{QtText(kCancel), AlertActionStyle::kCancel, {}},
                       {QtText(kConfirmBindSave), AlertActionStyle::kDefault, [self, endpoint] {
                          if (self) self->saveAndOpen(endpoint);
                        }}}});
}

void ManageRoot::saveAndOpen(const std::string& endpoint) {
  const bool saved = _services.store.save(endpoint);
  if (NavigationStack* stack = NavigationStack::Of(this)) stack->PopTo(this, false);
  if (saved) {
    updateContents();
    open(endpoint, true);
    return;
  }
  QPointer<ManageRoot> self(this);
  PresentAlert(this, {QtText(kSaveFailedTitle),
                      QtText(kSaveFailedMessage),
                      {{QtText(kCancel), AlertActionStyle::kCancel, {}},
                       {QtText(kSaveFailedOpenOnce), AlertActionStyle::kDefault, [self, endpoint] {
                          if (self) self->open(endpoint, true);
                        }}}});
}

void ManageRoot::openSaved() {
  if (std::optional<std::string> saved = _services.store.read()) {
    open(*saved, true);
  } else {
    updateContents();
  }
}

void ManageRoot::open(const std::string& endpoint, bool animated) {
  NavigationStack* stack = NavigationStack::Of(this);
  if (stack == nullptr || !_services.make_settings_page) return;
  QPointer<ManageRoot> self(this);
  QWidget* page = _services.make_settings_page(
      endpoint,
      [self] {
        if (self) self->typeLink();
      },
      [self] {
        if (!self) return;
        if (NavigationStack* s = NavigationStack::Of(self)) s->PopTo(self, true);
      });
  if (page != nullptr) stack->Push(page, animated);
}

void ManageRoot::connectionActions() {
  QPointer<ManageRoot> self(this);
  PresentActionSheet(this, {QtText(kLinkActionsTitle),
                            QString(),
                            {{QtText(kLinkActionsReplace), AlertActionStyle::kDefault,
                              [self] {
                                if (self) self->typeLink();
                              }},
                             {QtText(kLinkActionsRemove), AlertActionStyle::kDestructive,
                              [self] {
                                if (self) self->confirmForget();
                              }},
                             {QtText(kCancel), AlertActionStyle::kCancel, {}}}});
}

void ManageRoot::confirmForget() {
  QPointer<ManageRoot> self(this);
  PresentAlert(this, {QtText(kForgetTitle),
                      QtText(kForgetMessage),
                      {{QtText(kCancel), AlertActionStyle::kCancel, {}},
                       {QtText(kForgetConfirm), AlertActionStyle::kDestructive, [self] {
                          if (!self) return;
                          self->_services.store.forget();
                          self->updateContents();
                        }}}});
}

ManageRoot* ZentuMakeManageController(std::function<void()> open_desktop_options,
                                      ManageRootServices services) {
  auto* root = new ManageRoot(std::move(services));
  root->openDesktopOptions = std::move(open_desktop_options);
  return root;
}

}  // namespace zentutv
