#include "app/screens/desktop_options_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "app/kit/announce.h"
#include "app/kit/filled_button.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/page_builders.h"
#include "app/kit/palette.h"
#include "app/kit/qt_text.h"
#include "app/kit/symbols.h"
#include "app/kit/text_style.h"
#include "app/screens/desktop_options_rules.h"
#include "app/screens/donate_screen.h"
#include "app/screens/guard_details_screen.h"
#include "app/screens/install_home_rules.h"  // the recent TV's keys, read by the home
#include "app/screens/install_notice.h"
#include "app/screens/restore_screen.h"
#include "app/screens/show_message.h"
#include "app/screens/tone_color.h"
#include "platform/kv_store.h"

namespace zentutv {
namespace {

void ClearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
}

// The footer's text buttons: no fill, accent title and symbol, small insets.
QAbstractButton* FooterButton(const QString& title, const QString& symbol,
                              std::function<void()> handler) {
  FilledButtonLook look;
  look.clear_fill = true;
  look.title = palette::kAccent;
  look.corner_radius = kLargeCornerRadius;
  look.gap = 8;
  look.inset_vertical = 7;
  look.inset_horizontal = 4;
  look.minimum_height = 0;
  look.title_style = TextStyle::kHeadline;
  look.title_points = 17;
  look.symbol_style = TextStyle::kHeadline;
  auto* button = new FilledButton(title, symbol, look);
  QObject::connect(button, &QAbstractButton::clicked, button, std::move(handler));
  return button;
}

QWidget* VerticalHairline() {
  auto* line = new QWidget();
  line->setFixedSize(1, 22);
  line->setAttribute(Qt::WA_StyledBackground);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(ZentuColor(palette::kDivider).name()));
  return line;
}

}  // namespace

ZentuDesktopOptions::ZentuDesktopOptions(TVServices services, std::string host, int64_t port,
                                         QWidget* parent)
    : ZentuScreen(parent), _services(std::move(services)), _host(std::move(host)), _port(port) {
  setWindowTitle(QtText(kDesktopTitle));
  ApplyScreenBackground(this, palette::kNavigationBar);
  BuildLayout();
}

void ZentuDesktopOptions::BuildLayout() {
  QBoxLayout* column = ZentuScrollWithInsets(this, nullptr, 31, 14, 18, 14);
  column->setSpacing(15);
  column->addWidget(BuildDeviceCard());
  _status = ZentuText(QtText(kDesktopPreparing), palette::kAccent, TextStyle::kFootnote, 14,
                      QFont::Medium);
  _status->setObjectName(QStringLiteral("desktopStatus"));
  column->addWidget(_status);

  QPointer<ZentuDesktopOptions> self(this);
  _install = PageButton(
      QtText(kDesktopInstall), QStringLiteral("arrow.down.to.line"), true,
      [self] {
        if (self) self->TapInstall();
      },
      58);
  // The button is followed by 22 points, not the column's 15.
  _installBlock = ZentuColumn({_install}, 0);
  _installBlock->layout()->setContentsMargins(0, 0, 0, 22 - 15);
  column->addWidget(_installBlock);

  _settings = ZentuColumn({}, 12);
  _settingsLayout = static_cast<QVBoxLayout*>(_settings->layout());
  column->addWidget(_settings);
  column->addWidget(BuildFooter());
  setBusy(false);
}

QWidget* ZentuDesktopOptions::BuildDeviceCard() {
  _deviceName = ZentuText(QtText(kDesktopDefaultName), palette::kPrimaryText, TextStyle::kTitle2,
                          24, QFont::Bold);
  _dot = PageIcon(QStringLiteral("circle.fill"), palette::kAccent, 12, 8);
  _connection = ZentuText(QtText(kDesktopConnecting), palette::kAccent, TextStyle::kBody, 16,
                          QFont::DemiBold);
  _hardware = ZentuText(QtText(HostPortText(_host, _port)), palette::kSecondaryText,
                        TextStyle::kBody, 16, QFont::Medium);
  _installed = ZentuText(QString(), palette::kSecondaryText, TextStyle::kBody, 16, QFont::Medium);
  QWidget* texts =
      ZentuColumn({_deviceName, ZentuRow({_dot, _connection}, 6), _hardware, _installed}, 4);
  QWidget* card = ZentuPanel({ZentuRow({DeviceGlyph(65, 33), texts}, 15)}, 0);
  card->setObjectName(QStringLiteral("deviceCard"));
  StylePageSurface(card, palette::kListFill, palette::kListBorder, 20);
  card->layout()->setContentsMargins(20, 17, 20, 17);
  return card;
}

