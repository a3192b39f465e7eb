#include "app/kit/navigation_stack.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QStackedLayout>
#include <QStyleOptionMenuItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/palette.h"
#include "app/kit/screen_appearance.h"
#include "app/kit/symbols.h"
#include "app/kit/text_style.h"

namespace zentutv {
namespace {

constexpr char kBarHiddenAtRoot[] = "zentuBarHiddenAtRoot";
constexpr char kBackBlocked[] = "zentuBackBlocked";
constexpr char kRightItem[] = "zentuRightItem";
constexpr char kTitleView[] = "zentuTitleView";
constexpr int kBarHeight = 44;
constexpr int kSlideMilliseconds = 250;

// The right items travel with their screen as a child, so they die with the screen.
struct RightItemHolder : QObject {
  explicit RightItemHolder(std::vector<RightItem> values) : items(std::move(values)) {}
  std::vector<RightItem> items;
};

// The title view too; the bar borrows the view while its screen is on top.
struct TitleViewHolder : QObject {
  explicit TitleViewHolder(QWidget* shown) : view(shown) {}
  ~TitleViewHolder() override { delete view.data(); }
  QPointer<QWidget> view;
};

RightItemHolder* RightItemsOf(const QWidget* screen) {
  return screen ? screen->findChild<RightItemHolder*>(QString::fromLatin1(kRightItem),
                                                      Qt::FindDirectChildrenOnly)
                : nullptr;
}

const RightItem* RightItemAt(const QWidget* screen, int index) {
  RightItemHolder* holder = RightItemsOf(screen);
  if (holder == nullptr || index < 0 || index >= static_cast<int>(holder->items.size())) {
    return nullptr;
  }
  return &holder->items[static_cast<size_t>(index)];
}

constexpr char kDestructiveEntry[] = "zentuDestructive";

// The bar's menu: entries in the kit's body font at the current text size, and a destructive
// entry red in its text as in its symbol.
class KitMenu final : public QMenu {
 public:
  KitMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
    setFont(ScaledFont(TextStyle::kBody, 17, QFont::Normal));
  }

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
    QMenu::initStyleOption(option, action);
    if (!action->property(kDestructiveEntry).toBool()) return;
    const QColor red = ZentuColor(palette::kDestructive);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      option->palette.setColor(group, QPalette::Text, red);
      option->palette.setColor(group, QPalette::ButtonText, red);
      option->palette.setColor(group, QPalette::WindowText, red);
      option->palette.setColor(group, QPalette::HighlightedText, red);
    }
  }
};

QToolButton* BarButton(QWidget* parent, const QString& symbol, const QString& name) {
  auto* button = new QToolButton(parent);
  button->setIcon(SymbolIcon(symbol.toStdString(), ZentuColor(palette::kAccent), 22));
  button->setIconSize(QSize(22, 22));
  button->setAutoRaise(true);
  button->setAccessibleName(name);
  button->setFixedSize(kBarHeight, kBarHeight);
  // The bar's menu opens from the symbol alone, without the toolkit's small arrow beside it.
  button->setStyleSheet(
      QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }"
                     " QToolButton::menu-indicator { image: none; width: 0; }")
          .arg(ZentuColor(palette::kAccent).name()));
  button->setFont(ZentuFont(17, QFont::Normal));
  return button;
}

}  // namespace

