#include "app/kit/browser.h"

#include <QDesktopServices>

#include "platform/release_hosts.h"

namespace zentutv {
namespace {

BrowserFunction& Installed() {
  static BrowserFunction function = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return function;
}

QUrl HttpsURL(const char* host, const char* path) {
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(QString::fromLatin1(host));
  url.setPath(QString::fromLatin1(path));
  return url;
}

}  // namespace

bool OpenInBrowser(const QUrl& url) {
  const BrowserFunction& function = Installed();
  return function ? function(url) : false;
}

BrowserFunction SetBrowserFunction(BrowserFunction function) {
  BrowserFunction previous = std::move(Installed());
  Installed() = std::move(function);
  return previous;
}

QUrl GuideURL() {
  return HttpsURL(kWebsiteHost, "/assistant/");
}

QUrl SourceRepositoryURL() {
  return HttpsURL(kGitHubWebHost, "/Ostrel21/zentu-tv");
}

void ZentuOpenGuide() {
  OpenInBrowser(GuideURL());
}

}  // namespace zentutv