QWidget* ZentuDesktopOptions::BuildFooter() {
  QPointer<ZentuDesktopOptions> self(this);
  _refresh = FooterButton(QtText(kDesktopRefresh), QStringLiteral("arrow.clockwise"), [self] {
    if (self) self->tapRefresh();
  });
  _disconnect = FooterButton(QtText(kDesktopDisconnect),
                             QStringLiteral("rectangle.portrait.and.arrow.right"), [self] {
                               if (self) self->Disconnect();
                             });
  auto* row = new QWidget();
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  // Equal widths: both stretch alike around the hairline.
  layout->addWidget(_refresh, 1);
  layout->addWidget(VerticalHairline(), 0, Qt::AlignVCenter);
  layout->addWidget(_disconnect, 1);
  return ZentuColumn({PageDivider(), row}, 4);
}

void ZentuDesktopOptions::installBarItems(NavigationStack& stack) {
  QPointer<ZentuDesktopOptions> self(this);
  RightItem more;
  more.symbol = QStringLiteral("ellipsis");
  more.accessibleName = QtText(kDesktopMore);
  more.menu = {{QtText(kDesktopTVDetails), QStringLiteral("tv"), false,
                [self] {
                  if (self) self->showTVDetails();
                }},
               {InstallNoticeTitle(), QStringLiteral("info.circle"), false, [self] {
                  if (self) PresentInstallNotice(self);
                }}};
  RightItem refresh;
  refresh.symbol = QStringLiteral("arrow.clockwise");
  refresh.accessibleName = QtText(kDesktopRefresh);
  refresh.action = [self] {
    if (self) self->tapRefresh();
  };
  refresh.enabled = DesktopControlsFor(_busy, _state.has_value()).refresh;
  stack.SetRightItems(this, {std::move(more), std::move(refresh)});
  // The bar keeps its fixed height, so the title keeps its size at every text size.
  auto* title = new QLabel(QtText(kDesktopTitle));
  title->setObjectName(QStringLiteral("desktopTitle"));
  title->setAlignment(Qt::AlignCenter);
  title->setFont(ZentuFont(21, QFont::Bold));
  SetTextTone(title, Tone::kPrimary);
  stack.SetTitleView(this, title);
}

QAbstractButton* ZentuDesktopOptions::toolbarRefresh() const {
  NavigationStack* stack = NavigationStack::Of(this);
  return stack != nullptr && stack->Top() == this ? stack->RightButton(1) : nullptr;
}

void ZentuDesktopOptions::ScreenDidAppear(bool) {
  refreshWithResult(std::nullopt);
}

void ZentuDesktopOptions::tapRefresh() {
  refreshWithResult(std::nullopt);
}

void ZentuDesktopOptions::setBusy(bool busy) {
  _busy = busy;
  const DesktopControls controls = DesktopControlsFor(busy, _state.has_value());
  _refresh->setEnabled(controls.refresh);
  if (NavigationStack* stack = NavigationStack::Of(this)) {
    stack->SetRightItemEnabled(this, 1, controls.refresh);
  }
  _disconnect->setEnabled(controls.disconnect);
  _install->setEnabled(controls.install);
  _settings->setEnabled(controls.settingsTouchable);
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_settings->graphicsEffect());
  if (effect == nullptr) {
    effect = new QGraphicsOpacityEffect(_settings);
    _settings->setGraphicsEffect(effect);
  }
  effect->setOpacity(controls.settingsOpacity);
  effect->setEnabled(controls.settingsOpacity < 1.0);
}

void ZentuDesktopOptions::refreshWithResult(std::optional<std::string> text) {
  if (_busy) return;
  setBusy(true);
  const StatusLine reading = ReadingStatus(text);
  ShowStatusLine(_status, reading);
  QPointer<ZentuDesktopOptions> self(this);
  const bool progress_shows = !text.has_value();
  _services.readDesktopState(
      _host, _port,
      [self, progress_shows](const std::string& line) {
        if (self && progress_shows) self->_status->setText(QtText(line));
      },
      [self, text](std::optional<ZentuTVDesktopState> state, std::optional<std::string> message) {
        if (self) self->acceptDesktopState(std::move(state), text, std::move(message));
      });
}