NavigationStack::NavigationStack(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("navigationBar"));
  bar_->setFixedHeight(kBarHeight);
  bar_->setAttribute(Qt::WA_StyledBackground);
  bar_->setStyleSheet(QStringLiteral("#navigationBar { background: %1; }")
                          .arg(ZentuColor(palette::kNavigationBar).name()));
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(4, 0, 4, 0);
  back_ = BarButton(bar_, QStringLiteral("chevron.backward"), QStringLiteral("返回"));
  rights_[0] = BarButton(bar_, QStringLiteral("ellipsis.circle"), QString());
  rights_[1] = BarButton(bar_, QStringLiteral("ellipsis.circle"), QString());
  title_ = new QLabel(bar_);
  title_->setAlignment(Qt::AlignCenter);
  title_->setStyleSheet(QStringLiteral("color: %1;").arg(ZentuColor(palette::kPrimaryText).name()));
  // Fixed, as the platform's bar title is: a title that followed the text size would outgrow
  // the bar's fixed height.
  title_->setFont(ZentuFont(17, QFont::DemiBold));
  row->addWidget(back_);
  row->addWidget(title_, 1);
  row->addWidget(rights_[1]);
  row->addWidget(rights_[0]);
  row_ = row;
  connect(back_, &QToolButton::clicked, this, [this] { GoBack(); });
  // Alt+Left as a shortcut: a scroll area would take it as a key press. Escape stays a key
  // press, so an alert or a field that takes it keeps it.
  auto* alt_left = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
  alt_left->setContext(Qt::WidgetWithChildrenShortcut);
  connect(alt_left, &QShortcut::activated, this, [this] { GoBack(); });
  for (int index = 0; index < 2; ++index) {
    connect(rights_[index], &QToolButton::clicked, this, [this, index] {
      const RightItem* item = RightItemAt(Top(), index);
      if (item != nullptr && item->menu.empty() && item->action) item->action();
    });
  }

  column->addWidget(bar_);
  auto* pages = new QWidget(this);
  pages_ = new QStackedLayout(pages);
  column->addWidget(pages, 1);
  UpdateBar();
}

QWidget* NavigationStack::Top() const {
  return screens_.empty() ? nullptr : screens_.back();
}

QWidget* NavigationStack::At(int index) const {
  return index >= 0 && index < Depth() ? screens_[static_cast<size_t>(index)].data() : nullptr;
}

void NavigationStack::Push(QWidget* screen, bool animated) {
  QWidget* leaving = Top();
  Adopt(screen);
  Transition(leaving, animated, true);
}

bool NavigationStack::Pop(bool animated) {
  if (screens_.size() < 2) return false;
  QPointer<QWidget> leaving = screens_.back();
  screens_.pop_back();
  Transition(leaving, animated, false);
  if (leaving) {
    pages_->removeWidget(leaving);
    leaving->deleteLater();
  }
  return true;
}

bool NavigationStack::GoBack() {
  QWidget* top = Top();
  if (top == nullptr || top->property(kBackBlocked).toBool()) return false;
  return Pop(true);
}

void NavigationStack::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  GoBack();
}

void NavigationStack::SetBackBlocked(QWidget* screen, bool blocked) {
  screen->setProperty(kBackBlocked, blocked);
  if (NavigationStack* stack = Of(screen); stack != nullptr && stack->Top() == screen) {
    stack->UpdateBar();
  }
}

bool NavigationStack::PopTo(QWidget* screen, bool animated) {
  const auto found = std::find(screens_.begin(), screens_.end(), screen);
  if (found == screens_.end()) return false;
  std::vector<QPointer<QWidget>> leaving(found + 1, screens_.end());
  QWidget* top = Top();
  screens_.erase(found + 1, screens_.end());
  Transition(top, animated, false);
  for (const QPointer<QWidget>& gone : leaving) {
    if (gone) {
      pages_->removeWidget(gone);
      gone->deleteLater();
    }
  }
  return true;
}

void NavigationStack::ReplaceAbove(QWidget* base, QWidget* screen, bool animated) {
  const auto found = std::find(screens_.begin(), screens_.end(), base);
  QWidget* top = Top();
  std::vector<QPointer<QWidget>> leaving;
  if (found != screens_.end()) {
    leaving.assign(found + 1, screens_.end());
    screens_.erase(found + 1, screens_.end());
  }
  Adopt(screen);
  Transition(top, animated, true);
  for (const QPointer<QWidget>& gone : leaving) {
    if (gone) {
      pages_->removeWidget(gone);
      gone->deleteLater();
    }
  }
}

