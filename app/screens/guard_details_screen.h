#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/kit/zentu_screen.h"
#include "app/screens/tv_services.h"
#include "tv/guard_permission.h"
#include "tv/guard_session.h"

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace zentutv {

// The seven guard permissions of one installed edition: checked once on the first appearance,
// one panel per permission, all enabled or disabled after a confirmation, and the TV's own
// page opened for one that needs the remote. Completions hold the screen weakly. Lives in a
// NavigationStack; main thread only.
class ZentuGuardDetails final : public ZentuScreen {
  Q_OBJECT
 public:
  ZentuGuardDetails(TVServices services, std::string host, int64_t port, ZentuTVEdition edition,
                    QWidget* parent = nullptr);

  void setBusy(bool busy);
  void confirmBatch(bool enable);
  void runBatch(ZentuTVGuardAction action);
  void showResults(const std::optional<std::vector<ZentuTVGuardPermissionResult>>& results);
  void openPermission(ZentuTVGuardPermission permission);

  // For tests and the accessibility walk.
  bool busy() const { return _busy; }
  QLabel* status() const { return _status; }
  QWidget* items() const { return _items; }
  QAbstractButton* enableButton() const { return _actions[0]; }
  QAbstractButton* recheckButton() const { return _actions[1]; }
  QAbstractButton* disableButton() const { return _actions[2]; }

 signals:
  // The first check has ended.
  void settled();

 protected:
  // The first appearance only starts the check.
  void ScreenDidAppear(bool animated) override;

 private:
  TVServices _services;
  std::string _host;
  int64_t _port = 0;
  ZentuTVEdition _edition = 0;
  bool _started = false;
  bool _busy = false;
  bool _settled = false;
  QWidget* _items = nullptr;
  QVBoxLayout* _itemsLayout = nullptr;
  QLabel* _status = nullptr;
  QAbstractButton* _actions[3] = {};
};

}  // namespace zentutv