void ZentuDesktopOptions::acceptDesktopState(std::optional<ZentuTVDesktopState> state,
                                             std::optional<std::string> text,
                                             std::optional<std::string> message) {
  _state = std::move(state);
  setBusy(false);
  showDesktopState(_state ? &*_state : nullptr);
  const StatusLine status = ReadStatus(_state.has_value(), text, message);
  ShowStatusLine(_status, status);
  if (_state) RememberTV(*_state);
  if (isVisible()) Announce(this, QtText(ReadAnnouncement(status)));
  if (!_settled) {
    _settled = true;
    emit settled();
  }
}

void ZentuDesktopOptions::RememberTV(const ZentuTVDesktopState& state) {
  if (_services.store == nullptr) return;
  // A failed write only loses the shortcut to this TV; the screen shows the state either way.
  _services.store->SetText(kLastTVHostKey, _host);
  _services.store->SetInteger(kLastTVPortKey, _port);
  _services.store->SetText(kLastTVModelKey, state.model());
}

void ZentuDesktopOptions::showDesktopState(const ZentuTVDesktopState* state) {
  ClearLayout(_settingsLayout);
  const DeviceCard card = DeviceCardFor(state, _host, _port);
  _deviceName->setText(QtText(card.name));
  _connection->setText(QtText(card.connection));
  SetTextTone(_connection, card.connectionTone);
  _dot->setPixmap(SymbolPixmap("circle.fill", ZentuColor(ToneColor(card.connectionTone)), 8));
  _hardware->setText(QtText(card.hardware));
  _installed->setVisible(card.showsState);
  _installBlock->setVisible(card.showsState);
  _settings->setVisible(card.showsState);
  if (state == nullptr) return;

  _edition = ShownEdition(*state, _edition);
  _installed->setText(QtText(InstalledLine(*state, _edition)));
  if (_edition >= 0) AddDesktopControls(*state, _edition);

  QPointer<ZentuDesktopOptions> self(this);
  QAbstractButton* donate = PageRow(QtText(kDesktopDonate), QString(), QStringLiteral("heart"),
                                    palette::kDonationText, palette::kDonationText, [self] {
                                      if (!self) return;
                                      if (NavigationStack* stack = NavigationStack::Of(self)) {
                                        stack->Push(new ZentuDonate(), true);
                                      }
                                    });
  donate->setObjectName(QStringLiteral("donateRow"));
  StylePageSurface(donate, palette::kDonationFill, palette::kDonationText, 14);
  _settingsLayout->addWidget(donate);
  if (_edition >= 0) {
    QAbstractButton* restore =
        PageRow(QtText(kDesktopRestore), QString(), QStringLiteral("arrow.counterclockwise"),
                palette::kPrimaryText, palette::kSecondaryText, [self] {
                  if (self) self->PushRestore();
                });
    restore->setObjectName(QStringLiteral("restoreRow"));
    StylePageSurface(restore, palette::kListFill, palette::kListBorder, 14);
    _settingsLayout->addWidget(restore);
  }
}

void ZentuDesktopOptions::AddDesktopControls(const ZentuTVDesktopState& state,
                                             ZentuTVEdition edition) {
  const DesktopSettings settings = DesktopSettingsFor(state, edition);
  QLabel* heading = Heading(QtText(kDesktopSettingsHeading), 22);
  if (settings.editionMenu.empty()) {
    _settingsLayout->addWidget(heading);
  } else {
    std::vector<std::pair<ZentuTVEdition, std::string>> choices;
    for (const EditionChoice& choice : settings.editionMenu) {
      choices.emplace_back(choice.edition, choice.title);
    }
    _settingsLayout->addWidget(
        ZentuRow({heading, ZentuSpacer(), EditionButton(settings.editionTitle, choices)}, 8));
  }

  QPointer<ZentuDesktopOptions> self(this);
  const ZentuTVDesktopAction home_action = settings.homeAction;
  QAbstractButton* home = PageRow(
      QtText(settings.home.title), QtText(settings.home.subtitle), QStringLiteral("gearshape"),
      palette::kPrimaryText, ToneColor(settings.home.subtitleTone), [self, home_action, edition] {
        if (self) self->runAction(home_action, edition);
      });
  home->setObjectName(QStringLiteral("homeRow"));
  std::vector<QWidget*> rows = {home};
  if (settings.guard) {
    QAbstractButton* guard = PageRow(
        QtText(settings.guard->title), QtText(settings.guard->subtitle), QStringLiteral("shield"),
        palette::kPrimaryText, ToneColor(settings.guard->subtitleTone), [self, edition] {
          if (self) self->PushGuardDetails(edition);
        });
    guard->setObjectName(QStringLiteral("guardRow"));
    rows.push_back(PageDivider());
    rows.push_back(guard);
  }
  QWidget* list = ZentuColumn(rows, 0);
  list->setObjectName(QStringLiteral("desktopRows"));
  StylePageSurface(list, palette::kListFill, palette::kListBorder, 17);
  _settingsLayout->addWidget(list);
}