void NavigationStack::Adopt(QWidget* screen) {
  screens_.emplace_back(screen);
  pages_->addWidget(screen);
  connect(screen, &QWidget::windowTitleChanged, this, [this] { UpdateBar(); });
}

void NavigationStack::SetRightItem(QWidget* screen, RightItem item) {
  std::vector<RightItem> items;
  if (!item.symbol.isEmpty() || !item.title.isEmpty()) items.push_back(std::move(item));
  SetRightItems(screen, std::move(items));
}

void NavigationStack::SetRightItems(QWidget* screen, std::vector<RightItem> items) {
  if (screen == nullptr) return;
  delete RightItemsOf(screen);
  if (items.size() > 2) items.resize(2);
  if (!items.empty()) {
    auto* holder = new RightItemHolder(std::move(items));
    holder->setObjectName(QString::fromLatin1(kRightItem));
    holder->setParent(screen);
  }
  UpdateBar();
}

void NavigationStack::SetRightItemEnabled(QWidget* screen, int index, bool enabled) {
  RightItemHolder* holder = RightItemsOf(screen);
  if (holder == nullptr || index < 0 || index >= static_cast<int>(holder->items.size())) return;
  holder->items[static_cast<size_t>(index)].enabled = enabled;
  if (screen == Top()) rights_[index]->setEnabled(enabled);
}

QToolButton* NavigationStack::RightButton(int index) const {
  return index >= 0 && index < 2 ? rights_[index] : nullptr;
}

void NavigationStack::SetTitleView(QWidget* screen, QWidget* view) {
  if (screen == nullptr) return;
  delete screen->findChild<TitleViewHolder*>(QString::fromLatin1(kTitleView),
                                             Qt::FindDirectChildrenOnly);
  if (view != nullptr) {
    view->hide();
    view->setParent(bar_);
    auto* holder = new TitleViewHolder(view);
    holder->setObjectName(QString::fromLatin1(kTitleView));
    holder->setParent(screen);
  }
  UpdateBar();
}

void NavigationStack::ShowTitleView(QWidget* top) {
  auto* holder = top ? top->findChild<TitleViewHolder*>(QString::fromLatin1(kTitleView),
                                                        Qt::FindDirectChildrenOnly)
                     : nullptr;
  QWidget* view = holder ? holder->view.data() : nullptr;
  if (title_view_ != view) {
    if (title_view_) {
      row_->removeWidget(title_view_);
      title_view_->hide();
    }
    title_view_ = view;
    if (view != nullptr) row_->insertWidget(row_->indexOf(title_) + 1, view, 1, Qt::AlignCenter);
  }
  if (view != nullptr) view->show();
  title_->setVisible(view == nullptr);
}

void NavigationStack::SetBarHiddenAtRoot(QWidget* screen, bool hidden) {
  screen->setProperty(kBarHiddenAtRoot, hidden);
}

bool NavigationStack::BarVisible() const {
  return !bar_->isHidden();
}

QString NavigationStack::BarTitle() const {
  return title_->text();
}

NavigationStack* NavigationStack::Of(const QWidget* widget) {
  for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* stack = qobject_cast<NavigationStack*>(w)) return stack;
  }
  return nullptr;
}

void NavigationStack::SetOnScreen(bool on, bool animated) {
  if (on == on_screen_) return;
  FinishPendingAppearance();
  on_screen_ = on;
  QPointer<QWidget> top = Top();
  if (top == nullptr) return;
  if (on) {
    WillAppear(top, animated);
    if (top) DidAppear(top, animated);
  } else {
    WillDisappear(top, animated);
  }
}

