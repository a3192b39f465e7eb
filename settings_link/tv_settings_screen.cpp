#include "settings_link/tv_settings_screen.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "app/kit/alerts.h"
#include "app/kit/announce.h"
#include "app/kit/browser.h"
#include "app/kit/page_builders.h"
#include "app/kit/palette.h"
#include "app/kit/progress_bar.h"
#include "app/kit/qt_text.h"
#include "app/kit/zentu_screen.h"

using zentutv::AlertAction;
using zentutv::AlertActionStyle;
using zentutv::ForgetStep;
using zentutv::LoadVerdict;
using zentutv::QtText;

namespace {

constexpr int kLoadLimitMs = 15000;
constexpr int kProgressStart = 18;
constexpr int kProgressCommitted = 68;

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

TVSettingsCore SystemTVSettingsCore() {
  return TVSettingsCore{
      [] { return zentutv::ZentuTVReadEndpointStatus(); },
      [] { return zentutv::ZentuTVForgetEndpoint(); },
      [](const std::string& url) { return zentutv::OpenInBrowser(QUrl(FromStd(url))); }};
}

TVSettingsScreen::TVSettingsScreen(std::string endpoint, TVSettingsCore core,
                                   std::function<void()> onReplace, std::function<void()> onForget,
                                   QWidget* parent)
    : ManageScreen(parent),
      _endpoint(std::move(endpoint)),
      _core(std::move(core)),
      _onReplace(std::move(onReplace)),
      _onForget(std::move(onForget)) {
  setWindowTitle(title());
  zentutv::ApplyScreenBackground(this, zentutv::palette::kScreenBackground);
  // No storage name: off the record, nothing written to disk, gone with this screen.
  _profile = new QWebEngineProfile(this);
  // No request the page did not make: the engine would fetch /favicon.ico, outside the link's
  // key and so outside the site the page is held to.
  _profile->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  _profile->settings()->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
  _page = new SettingsWebPage(_endpoint, _profile, this);
  _page->setBackgroundColor(zentutv::ZentuColor(zentutv::palette::kScreenBackground));
  _web = new QWebEngineView(this);
  _web->setPage(_page);
  _progress = zentutv::ZentuProgressBar(QString());
  _progress->setParent(this);
  buildCard();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(_progress);
  layout->addWidget(_web, 1);
  layout->addWidget(_errorCard, 1);

  _timeout.setSingleShot(true);
  _timeout.setInterval(kLoadLimitMs);
  connect(&_timeout, &QTimer::timeout, this, [this] {
    _page->triggerAction(QWebEnginePage::Stop);
    showError(QtText(zentutv::kSettingsNetworkText));
  });
  connect(_page, &QWebEnginePage::loadingChanged, this, &TVSettingsScreen::loadingChanged);
  connect(_page, &QWebEnginePage::loadProgress, this, [this](int progress) {
    if (progress > kProgressStart) {
      zentutv::SetProgressFraction(_progress, std::max(progress, kProgressCommitted) / 100.0);
    }
  });
  connect(_page, &QWebEnginePage::newWindowRequested, this, &TVSettingsScreen::newWindowRequested);
  connect(_page, &SettingsWebPage::refusedWithCard, this, &TVSettingsScreen::showError);
  connect(_page, &QWebEnginePage::renderProcessTerminated, this,
          [this] { showError(QtText(zentutv::kSettingsPausedText)); });
  configureConnectionMenu();
  reload();
}

TVSettingsScreen::~TVSettingsScreen() {
  // The page must go before its profile.
  _timeout.stop();
  delete _web;
  delete _page;
}

QString TVSettingsScreen::title() const {
  return QStringLiteral("电视桌面设置");
}

void TVSettingsScreen::buildCard() {
  namespace manage = zentutv::manage;
  QWidget* glyph = manage::Glyph("wifi.exclamationmark", manage::color::kFailureGlyph,
                                 manage::color::kFailureTile, 47);
  QLabel* heading = manage::Heading(zentutv::kSettingsCardHeading, 22);
  heading->setObjectName("heading");
  _errorDetail =
      manage::Label("请确认电视上的 ZentuTV 已打开，且 iPhone 与电视连在同一网络。",
                    zentutv::TextStyle::kSubheadline, manage::color::kBody, 15, QFont::Normal);
  QAbstractButton* again =
      manage::Button("重新打开", "arrow.clockwise", true, [this] { reload(); });
  QAbstractButton* change = manage::Button("更换设置链接", "link", false, [this] { replace(); });
  again->setObjectName("reload");
  change->setObjectName("replace");
  QWidget* card = manage::Card(
      {glyph, heading, _errorDetail, manage::Stack(manage::Axis::kVertical, {again, change}, 8)},
      12);
  // The card sits 18 below the top edge and 20 from each side, and scrolls when the text size
  // makes it taller than the screen.
  auto* holder = new QWidget;
  holder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* place = new QVBoxLayout(holder);
  place->setContentsMargins(20, 18, 20, 18);
  place->addWidget(card);
  place->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  zentutv::StyleThinScrollBar(scroll);
  scroll->setWidget(holder);
  _errorCard = scroll;
  _errorCard->hide();
}

void TVSettingsScreen::configureConnectionMenu() {
  using zentutv::MenuItem;
  _menu.accessibleName = QStringLiteral("电视连接");
  _menu.title = QStringLiteral("电视连接");
  _menu.menu = {
      MenuItem{QStringLiteral("刷新电视设置"), QStringLiteral("arrow.clockwise"), false,
               [this] { reload(); }},
      MenuItem{QStringLiteral("更换设置链接"), QStringLiteral("link"), false,
               [this] { replace(); }},
      MenuItem{QStringLiteral("在浏览器中打开"), QStringLiteral("safari"), false,
               [this] { openInBrowser(); }},
  };
  if (_core.read_endpoint && zentutv::ShowsRemoveEntry(_core.read_endpoint(), _endpoint)) {
    _menu.menu.push_back(MenuItem{QStringLiteral("移除保存的链接"), QStringLiteral("trash"), true,
                                  [this] { confirmForget(); }});
  }
}

void TVSettingsScreen::reload() {
  _errorCard->hide();
  _web->show();
  _progress->show();
  zentutv::SetProgressFraction(_progress, kProgressStart / 100.0);
  _timeout.start();
  QWebEngineHttpRequest request(QUrl(FromStd(_endpoint)));
  request.setHeader("Cache-Control", "no-cache");
  request.setHeader("Pragma", "no-cache");
  _page->load(request);
}

void TVSettingsScreen::replace() {
  if (_onReplace) _onReplace();
}

void TVSettingsScreen::openInBrowser() {
  const std::string target = zentutv::SettingsBrowserTarget(
      _endpoint, _page->url().toString(QUrl::FullyEncoded).toStdString());
  if (_core.open_browser && _core.open_browser(target)) return;
  if (!window()->isVisible() || zentutv::PresentedAlert(this) != nullptr) return;
  zentutv::PresentAlert(this,
                        {QStringLiteral("暂时无法打开浏览器"),
                         QStringLiteral("可以在助手中继续打开电视设置。"),
                         {AlertAction{QStringLiteral("知道了"), AlertActionStyle::kDefault, {}}}});
}

void TVSettingsScreen::confirmForget() {
  QPointer<TVSettingsScreen> self(this);
  zentutv::PresentAlert(
      this, {QStringLiteral("移除保存的链接？"),
             QStringLiteral("这台 iPhone 会退出当前设置页，下次可以重新绑定电视。"),
             {AlertAction{QStringLiteral("取消"), AlertActionStyle::kCancel, {}},
              AlertAction{QStringLiteral("移除"), AlertActionStyle::kDestructive, [self] {
                            if (self) self->forgetConfirmed();
                          }}}});
}

void TVSettingsScreen::forgetConfirmed() {
  ForgetStep step = zentutv::BeforeSettingsForget(_core.read_endpoint(), _endpoint);
  if (step == ForgetStep::kNothing) return;
  if (step == ForgetStep::kForget) {
    _core.forget_endpoint();
    step = zentutv::AfterSettingsForget(_core.read_endpoint(), _endpoint);
  }
  if (step == ForgetStep::kRefused) return showError(QtText(zentutv::kSettingsRemoveRefusedText));
  _timeout.stop();
  _page->triggerAction(QWebEnginePage::Stop);
  if (_onForget) _onForget();
}

void TVSettingsScreen::showError(const QString& text) {
  _timeout.stop();
  _progress->hide();
  _web->hide();
  _errorDetail->setText(text);
  _errorCard->show();
  zentutv::Announce(this, QtText(zentutv::kSettingsCardHeading));
  emit settled();
}

void TVSettingsScreen::showPage() {
  _progress->hide();
  _errorCard->hide();
  _web->show();
  emit settled();
}

void TVSettingsScreen::loadingChanged(const QWebEngineLoadingInfo& info) {
  if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
  _timeout.stop();
  const LoadVerdict verdict = zentutv::DecideSettingsLoadEnd(_endpoint, SettingsLoadEndFrom(info));
  switch (verdict.show) {
    case LoadVerdict::Show::kPage:
      return showPage();
    case LoadVerdict::Show::kCard:
      return showError(QtText(verdict.card_text));
    case LoadVerdict::Show::kNothing:
      emit settled();
      return;
  }
}

void TVSettingsScreen::newWindowRequested(QWebEngineNewWindowRequest& request) {
  const std::string url = request.requestedUrl().toString(QUrl::FullyEncoded).toStdString();
  const zentutv::NavigationVerdict verdict =
      zentutv::DecideSettingsNavigation(_endpoint, url, zentutv::NavigationKind::kNewWindow, true);
  // The request itself is dropped: no second window ever opens.
  if (verdict.action == zentutv::NavigationAction::kLoadInView) _page->load(request.requestedUrl());
}
