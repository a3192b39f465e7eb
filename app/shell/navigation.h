#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zentutv {

class NavigationStack;
class ZentuTabBarController;

// One tab's navigation stack: a new tab titled `title` with the named symbol on `tabs`, the
// screen `make_root` builds for it at its bottom. The kit's stack gives every pushed screen a bare
// back arrow and the dark bar
// (#0E131E, #F4F7FF title, #A6CAFF tint); install-side roots show no bar. Main thread only.
NavigationStack* Navigation(ZentuTabBarController& tabs,
                            const std::function<QWidget*(NavigationStack& stack)>& make_root,
                            const QString& title, const QString& symbol);

}  // namespace zentutv
