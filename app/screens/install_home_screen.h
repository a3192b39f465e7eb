#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/zentu_screen.h"
#include "app/screens/tv_services.h"
#include "tv/discovery.h"

class QAbstractButton;
class QBoxLayout;
class QLabel;

namespace zentutv {

// The first tab's root: searches the network for TVs announcing ADB, lists them, offers the
// last TV used, and leads to a TV's desktop options, the address form and the update screen.
// Does no TV work itself. Lives in a NavigationStack; main thread only. The discovery's
// updates hold the screen weakly.
class ZentuInstallHome final : public ZentuScreen {
  Q_OBJECT
 public:
  explicit ZentuInstallHome(TVServices services, QWidget* parent = nullptr);
  ~ZentuInstallHome() override;

  void searchForDevices(bool user_requested);
  void setSearchActive(bool active);
  void renderRecentTV();
  void renderNearbyDevices();
  void selectDiscovered(const ZentuDiscoveredTV& tv);
  void reconnectHost(const std::string& host, int64_t port);
  void openTV(const std::string& host, int64_t port);

  QAbstractButton* searchButton() const { return _search; }
  QLabel* searchStatus() const { return _searchStatus; }
  QWidget* devicesSection() const { return _devices; }
  QWidget* savedSection() const { return _saved; }
  const std::vector<ZentuDiscoveredTV>& nearby() const { return _nearby; }
  bool searching() const { return _discovery->IsSearching(); }

 signals:
  // A search has ended with its final update (not when it was stopped).
  void settled();

 protected:
  // The recent TV on every appearance, the automatic search on the first; leaving stops the
  // search without its final update.
  void ScreenWillAppear(bool animated) override;
  void ScreenDidAppear(bool animated) override;
  void ScreenWillDisappear(bool animated) override;

 private:
  void SearchUpdated(const std::vector<ZentuDiscoveredTV>& results, const std::string& status);
  void Push(QWidget* screen);
  QWidget* Header();
  QWidget* RecentCard(const std::string& title, const std::string& detail, const std::string& host,
                      int64_t port);

  TVServices _services;
  std::unique_ptr<ZentuDiscovery> _discovery;
  QAbstractButton* _search = nullptr;
  QLabel* _searchStatus = nullptr;
  QWidget* _devices = nullptr;
  QWidget* _saved = nullptr;
  std::vector<ZentuDiscoveredTV> _nearby;
  bool _autoSearched = false;
  bool _userRequestedSearch = false;
};

}  // namespace zentutv
