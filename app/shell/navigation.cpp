#include "app/shell/navigation.h"

#include "app/kit/navigation_stack.h"
#include "app/shell/zentu_tab_bar_controller.h"

namespace zentutv {

NavigationStack* Navigation(ZentuTabBarController& tabs,
                            const std::function<QWidget*(NavigationStack& stack)>& make_root,
                            const QString& title, const QString& symbol) {
  NavigationStack* stack = tabs.AddTab(title, symbol);
  stack->Push(make_root(*stack), false);
  return stack;
}

}  // namespace zentutv
