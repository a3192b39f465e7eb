#include "app/kit/tab_bar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QToolButton>

#include "app/kit/palette.h"
#include "app/kit/symbols.h"
#include "app/kit/text_style.h"

namespace zentutv {
namespace {

constexpr int kBarHeight = 49;
constexpr double kSymbolPixels = 24;
constexpr double kTitlePoints = 11;

QIcon TabIcon(const QString& symbol) {
  const std::string name = symbol.toStdString();
  QIcon icon;
  icon.addPixmap(SymbolPixmap(name, ZentuColor(palette::kTabItem), kSymbolPixels), QIcon::Normal,
                 QIcon::Off);
  icon.addPixmap(SymbolPixmap(name, ZentuColor(palette::kTabItemSelected), kSymbolPixels),
                 QIcon::Normal, QIcon::On);
  return icon;
}

void StyleItem(QAbstractButton* item, bool selected) {
  // Fixed, as the platform's tab titles are: they do not follow the text size.
  item->setFont(ZentuFont(kTitlePoints, selected ? QFont::DemiBold : QFont::Medium));
}

}  // namespace

ZentuTabBar::ZentuTabBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tabBar"));
  setFixedHeight(kBarHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 1, 0, 0);
  row_->setSpacing(0);
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
}

int ZentuTabBar::AddTab(const QString& title, const QString& symbol) {
  auto* item = new QToolButton(this);
  const int index = Count();
  item->setText(title);
  item->setAccessibleName(title);
  item->setIcon(TabIcon(symbol));
  item->setIconSize(QSize(kSymbolPixels, kSymbolPixels));
  item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  item->setCheckable(true);
  item->setAutoRaise(true);
  item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  item->setStyleSheet(
      QStringLiteral("QToolButton { color: %1; background: transparent;"
                     " border: none; }"
                     " QToolButton:checked { color: %2; }")
          .arg(ZentuColor(palette::kTabItem).name(), ZentuColor(palette::kTabItemSelected).name()));
  StyleItem(item, false);
  group_->addButton(item, index);
  row_->addWidget(item, 1);
  items_.push_back(item);
  // Toggled, not clicked: a screen reader's "toggle" on a checkable item checks it without a
  // click. Select() checks items too, and SetCurrent ignores the current one.
  connect(item, &QToolButton::toggled, this, [this, index](bool on) {
    if (on) SetCurrent(index);
  });
  if (current_ < 0) Select(index);
  return index;
}

void ZentuTabBar::SetCurrent(int index) {
  if (index < 0 || index >= Count() || index == current_) {
    // A click on the selected item leaves it checked (the group is exclusive).
    return;
  }
  Select(index);
  emit currentChanged(index);
}

QAbstractButton* ZentuTabBar::Item(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)] : nullptr;
}

void ZentuTabBar::Select(int index) {
  current_ = index;
  for (int i = 0; i < Count(); ++i) {
    items_[static_cast<size_t>(i)]->setChecked(i == index);
    StyleItem(items_[static_cast<size_t>(i)], i == index);
  }
}

void ZentuTabBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), ZentuColor(palette::kTabBar));
  painter.fillRect(QRect(0, 0, width(), 1), ZentuColor(palette::kTabBarHairline));
}

}  // namespace zentutv
