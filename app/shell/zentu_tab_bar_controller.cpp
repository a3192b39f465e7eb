#include "app/shell/zentu_tab_bar_controller.h"

#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/kit/navigation_stack.h"
#include "app/kit/tab_bar.h"

namespace zentutv {

ZentuTabBarController::ZentuTabBarController(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* pages = new QWidget(this);
  pages_ = new QStackedLayout(pages);
  pages_->setContentsMargins(0, 0, 0, 0);
  bar_ = new ZentuTabBar(this);
  column->addWidget(pages, 1);
  column->addWidget(bar_);
  connect(bar_, &ZentuTabBar::currentChanged, this, &ZentuTabBarController::Switch);
}

NavigationStack* ZentuTabBarController::AddTab(const QString& title, const QString& symbol) {
  auto* stack = new NavigationStack;
  if (!stacks_.empty()) stack->SetOnScreen(false, false);
  stacks_.push_back(stack);
  pages_->addWidget(stack);
  bar_->AddTab(title, symbol);
  return stack;
}

void ZentuTabBarController::SetCurrent(int index) {
  // The bar reports the change back through currentChanged, which switches the stacks.
  bar_->SetCurrent(index);
}

NavigationStack* ZentuTabBarController::Stack(int index) const {
  return index >= 0 && index < Count() ? stacks_[static_cast<size_t>(index)] : nullptr;
}

void ZentuTabBarController::Switch(int index) {
  if (index == current_ || Stack(index) == nullptr) return;
  NavigationStack* leaving = Stack(current_);
  current_ = index;
  leaving->SetOnScreen(false, false);
  pages_->setCurrentIndex(index);
  Stack(index)->SetOnScreen(true, false);
  emit currentChanged(index);
}

}  // namespace zentutv
