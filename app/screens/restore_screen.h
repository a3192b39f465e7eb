#pragma once

#include <string>

#include "app/kit/zentu_screen.h"
#include "app/screens/tv_services.h"
#include "tv/desktop_state.h"

class QAbstractButton;
class QLabel;

namespace zentutv {

// Brings back the TV's factory home while ZentuTV stays, and only after that offers to
// uninstall this edition for the current user. Acts on the state the desktop options screen
// showed, kept for the whole screen. Completions hold the screen weakly. Lives in a
// NavigationStack; main thread only.
class ZentuRestore final : public ZentuScreen {
  Q_OBJECT
 public:
  ZentuRestore(TVServices services, std::string host, int64_t port, ZentuTVEdition edition,
               ZentuTVDesktopState state, QWidget* parent = nullptr);

  void confirmRemoval(bool uninstall);
  void performRestore(bool uninstall);

  // For tests and the accessibility walk.
  bool busy() const { return _busy; }
  bool ready() const { return _ready; }
  QLabel* result() const { return _result; }
  QAbstractButton* restoreButton() const { return _restore; }
  QAbstractButton* removeButton() const { return _remove; }

 signals:
  // On screen: the screen asks nothing of the TV until a button is pressed.
  void settled();

 protected:
  void ScreenDidAppear(bool animated) override;

 private:
  TVServices _services;
  std::string _host;
  int64_t _port = 0;
  ZentuTVEdition _edition = 0;
  ZentuTVDesktopState _state;
  QLabel* _result = nullptr;
  QAbstractButton* _restore = nullptr;
  QAbstractButton* _remove = nullptr;
  bool _ready = false;
  bool _busy = false;
  bool _shown = false;
};

}  // namespace zentutv
