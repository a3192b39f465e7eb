#pragma once

#include <QString>
#include <QWidget>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

namespace zentutv {

// The window's tab bar: background #141B28 under a #29374F hairline; each item its symbol
// above its title, 11-point medium #A6B7CE, the selected one 11-point semibold #A6CAFF (symbol
// in the same colour). It only shows and reports the selection; whoever holds the tabs'
// navigation stacks switches them (and tells them through NavigationStack::SetOnScreen).
// Main thread only.
class ZentuTabBar final : public QWidget {
  Q_OBJECT
 public:
  explicit ZentuTabBar(QWidget* parent = nullptr);

  // Appends an item; the first one added is selected. Returns its index.
  int AddTab(const QString& title, const QString& symbol);
  // Selects `index`; emits currentChanged when the selection changes.
  void SetCurrent(int index);
  int Current() const { return current_; }
  int Count() const { return static_cast<int>(items_.size()); }
  QAbstractButton* Item(int index) const;

 signals:
  void currentChanged(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Select(int index);

  QHBoxLayout* row_ = nullptr;
  QButtonGroup* group_ = nullptr;
  std::vector<QAbstractButton*> items_;
  int current_ = -1;
};

}  // namespace zentutv
