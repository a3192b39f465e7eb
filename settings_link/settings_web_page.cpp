#include "settings_link/settings_web_page.h"

namespace {

constexpr int kChromiumAborted = -3;

}  // namespace

SettingsWebPage::SettingsWebPage(std::string endpoint, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), _endpoint(std::move(endpoint)) {}

bool SettingsWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                              bool isMainFrame) {
  using zentutv::NavigationKind;
  const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
  const std::optional<std::string_view> candidate =
      url.isEmpty() ? std::nullopt : std::optional<std::string_view>(text);
  const zentutv::NavigationVerdict verdict = zentutv::DecideSettingsNavigation(
      _endpoint, candidate,
      type == NavigationTypeRedirect ? NavigationKind::kRedirect : NavigationKind::kLoad,
      isMainFrame);
  if (verdict.card_text) {
    emit refusedWithCard(QString::fromUtf8(verdict.card_text->data(),
                                           static_cast<qsizetype>(verdict.card_text->size())));
  }
  return verdict.action == zentutv::NavigationAction::kAllow;
}

zentutv::SettingsLoadEnd SettingsLoadEndFrom(const QWebEngineLoadingInfo& info) {
  using Kind = zentutv::SettingsLoadEnd::Kind;
  zentutv::SettingsLoadEnd end;
  end.url = info.url().toString(QUrl::FullyEncoded).toStdString();
  end.code = info.errorCode();
  if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
      info.errorCode() >= 400) {
    end.kind = Kind::kHttpStatus;
  } else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
    end.kind = Kind::kSucceeded;
  } else if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus ||
             info.errorCode() == kChromiumAborted) {
    end.kind = Kind::kAborted;
  } else {
    end.kind = Kind::kFailed;
  }
  return end;
}
