#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/kit/navigation_stack.h"
#include "settings_link/endpoint_store.h"
#include "settings_link/manage_builders.h"
#include "settings_link/settings_web_page.h"

// What the TV settings page needs from the core, passed in so tests can script it.
struct TVSettingsCore {
  std::function<zentutv::EndpointRead()> read_endpoint;      // the saved link, with status
  std::function<zentutv::KeychainStatus()> forget_endpoint;  // delete the saved link
  std::function<bool(const std::string&)> open_browser;      // false: could not open
};

// The real core: the user's keychain and the system browser.
TVSettingsCore SystemTVSettingsCore();

// The TV's own settings page in a web view held to the TV's site, with a failure card and the
// "电视连接" menu. A fresh off-the-record profile per screen: nothing of the page outlives it.
// Main thread only.
class TVSettingsScreen : public zentutv::manage::ManageScreen {
  Q_OBJECT

 public:
  TVSettingsScreen(std::string endpoint, TVSettingsCore core, std::function<void()> onReplace,
                   std::function<void()> onForget, QWidget* parent = nullptr);
  ~TVSettingsScreen() override;

  QString title() const;
  // The "电视连接" menu, fixed when the screen is made (the remove entry read then).
  const zentutv::RightItem& connectionMenu() const { return _menu; }

  void reload();
  void replace();
  void openInBrowser();
  void confirmForget();
  void showError(const QString& text);

  // For tests and screenshots.
  QWebEngineView* web() const { return _web; }
  QWidget* errorCard() const { return _errorCard; }
  QLabel* errorDetail() const { return _errorDetail; }
  QProgressBar* progress() const { return _progress; }

 signals:
  // The page reached a resting state: shown, failed, or left as it was after an aborted load.
  void settled();

 private:
  void buildCard();
  void configureConnectionMenu();
  void loadingChanged(const QWebEngineLoadingInfo& info);
  void newWindowRequested(QWebEngineNewWindowRequest& request);
  void forgetConfirmed();
  void showPage();

  std::string _endpoint;
  TVSettingsCore _core;
  std::function<void()> _onReplace;
  std::function<void()> _onForget;
  QWebEngineProfile* _profile = nullptr;
  SettingsWebPage* _page = nullptr;
  QWebEngineView* _web = nullptr;
  QProgressBar* _progress = nullptr;
  QWidget* _errorCard = nullptr;
  QLabel* _errorDetail = nullptr;
  zentutv::RightItem _menu;
  QTimer _timeout;
};
