#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractAnimation;
class QHBoxLayout;
class QLabel;
class QStackedLayout;
class QKeyEvent;
class QToolButton;

namespace zentutv {

// One entry of a bar's right-item menu.
struct MenuItem {
  QString title;
  QString symbol;  // a symbol name, or empty
  bool destructive = false;
  std::function<void()> handler;
};

// The bar's right item: a symbol button that runs `action`, or opens `menu` when it has entries.
// With a `title` the button shows that text instead of the symbol.
struct RightItem {
  QString symbol;
  QString accessibleName;
  std::function<void()> action;
  std::vector<MenuItem> menu;
  QString title;
  bool enabled = true;
};

// A stack of screens under one navigation bar (title from the top screen's windowTitle or its
// title view, a bare back arrow below the root, up to two right items). Pushes and pops slide when
// animated. The stack owns its screens: a popped screen is deleted.
//
// Appearance: while the stack is on screen, every change of its top screen tells the leaving
// screen "will disappear", then the arriving one "will appear" and, once the slide has ended
// (at once when not animated), "did appear"; each exactly once, to screens that implement
// ScreenAppearance, and as the signals below for anyone watching. A tab bar switching tabs
// calls SetOnScreen on the stacks it hides and shows. Main thread only.
class NavigationStack final : public QWidget {
  Q_OBJECT
 public:
  explicit NavigationStack(QWidget* parent = nullptr);

  // Takes ownership of `screen` and shows it on top.
  void Push(QWidget* screen, bool animated);
  // Removes the top screen unless it is the root; false when there was nothing to pop.
  bool Pop(bool animated);
  // Pops every screen above `screen`; false when `screen` is not in the stack.
  bool PopTo(QWidget* screen, bool animated);
  // Replaces every screen above `base` with `screen` in one transition.
  void ReplaceAbove(QWidget* base, QWidget* screen, bool animated);

  int Depth() const { return static_cast<int>(screens_.size()); }
  QWidget* Top() const;
  QWidget* At(int index) const;
  // Whether the last push or pop was animated; for screens' own decisions and tests.
  bool LastTransitionAnimated() const { return last_animated_; }

  // The right item shown while `screen` is on top (its title alone or its symbol); an item with
  // neither removes it.
  void SetRightItem(QWidget* screen, RightItem item);
  // Up to two right items, the rightmost first; an empty list removes them.
  void SetRightItems(QWidget* screen, std::vector<RightItem> items);
  // Enables or disables the `index`th right item of `screen` (0 is the rightmost).
  void SetRightItemEnabled(QWidget* screen, int index, bool enabled);
  // A view the bar shows instead of `screen`'s title while it is on top; the screen owns it.
  void SetTitleView(QWidget* screen, QWidget* view);
  // Whether the stack's screens count as on screen (true from the start); a tab bar takes the
  // stacks of hidden tabs off screen before their roots are pushed. Switching tells the top
  // screen "will disappear", or "will appear" then "did appear"; nothing when already so.
  bool OnScreen() const { return on_screen_; }
  void SetOnScreen(bool on, bool animated);

  // Screens built on the install-side base hide the bar at the root; others always show it.
  static void SetBarHiddenAtRoot(QWidget* screen, bool hidden);
  // While `screen` blocks going back (a run that must not be left), its bar has no back arrow
  // and the back keys do nothing; the screen can still be popped by code.
  static void SetBackBlocked(QWidget* screen, bool blocked);
  // Going back as the user does it: the back arrow, Escape or Alt+Left. False at the root or
  // while the top screen blocks it.
  bool GoBack();

  bool BarVisible() const;
  QString BarTitle() const;
  QToolButton* BackButton() const { return back_; }
  QToolButton* RightButton() const { return rights_[0]; }
  // The `index`th right button, 0 the rightmost; nullptr past the last.
  QToolButton* RightButton(int index) const;

  // The stack holding `widget`, or nullptr.
  static NavigationStack* Of(const QWidget* widget);

 protected:
  // Escape goes back, as the back arrow does, when no child took the key (Alt+Left is a
  // shortcut of the stack's).
  void keyPressEvent(QKeyEvent* event) override;

 signals:
  void topChanged(QWidget* top);
  void screenWillAppear(QWidget* screen, bool animated);
  void screenDidAppear(QWidget* screen, bool animated);
  void screenWillDisappear(QWidget* screen, bool animated);

 private:
  void Adopt(QWidget* screen);
  // Shows the new top after `leaving` was the top, with the appearance events.
  void Transition(QWidget* leaving, bool animated, bool forward);
  // Starts the slide; the animation, or nullptr when nothing moves.
  QAbstractAnimation* ShowTop(bool animated, bool forward);
  void WillAppear(QWidget* screen, bool animated);
  void WillDisappear(QWidget* screen, bool animated);
  void DidAppear(QWidget* screen, bool animated);
  // Sends a "did appear" still waiting for its slide to end.
  void FinishPendingAppearance();
  void UpdateBar();
  void ShowRightItem(QToolButton* button, const RightItem* item);
  void ShowTitleView(QWidget* top);

  std::vector<QPointer<QWidget>> screens_;
  QWidget* bar_ = nullptr;
  QLabel* title_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* rights_[2] = {};
  QPointer<QWidget> title_view_;  // the top screen's, while it is shown in the bar
  QHBoxLayout* row_ = nullptr;
  QStackedLayout* pages_ = nullptr;
  bool last_animated_ = false;
  bool on_screen_ = true;
  QPointer<QWidget> pending_did_appear_;
  bool pending_animated_ = false;
};

}  // namespace zentutv