void NavigationStack::Transition(QWidget* leaving, bool animated, bool forward) {
  FinishPendingAppearance();
  QPointer<QWidget> arriving = Top();
  const bool tell = on_screen_ && arriving != leaving;
  if (tell && leaving != nullptr) WillDisappear(leaving, animated);
  if (tell && arriving) WillAppear(arriving, animated);
  QAbstractAnimation* slide = ShowTop(animated, forward);
  if (!tell || !arriving || Top() != arriving) return;
  if (slide == nullptr) {
    DidAppear(arriving, animated);
    return;
  }
  pending_did_appear_ = arriving;
  pending_animated_ = animated;
  connect(slide, &QAbstractAnimation::finished, this, [this, arriving] {
    if (arriving && pending_did_appear_ == arriving) FinishPendingAppearance();
  });
}

void NavigationStack::FinishPendingAppearance() {
  QPointer<QWidget> screen = pending_did_appear_;
  pending_did_appear_ = nullptr;
  if (screen) DidAppear(screen, pending_animated_);
}

void NavigationStack::WillAppear(QWidget* screen, bool animated) {
  if (auto* observer = dynamic_cast<ScreenAppearance*>(screen)) {
    observer->ScreenWillAppear(animated);
  }
  emit screenWillAppear(screen, animated);
}

void NavigationStack::DidAppear(QWidget* screen, bool animated) {
  if (auto* observer = dynamic_cast<ScreenAppearance*>(screen)) observer->ScreenDidAppear(animated);
  emit screenDidAppear(screen, animated);
}

void NavigationStack::WillDisappear(QWidget* screen, bool animated) {
  if (auto* observer = dynamic_cast<ScreenAppearance*>(screen)) {
    observer->ScreenWillDisappear(animated);
  }
  emit screenWillDisappear(screen, animated);
}

QAbstractAnimation* NavigationStack::ShowTop(bool animated, bool forward) {
  last_animated_ = animated;
  QWidget* top = Top();
  if (top == nullptr) return nullptr;
  pages_->setCurrentWidget(top);
  UpdateBar();
  QPropertyAnimation* slide = nullptr;
  if (animated && top->isVisible()) {
    slide = new QPropertyAnimation(top, "pos", top);
    const QPoint end = top->pos();
    const int offset = forward ? top->width() : -top->width() / 3;
    slide->setStartValue(end + QPoint(offset, 0));
    slide->setEndValue(end);
    slide->setDuration(kSlideMilliseconds);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
  }
  emit topChanged(top);
  return slide;
}

void NavigationStack::UpdateBar() {
  QWidget* top = Top();
  const bool root = screens_.size() <= 1;
  const bool hidden = top == nullptr || (root && top->property(kBarHiddenAtRoot).toBool());
  bar_->setHidden(hidden);
  title_->setText(top ? top->windowTitle() : QString());
  back_->setVisible(!root && !(top != nullptr && top->property(kBackBlocked).toBool()));
  ShowTitleView(top);
  for (int index = 0; index < 2; ++index) ShowRightItem(rights_[index], RightItemAt(top, index));
}

void NavigationStack::ShowRightItem(QToolButton* button, const RightItem* item) {
  button->setVisible(item != nullptr);
  if (QMenu* old = button->menu()) {
    button->setMenu(nullptr);
    old->deleteLater();
  }
  if (item == nullptr) return;
  button->setEnabled(item->enabled);
  if (item->title.isEmpty()) {
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setText(QString());
    button->setIcon(SymbolIcon(item->symbol.toStdString(), ZentuColor(palette::kAccent), 22));
    button->setFixedWidth(kBarHeight);
  } else {
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(item->title);
    button->setMinimumWidth(kBarHeight);
    button->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  button->setAccessibleName(item->accessibleName);
  if (item->menu.empty()) return;
  auto* menu = new KitMenu(item->accessibleName, button);
  for (const MenuItem& entry : item->menu) {
    QAction* action = menu->addAction(
        SymbolIcon(entry.symbol.toStdString(),
                   ZentuColor(entry.destructive ? palette::kDestructive : palette::kPrimaryText),
                   18),
        entry.title);
    action->setProperty(kDestructiveEntry, entry.destructive);
    connect(action, &QAction::triggered, this, [handler = entry.handler] {
      if (handler) handler();
    });
  }
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
}

}  // namespace zentutv
