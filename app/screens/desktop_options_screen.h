#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <optional>
#include <string>

#include "app/kit/zentu_screen.h"
#include "app/screens/screen_tone.h"
#include "app/screens/tv_services.h"
#include "tv/desktop_action.h"
#include "tv/desktop_state.h"
class QLabel;
class QVBoxLayout;

namespace zentutv {

class NavigationStack;

// The screen of one TV: reads its desktop state on every appearance and shows the TV, the
// installed edition and that edition's desktop settings, with the way to install, to the
// guard, to restore and uninstall, and to the donation screen. Reaches the TV only through
// `services`; every completion holds the screen weakly, so a closed screen ignores the answer
// while the operation runs to its end. Lives in a NavigationStack; main thread only.
class ZentuDesktopOptions final : public ZentuScreen {
  Q_OBJECT
 public:
  ZentuDesktopOptions(TVServices services, std::string host, int64_t port,
                      QWidget* parent = nullptr);

  void tapRefresh();
  void refreshWithResult(std::optional<std::string> text);
  void acceptDesktopState(std::optional<ZentuTVDesktopState> state, std::optional<std::string> text,
                          std::optional<std::string> message);
  void showDesktopState(const ZentuTVDesktopState* state);
  void runAction(ZentuTVDesktopAction action, ZentuTVEdition edition);
  void showTVDetails();
  void setBusy(bool busy);
  // Shows `edition` of the held state, as the edition menu does; no TV query.
  void chooseEdition(ZentuTVEdition edition);

  // Puts the title view and the bar's two right items ("更多" and the refresh) on `stack`.
  void installBarItems(NavigationStack& stack);

  // For tests and the accessibility walk.
  bool busy() const { return _busy; }
  ZentuTVEdition edition() const { return _edition; }
  const std::optional<ZentuTVDesktopState>& state() const { return _state; }
  QLabel* deviceName() const { return _deviceName; }
  QLabel* connection() const { return _connection; }
  QLabel* hardware() const { return _hardware; }
  QLabel* installed() const { return _installed; }
  QLabel* status() const { return _status; }
  QAbstractButton* installButton() const { return _install; }
  QAbstractButton* refreshButton() const { return _refresh; }
  QAbstractButton* disconnectButton() const { return _disconnect; }
  // The bar's refresh item while the screen is on top.
  QAbstractButton* toolbarRefresh() const;
  QWidget* settings() const { return _settings; }

 signals:
  // The first read has ended: the screen shows what it found.
  void settled();

 protected:
  // Every appearance reads the state again, the return from a pushed screen included.
  void ScreenDidAppear(bool animated) override;

 private:
  void BuildLayout();
  QWidget* BuildDeviceCard();
  QWidget* BuildFooter();
  void AddDesktopControls(const ZentuTVDesktopState& state, ZentuTVEdition edition);
  QWidget* EditionButton(const std::string& title,
                         const std::vector<std::pair<ZentuTVEdition, std::string>>& choices);
  void TapInstall();
  void PushGuardDetails(ZentuTVEdition edition);
  void PushRestore();
  void Disconnect();
  void RememberTV(const ZentuTVDesktopState& state);

  TVServices _services;
  std::string _host;
  int64_t _port = 0;
  std::optional<ZentuTVDesktopState> _state;
  ZentuTVEdition _edition = -1;
  bool _busy = false;
  bool _settled = false;

  QLabel* _deviceName = nullptr;
  QLabel* _dot = nullptr;
  QLabel* _connection = nullptr;
  QLabel* _hardware = nullptr;
  QLabel* _installed = nullptr;
  QLabel* _status = nullptr;
  QWidget* _installBlock = nullptr;
  QAbstractButton* _install = nullptr;
  QWidget* _settings = nullptr;
  QVBoxLayout* _settingsLayout = nullptr;
  QAbstractButton* _refresh = nullptr;
  QAbstractButton* _disconnect = nullptr;
};

// Pushes the desktop options screen for `host`:`port` onto `stack`, with its bar items: the
// way every other screen opens a TV. Returns the screen, owned by the stack.
ZentuDesktopOptions* PushDesktopOptions(NavigationStack& stack, const TVServices& services,
                                        const std::string& host, int64_t port, bool animated);

}  // namespace zentutv
