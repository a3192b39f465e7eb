#include "app/screens/install_home_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

#include "app/kit/accessibility.h"
#include "app/kit/announce.h"
#include "app/kit/app_resources.h"
#include "app/kit/aspect_fit_image.h"
#include "app/kit/filled_button.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/page_builders.h"
#include "app/kit/palette.h"
#include "app/kit/qt_text.h"
#include "app/kit/text_style.h"
#include "app/screens/address_screen.h"
#include "app/screens/assistant_update_screen.h"
#include "app/screens/desktop_options_screen.h"
#include "app/screens/hero_picture.h"
#include "app/screens/install_home_rules.h"
#include "app/screens/install_notice.h"
#include "platform/kv_store.h"

namespace zentutv {
namespace {

// The space after `view` instead of the column's own spacing.
void AddWithSpaceAfter(QBoxLayout* column, QWidget* view, int space) {
  column->addWidget(view);
  column->addSpacing(space - column->spacing());
}

void ClearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

QLayout* SectionLayout(QWidget* section, int spacing) {
  auto* layout = new QVBoxLayout(section);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

// "检查更新": a plain text button, drawn on the home's own background so that only its title
// shows; its title wraps rather than squeeze the app's name at the largest text sizes.
QAbstractButton* CheckUpdatesButton(std::function<void()> action) {
  FilledButtonLook look;
  look.fill = palette::kNavigationBar;
  look.title = palette::kPlainButtonText;
  look.inset_vertical = 5;
  look.minimum_height = 44;
  look.title_style = TextStyle::kBody;
  look.title_points = 17;
  look.title_weight = QFont::Normal;
  auto* button = new FilledButton(QtText(kHomeCheckUpdates), QString(), look);
  button->layout()->setContentsMargins(7, 5, 5, 5);
  QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
  return button;
}

QAbstractButton* ReconnectButton(std::function<void()> action) {
  FilledButtonLook look;
  look.fill = palette::kPrimaryPageButtonFill;
  look.title = palette::kPrimaryPageButtonTitle;
  look.corner_radius = 13;
  look.inset_vertical = 8;
  look.inset_horizontal = 12;
  look.minimum_height = 44;
  look.title_style = TextStyle::kBody;
  look.title_points = 16;
  look.title_weight = QFont::DemiBold;
  auto* button = new FilledButton(QtText(kHomeReconnect), QString(), look);
  QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
  return button;
}

bool AccessibilityTextSize() {
  return TextSizePreference::Instance().Category() >= TextSizeCategory::kAccessibilityMedium;
}

}  // namespace

ZentuInstallHome::ZentuInstallHome(TVServices services, QWidget* parent)
    : ZentuScreen(parent), _services(std::move(services)), _discovery(_services.makeDiscovery()) {
  setWindowTitle(QtText(kHomeTitle));
  ApplyScreenBackground(this, palette::kNavigationBar);
  QBoxLayout* content = ZentuScrollWithInsets(this, nullptr, 12, 14, 18, 14);
  content->setSpacing(13);
  QPointer<ZentuInstallHome> self(this);

  AddWithSpaceAfter(content, Header(), 25);
  QWidget* heading = ZentuColumn(
      {Heading(QtText(kHomeHeading), 40),
       ZentuText(QtText(kHomeBody), palette::kSecondaryText, TextStyle::kBody, 17, QFont::Normal)},
      6);
  heading->layout()->setContentsMargins(8, 0, 0, 0);
  AddWithSpaceAfter(content, heading, 18);
  // A picture only: left out of the accessibility tree, inside a kit column that lists its
  // children without it.
  auto* hero =
      new HeroPicture(QImage(AppResourceFile(QStringLiteral("hero"), QStringLiteral("jpg"))));
  HideFromAccessibility(hero);
  content->addWidget(ZentuColumn({hero}, 0));
  _search = PageButton(
      QtText(kHomeSearch), QStringLiteral("magnifyingglass"), true,
      [self] {
        if (self) self->searchForDevices(true);
      },
      60);
  content->addWidget(_search);
  AddWithSpaceAfter(content,
                    PageButton(
                        QtText(kHomeManual), QStringLiteral("pencil"), false,
                        [self] {
                          if (self) self->Push(new ZentuAddress(self->_services));
                        },
                        60),
                    17);
  _searchStatus = Note(QString());
  _searchStatus->hide();
  content->addWidget(_searchStatus);
  _devices = new KitContainer;
  SectionLayout(_devices, 7);
  _devices->hide();
  content->addWidget(_devices);
  _saved = new KitContainer;
  SectionLayout(_saved, 8);
  _saved->hide();
  content->addWidget(_saved);
  QAbstractButton* notice =
      PageRow(QtText(kHomeNoticeRow), QString(), QStringLiteral("info.circle"), palette::kCaution,
              palette::kCaution, [self] {
                if (self) PresentInstallNotice(self);
              });
  StyleCautionSurface(notice, 13);
  content->addWidget(notice);

  // The card stacks vertically at the accessibility text sizes, live.
  connect(&TextSizePreference::Instance(), &TextSizePreference::changed, this,
          [this] { renderRecentTV(); });
}

ZentuInstallHome::~ZentuInstallHome() = default;

QWidget* ZentuInstallHome::Header() {
  auto* mark = new AspectFitImage(42);
  mark->setFixedWidth(42);
  mark->SetImage(QImage(AppResourceFile(QStringLiteral("zentu-mark"), QStringLiteral("png"))));
  HideFromAccessibility(mark);
  QPointer<ZentuInstallHome> self(this);
  QWidget* row = ZentuRow(
      {mark,
       ZentuText(QtText(kHomeTitle), palette::kPrimaryText, TextStyle::kTitle2, 26, QFont::Bold),
       ZentuSpacer(), CheckUpdatesButton([self] {
         if (self) self->Push(new ZentuAssistantUpdate(self->_services));
       })},
      11);
  row->layout()->setContentsMargins(8, 0, 1, 0);
  return row;
}

void ZentuInstallHome::ScreenWillAppear(bool) {
  renderRecentTV();
}

void ZentuInstallHome::ScreenDidAppear(bool) {
  if (_autoSearched) return;
  _autoSearched = true;
  searchForDevices(false);
}

void ZentuInstallHome::ScreenWillDisappear(bool) {
  _discovery->Stop();
  setSearchActive(false);
}

void ZentuInstallHome::searchForDevices(bool user_requested) {
  _userRequestedSearch = user_requested;
  setSearchActive(true);
  QPointer<ZentuInstallHome> self(this);
  _discovery->StartWithUpdate(
      [self](const std::vector<ZentuDiscoveredTV>& results, const std::string& status) {
        if (self) self->SearchUpdated(results, status);
      },
      _services.searchLength);
}

void ZentuInstallHome::SearchUpdated(const std::vector<ZentuDiscoveredTV>& results,
                                     const std::string& status) {
  _nearby = results;
  const bool searching = _discovery->IsSearching();
  const SearchUpdateLook look = SearchUpdateFor(_userRequestedSearch, searching);
  _searchStatus->setText(QtText(status));
  _searchStatus->setVisible(look.status_visible);
  renderNearbyDevices();
  setSearchActive(searching);
  if (look.announce) Announce(this, QtText(status));
  if (!searching) emit settled();
}

void ZentuInstallHome::setSearchActive(bool active) {
  const SearchButtonLook look = SearchButtonFor(active, _userRequestedSearch);
  _search->setEnabled(look.enabled);
  auto* button = static_cast<FilledButton*>(_search);
  button->SetTitle(QtText(look.title));
  button->SetBusy(look.indicator);
}

void ZentuInstallHome::renderNearbyDevices() {
  ClearLayout(_devices->layout());
  _devices->setVisible(!_nearby.empty());
  if (_nearby.empty()) return;
  _devices->layout()->addWidget(Heading(QtText(kHomeNearbyHeading), 18));
  std::vector<QWidget*> rows;
  QPointer<ZentuInstallHome> self(this);
  for (const ZentuDiscoveredTV& tv : _nearby) {
    if (!rows.empty()) rows.push_back(PageDivider());
    rows.push_back(PageRow(QtText(tv.name()), QtText(NearbyRowSubtitle(tv)), QStringLiteral("tv"),
                           palette::kPrimaryText, palette::kSecondaryText, [self, tv] {
                             if (self) self->selectDiscovered(tv);
                           }));
  }
  QWidget* list = ZentuColumn(rows, 0);
  StylePageSurface(list, palette::kListFill, palette::kListBorder, 15);
  _devices->layout()->addWidget(list);
}

void ZentuInstallHome::selectDiscovered(const ZentuDiscoveredTV& tv) {
  const DiscoveredStep step = SelectDiscovered(tv, _nearby);
  if (const auto* pair = std::get_if<OpenPairingForm>(&step)) {
    Push(new ZentuAddress(_services, pair->host, pair->pair_port, pair->connect_port));
    return;
  }
  const auto& open = std::get<OpenTV>(step);
  openTV(open.host, open.port);
}

void ZentuInstallHome::renderRecentTV() {
  ClearLayout(_saved->layout());
  KeyValueStore* store = _services.store;
  const std::optional<RecentTVCard> card =
      store == nullptr ? std::nullopt
                       : RecentTVFor(store->Text(kLastTVHostKey), store->Integer(kLastTVPortKey),
                                     store->Text(kLastTVModelKey));
  _saved->setVisible(card.has_value());
  if (!card) return;
  QLabel* caption = ZentuText(QtText(kHomeRecentCaption), palette::kCaptionText,
                              TextStyle::kHeadline, 18, QFont::Medium);
  caption->setContentsMargins(8, 0, 0, 0);
  _saved->layout()->addWidget(caption);
  _saved->layout()->addWidget(RecentCard(card->title, card->detail, card->host, card->port));
}

QWidget* ZentuInstallHome::RecentCard(const std::string& title, const std::string& detail,
                                      const std::string& host, int64_t port) {
  QWidget* texts = ZentuColumn(
      {ZentuText(QtText(title), palette::kPrimaryText, TextStyle::kBody, 19, QFont::DemiBold),
       ZentuText(QtText(detail), palette::kSecondaryText, TextStyle::kFootnote, 14, QFont::Medium)},
      4);
  QWidget* device = new KitContainer;
  auto* device_row = new QHBoxLayout(device);
  device_row->setContentsMargins(0, 0, 0, 0);
  device_row->setSpacing(11);
  device_row->addWidget(DeviceGlyph(49, 28), 0, Qt::AlignVCenter);
  device_row->addWidget(texts, 1, Qt::AlignVCenter);

  QPointer<ZentuInstallHome> self(this);
  QAbstractButton* reconnect = ReconnectButton([self, host, port] {
    if (self) self->reconnectHost(host, port);
  });
  reconnect->setObjectName(QStringLiteral("reconnectButton"));
  auto* body = new KitContainer;
  body->setObjectName(QStringLiteral("recentCardBody"));
  QBoxLayout* layout;
  if (AccessibilityTextSize()) {
    layout = new QVBoxLayout(body);
    layout->setSpacing(8);
    layout->addWidget(device);
    layout->addWidget(reconnect);
  } else {
    layout = new QHBoxLayout(body);
    layout->setSpacing(9);
    reconnect->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(device, 1);
    layout->addWidget(reconnect, 0, Qt::AlignVCenter);
  }
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget* panel = ZentuPanel({body}, 0);
  StylePageSurface(panel, palette::kListFill, palette::kListBorder, 15);
  panel->layout()->setContentsMargins(13, 12, 11, 12);
  return panel;
}

void ZentuInstallHome::reconnectHost(const std::string& host, int64_t port) {
  openTV(host, ReconnectPort(host, port, _nearby));
}

void ZentuInstallHome::openTV(const std::string& host, int64_t port) {
  if (NavigationStack* stack = NavigationStack::Of(this)) {
    PushDesktopOptions(*stack, _services, host, port, true);
  }
}

void ZentuInstallHome::Push(QWidget* screen) {
  if (NavigationStack* stack = NavigationStack::Of(this)) {
    stack->Push(screen, true);
  } else {
    delete screen;
  }
}

}  // namespace zentutv