QWidget* ZentuDesktopOptions::EditionButton(
    const std::string& title, const std::vector<std::pair<ZentuTVEdition, std::string>>& choices) {
  auto* button = new QToolButton();
  button->setObjectName(QStringLiteral("editionButton"));
  button->setText(QtText(title));
  button->setAccessibleName(QtText(title));
  button->setMinimumHeight(44);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QStringLiteral("QToolButton { color: %1; background: transparent; border: none; }"
                     " QToolButton::menu-indicator { image: none; }")
          .arg(ZentuColor(palette::kAccent).name()));
  FollowTextSize(button, TextStyle::kBody, 17, QFont::Normal);
  auto* menu = new QMenu(QtText(kDesktopEditionMenu), button);
  menu->setObjectName(QStringLiteral("editionMenu"));
  QPointer<ZentuDesktopOptions> self(this);
  for (const auto& [edition, choice_title] : choices) {
    const ZentuTVEdition chosen = edition;
    menu->addAction(QtText(choice_title), button, [self, chosen] {
      if (self) self->chooseEdition(chosen);
    });
  }
  button->setMenu(menu);
  return button;
}

void ZentuDesktopOptions::chooseEdition(ZentuTVEdition edition) {
  _edition = edition;
  // The menu's own button is among the views replaced; let its click finish first.
  QPointer<ZentuDesktopOptions> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->showDesktopState(self->_state ? &*self->_state : nullptr);
  });
}

void ZentuDesktopOptions::runAction(ZentuTVDesktopAction action, ZentuTVEdition edition) {
  if (_busy) return;
  setBusy(true);
  const StatusLine acting = ActingStatus();
  ShowStatusLine(_status, acting);
  QPointer<ZentuDesktopOptions> self(this);
  _services.performDesktopAction(
      _host, _port, action, edition,
      [self](const std::string& line) {
        if (self) self->_status->setText(QtText(line));
      },
      [self, action](bool success, const std::string& message) {
        if (!self) return;
        self->setBusy(false);
        const ActionOutcome outcome = ActionOutcomeFor(action, success, message);
        ShowStatusLine(self->_status, outcome.status);
        if (!self->isVisible()) return;
        if (outcome.rereads) {
          self->refreshWithResult(message);
        } else {
          ShowMessage(self, QtText(kDesktopActionAlertTitle), QtText(message));
        }
      });
}

void ZentuDesktopOptions::showTVDetails() {
  ShowMessage(this, QtText(kDesktopTVDetails),
              QtText(TVDetailsText(_state ? &*_state : nullptr, _host, _port)));
}

void ZentuDesktopOptions::TapInstall() {
  if (_busy || !_state || !_services.makeInstallOptions) return;
  NavigationStack* stack = NavigationStack::Of(this);
  if (stack == nullptr) return;
  if (QWidget* screen = _services.makeInstallOptions(_services, _host, _port, *_state)) {
    stack->Push(screen, true);
  }
}

void ZentuDesktopOptions::PushGuardDetails(ZentuTVEdition edition) {
  if (NavigationStack* stack = NavigationStack::Of(this)) {
    stack->Push(new ZentuGuardDetails(_services, _host, _port, edition), true);
  }
}

void ZentuDesktopOptions::PushRestore() {
  if (!_state) return;
  if (NavigationStack* stack = NavigationStack::Of(this)) {
    stack->Push(new ZentuRestore(_services, _host, _port, _edition, *_state), true);
  }
}

void ZentuDesktopOptions::Disconnect() {
  if (NavigationStack* stack = NavigationStack::Of(this)) stack->PopTo(stack->At(0), true);
}

ZentuDesktopOptions* PushDesktopOptions(NavigationStack& stack, const TVServices& services,
                                        const std::string& host, int64_t port, bool animated) {
  auto* screen = new ZentuDesktopOptions(services, host, port);
  stack.Push(screen, animated);
  screen->installBarItems(stack);
  return screen;
}

}  // namespace zentutv
