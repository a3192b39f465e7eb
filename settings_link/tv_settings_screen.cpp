#include "settings_link/tv_settings_screen.h"

#include <QAccessible>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEngineNewWindowRequest>

using zentutv::ForgetStep;
using zentutv::LoadVerdict;

namespace {

constexpr int kLoadLimitMs = 15000;
constexpr int kProgressStart = 18;
constexpr int kProgressCommitted = 68;

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

// A non-blocking alert: tests and the user press its buttons while the loop runs.
QMessageBox* Alert(QWidget* parent, const QString& title, const QString& message) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::NoButton, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  return box;
}

bool HasOpenAlert(const QWidget* screen) {
  for (const QMessageBox* box : screen->findChildren<QMessageBox*>()) {
    if (box->isVisible()) return true;
  }
  return false;
}

}  // namespace

TVSettingsScreen::TVSettingsScreen(std::string endpoint, TVSettingsCore core,
                                   std::function<void()> onReplace, std::function<void()> onForget,
                                   QWidget* parent)
    : QWidget(parent),
      _endpoint(std::move(endpoint)),
      _core(std::move(core)),
      _onReplace(std::move(onReplace)),
      _onForget(std::move(onForget)) {
  setWindowTitle(title());
  // No storage name: off the record, nothing written to disk, gone with this screen.
  _profile = new QWebEngineProfile(this);
  _page = new SettingsWebPage(_endpoint, _profile, this);
  _page->setBackgroundColor(QColor(0x0B, 0x11, 0x1B));
  _web = new QWebEngineView(this);
  _web->setPage(_page);
  _progress = new QProgressBar(this);
  _progress->setRange(0, 100);
  _progress->setTextVisible(false);
  _progress->setMaximumHeight(3);
  buildCard();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(_progress);
  layout->addWidget(_web, 1);
  layout->addWidget(_errorCard);
  layout->addStretch(0);

  _timeout.setSingleShot(true);
  _timeout.setInterval(kLoadLimitMs);
  connect(&_timeout, &QTimer::timeout, this, [this] {
    _page->triggerAction(QWebEnginePage::Stop);
    showError(Text(zentutv::kSettingsNetworkText));
  });
  connect(_page, &QWebEnginePage::loadingChanged, this, &TVSettingsScreen::loadingChanged);
  connect(_page, &QWebEnginePage::loadProgress, this, [this](int progress) {
    if (progress > kProgressStart) _progress->setValue(std::max(progress, kProgressCommitted));
  });
  connect(_page, &QWebEnginePage::newWindowRequested, this, &TVSettingsScreen::newWindowRequested);
  connect(_page, &SettingsWebPage::refusedWithCard, this, &TVSettingsScreen::showError);
  connect(_page, &QWebEnginePage::renderProcessTerminated, this,
          [this] { showError(Text(zentutv::kSettingsPausedText)); });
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
  _errorCard = new QWidget(this);
  auto* card = new QVBoxLayout(_errorCard);
  card->setContentsMargins(20, 18, 20, 18);
  card->setSpacing(12);
  auto* heading = new QLabel(Text(zentutv::kSettingsCardHeading), _errorCard);
  heading->setObjectName("heading");
  _errorDetail = new QLabel(
      QStringLiteral("请确认电视上的 ZentuTV 已打开，且 iPhone 与电视连在同一网络。"), _errorCard);
  _errorDetail->setWordWrap(true);
  auto* again = new QPushButton(QStringLiteral("重新打开"), _errorCard);
  auto* change = new QPushButton(QStringLiteral("更换设置链接"), _errorCard);
  again->setObjectName("reload");
  change->setObjectName("replace");
  connect(again, &QPushButton::clicked, this, &TVSettingsScreen::reload);
  connect(change, &QPushButton::clicked, this, &TVSettingsScreen::replace);
  card->addWidget(heading);
  card->addWidget(_errorDetail);
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(8);
  buttons->addWidget(again);
  buttons->addWidget(change);
  card->addLayout(buttons);
  _errorCard->hide();
}

void TVSettingsScreen::configureConnectionMenu() {
  _menu = new QMenu(QStringLiteral("电视连接"), this);
  _menu->setTitle(QStringLiteral("电视连接"));
  connect(_menu->addAction(QStringLiteral("刷新电视设置")), &QAction::triggered, this,
          &TVSettingsScreen::reload);
  connect(_menu->addAction(QStringLiteral("更换设置链接")), &QAction::triggered, this,
          &TVSettingsScreen::replace);
  connect(_menu->addAction(QStringLiteral("在浏览器中打开")), &QAction::triggered, this,
          &TVSettingsScreen::openInBrowser);
  if (_core.read_endpoint && zentutv::ShowsRemoveEntry(_core.read_endpoint(), _endpoint)) {
    QAction* remove = _menu->addAction(QStringLiteral("移除保存的链接"));
    remove->setObjectName("remove");
    connect(remove, &QAction::triggered, this, &TVSettingsScreen::confirmForget);
  }
}

void TVSettingsScreen::reload() {
  _errorCard->hide();
  _web->show();
  _progress->show();
  _progress->setValue(kProgressStart);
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
  if (!isVisible() || HasOpenAlert(this)) return;
  QMessageBox* box = Alert(this, QStringLiteral("暂时无法打开浏览器"),
                           QStringLiteral("可以在助手中继续打开电视设置。"));
  box->addButton(QStringLiteral("知道了"), QMessageBox::AcceptRole);
  box->open();
}

void TVSettingsScreen::confirmForget() {
  QMessageBox* box = Alert(this, QStringLiteral("移除保存的链接？"),
                           QStringLiteral("这台 iPhone 会退出当前设置页，下次可以重新绑定电视。"));
  box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  QPushButton* remove = box->addButton(QStringLiteral("移除"), QMessageBox::DestructiveRole);
  QPointer<TVSettingsScreen> self(this);
  connect(box, &QMessageBox::buttonClicked, this, [self, remove](QAbstractButton* pressed) {
    if (self && pressed == remove) self->forgetConfirmed();
  });
  box->open();
}

void TVSettingsScreen::forgetConfirmed() {
  ForgetStep step = zentutv::BeforeSettingsForget(_core.read_endpoint(), _endpoint);
  if (step == ForgetStep::kNothing) return;
  if (step == ForgetStep::kForget) {
    _core.forget_endpoint();
    step = zentutv::AfterSettingsForget(_core.read_endpoint(), _endpoint);
  }
  if (step == ForgetStep::kRefused) return showError(Text(zentutv::kSettingsRemoveRefusedText));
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
  QAccessibleEvent event(_errorCard, QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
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
      return showError(Text(verdict.card_text));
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
