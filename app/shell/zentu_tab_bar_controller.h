#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

class QStackedLayout;

namespace zentutv {

class NavigationStack;
class ZentuTabBar;

// The window's tabs: the kit's tab bar below one navigation stack per tab, the selected one
// shown. A switch takes the old stack off screen (its top screen hears "will disappear"), then
// puts the new one on (its top hears "will appear", "did appear"). Owns its stacks. Main thread
// only.
class ZentuTabBarController final : public QWidget {
  Q_OBJECT
 public:
  explicit ZentuTabBarController(QWidget* parent = nullptr);

  // A new, empty stack for a tab at the end of the bar. Every stack but the first starts off
  // screen, so that pushing its root tells nobody it appeared.
  NavigationStack* AddTab(const QString& title, const QString& symbol);

  void SetCurrent(int index);
  int Current() const { return current_; }
  int Count() const { return static_cast<int>(stacks_.size()); }
  NavigationStack* Stack(int index) const;
  ZentuTabBar* TabBar() const { return bar_; }

 signals:
  void currentChanged(int index);

 private:
  void Switch(int index);

  ZentuTabBar* bar_ = nullptr;
  QStackedLayout* pages_ = nullptr;
  std::vector<NavigationStack*> stacks_;
  int current_ = 0;
};

}  // namespace zentutv
