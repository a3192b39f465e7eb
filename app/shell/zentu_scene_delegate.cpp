#include "app/shell/zentu_scene_delegate.h"

#include "app/kit/navigation_stack.h"
#include "app/screens/help_screen.h"
#include "app/screens/install_home_screen.h"
#include "app/screens/tv_services.h"
#include "app/shell/navigation.h"
#include "app/shell/shell_tabs.h"
#include "app/shell/zentu_tab_bar_controller.h"
#include "platform/keychain.h"
#include "settings_link/endpoint_store.h"
#include "settings_link/tv_settings_screen.h"

namespace zentutv {
namespace {

QString Title(int tab) {
  return QString::fromUtf8(kShellTabs[static_cast<size_t>(tab)].title);
}

QString Symbol(int tab) {
  return QString::fromUtf8(kShellTabs[static_cast<size_t>(tab)].symbol);
}

}  // namespace

ShellServices SystemShellServices() {
  ShellServices services;
  // One services value for the install side: the install home copies it into every screen it
  // pushes.
  services.makeInstallHome = [tv = SystemTVServices()] { return new ZentuInstallHome(tv); };
  services.manage = [](NavigationStack& stack) {
    ManageRootServices manage;
    manage.store = LinkStoreOn(SystemKeychain());
    QPointer<NavigationStack> weak(&stack);
    manage.make_settings_page = [weak](const std::string& endpoint,
                                       std::function<void()> on_replace,
                                       std::function<void()> on_forget) {
      auto* page = new TVSettingsScreen(endpoint, SystemTVSettingsCore(), std::move(on_replace),
                                        std::move(on_forget));
      if (weak) weak->SetRightItem(page, page->connectionMenu());
      return page;
    };
    return manage;
  };
  services.makeHelp = [] { return new ZentuHelp(); };
  return services;
}

ZentuTabBarController* ZentuSceneDelegate::Connect(ShellServices services, int first_tab) {
  auto* tabs = new ZentuTabBarController;
  window = tabs;
  QPointer<ZentuTabBarController> weak(tabs);

  Navigation(
      *tabs, [&](NavigationStack&) { return services.makeInstallHome(); }, Title(kInstallTab),
      Symbol(kInstallTab));
  Navigation(
      *tabs,
      [&](NavigationStack& stack) -> QWidget* {
        ManageRootServices manage = services.manage(stack);
        manage.manage_tab_selected = [weak] { return weak && weak->Current() == kManageTab; };
        return ZentuMakeManageController(
            [weak] {
              if (weak) weak->SetCurrent(kInstallTab);
            },
            std::move(manage));
      },
      Title(kManageTab), Symbol(kManageTab));
  Navigation(
      *tabs, [&](NavigationStack&) { return services.makeHelp(); }, Title(kHelpTab),
      Symbol(kHelpTab));
  tabs->SetCurrent(first_tab);
  return tabs;
}

}  // namespace zentutv
