#pragma once

#include <functional>
#include <string>

#include "settings_link/manage_builders.h"
#include "settings_link/manage_link_store.h"
#include "settings_link/tv_scanner.h"

class QVBoxLayout;

namespace zentutv {

// What the Manage root reaches beyond its own screens, passed in so that tests script it.
struct ManageRootServices {
  ManageLinkStore store;
  ScannerServices scanner;
  // The TV page for `endpoint`. The root wires `on_replace` (the link form above the page) and
  // `on_forget` (back to the root); the page decides on its own remove entry.
  std::function<QWidget*(const std::string& endpoint, std::function<void()> on_replace,
                         std::function<void()> on_forget)>
      make_settings_page;
  // Whether the Manage tab is the selected tab; without a tab bar it never is.
  std::function<bool()> manage_tab_selected;
};

// The Manage tab's root: the saved TV or the banner, binding by scan or typed link, and the way
// to the install side. Reads the saved link afresh whenever it needs it. Lives in a
// NavigationStack; main thread only. Every handler it gives away holds it weakly.
class ManageRoot : public manage::ManageScreen {
 public:
  explicit ManageRoot(ManageRootServices services, QWidget* parent = nullptr);

  std::function<void()> openDesktopOptions;

  void updateContents();
  void goToTVConnection();
  void typeLink();
  void scan();
  void confirmScanned(const std::string& endpoint);
  void saveAndOpen(const std::string& endpoint);
  void openSaved();
  void open(const std::string& endpoint, bool animated);
  void connectionActions();
  void confirmForget();

  bool didCheckSavedConnection() const { return _didCheckSavedConnection; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void DidAppear();

  ManageRootServices _services;
  QVBoxLayout* _content = nullptr;
  bool _didCheckSavedConnection = false;
};

// The root with `open_desktop_options` as its way to the install tab.
ManageRoot* ZentuMakeManageController(std::function<void()> open_desktop_options,
                                      ManageRootServices services);

}  // namespace zentutv
