#pragma once

#include <QPointer>
#include <functional>

#include "settings_link/manage_root.h"

class QWidget;

namespace zentutv {

class NavigationStack;
class ZentuTabBarController;

// What the three tabs' roots are made from; tests give scripted ones.
struct ShellServices {
  std::function<QWidget*()> makeInstallHome;
  // The Manage root's services for the root in `stack`; the shell sets manage_tab_selected.
  std::function<ManageRootServices(NavigationStack& stack)> manage;
  std::function<QWidget*()> makeHelp;
};

// The real roots: the install home over the real core, the Manage root over the user's
// keychain with the real TV page, the help screen.
ShellServices SystemShellServices();

// Builds the assistant's tabs when its window is made: the install tab, the Manage tab (whose
// "前往安装与调试" switches to the install tab while the tabs exist) and help, in that order,
// each in its own navigation stack; `first_tab` is selected. The caller owns the result, which
// the delegate keeps as a weak `window`. Main thread only.
class ZentuSceneDelegate {
 public:
  ZentuTabBarController* Connect(ShellServices services, int first_tab);

  QPointer<ZentuTabBarController> window;
};

}  // namespace zentutv
