#pragma once

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <string>

#include "settings_link/settings_page_rules.h"

// The TV settings page's web page: every navigation the engine asks about passes the site's
// rule first. Main thread only, like the engine's callbacks.
class SettingsWebPage : public QWebEnginePage {
  Q_OBJECT

 public:
  SettingsWebPage(std::string endpoint, QWebEngineProfile* profile, QObject* parent = nullptr);

 signals:
  // A navigation was refused with a failure to show (a main-frame redirect out of the site).
  void refusedWithCard(const QString& text);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  std::string _endpoint;
};

// How the engine says a main-frame load ended, in the rules' terms. Chromium's "aborted"
// (-3) is a replaced, refused or stopped load.
zentutv::SettingsLoadEnd SettingsLoadEndFrom(const QWebEngineLoadingInfo& info);
