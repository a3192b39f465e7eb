// The kit's builders for the install side (progress bar, text field, caution surface, tab bar),
// rendered offscreen and read back from the pixels Qt drew.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/accessibility.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/page_builders.h"
#include "app/kit/palette.h"
#include "app/kit/progress_bar.h"
#include "app/kit/tab_bar.h"
#include "app/kit/text_field.h"
#include "app/kit/zentu_screen.h"

namespace zentutv {
namespace {

std::unique_ptr<QWidget> Host(QWidget* view, int width) {
  auto window = std::make_unique<QWidget>();
  ApplyScreenBackground(window.get(), palette::kScreenBackground);
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addWidget(view);
  layout->addStretch(1);
  window->resize(width, 300);
  window->show();
  QApplication::processEvents();
  return window;
}

QImage Grab(QWidget* view) {
  QImage image = view->grab().toImage();
  image.setDevicePixelRatio(1);
  return image.scaled(view->size());
}

// Whether any pixel of `image` inside `area` is exactly `rgb`.
bool Holds(const QImage& image, const QRect& area, uint32_t rgb) {
  const QColor wanted = ZentuColor(rgb);
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (image.pixelColor(x, y) == wanted) return true;
    }
  }
  return false;
}

TEST(ProgressBarTest, TrackAndProgressInThePaletteAndAFractionClamped) {
  QProgressBar* bar = ZentuProgressBar(QStringLiteral("APK 传输进度"));
  auto window = Host(bar, 220);
  EXPECT_EQ(bar->accessibleName(), QStringLiteral("APK 传输进度"));
  EXPECT_FALSE(bar->isTextVisible());
  SetProgressFraction(bar, 0.5);
  QApplication::processEvents();
  const QImage image = Grab(bar);
  const int middle = bar->height() / 2;
  EXPECT_EQ(image.pixelColor(bar->width() / 4, middle), ZentuColor(palette::kProgress))
      << "the filled half";
  EXPECT_EQ(image.pixelColor(bar->width() * 3 / 4, middle), ZentuColor(palette::kProgressTrack))
      << "the track beyond it";
  for (const auto& [given, shown] :
       std::vector<std::pair<double, double>>{{-0.3, 0}, {0, 0}, {0.257, 0.257}, {1, 1}, {4, 1}}) {
    SetProgressFraction(bar, given);
    EXPECT_DOUBLE_EQ(ProgressFraction(bar), shown) << given;
  }
}

TEST(TextFieldTest, ColoursHeightAndACursorInTheCursorColour) {
  QGuiApplication::styleHints()->setCursorFlashTime(0);  // a steady cursor to read back
  TextFieldLook look;
  look.clear_button = true;
  auto* field = new ZentuTextField(QStringLiteral("例如 192.168.1.21"), look);
  auto* other = new ZentuTextField(QStringLiteral("六位数字"));
  auto window = Host(ZentuColumn({field, other}, 8), 320);
  EXPECT_GE(field->height(), 42);
  EXPECT_EQ(field->accessibleName(), QStringLiteral("例如 192.168.1.21"))
      << "the placeholder names the field unless the screen says otherwise";
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  field->setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(other->hasFocus());
  EXPECT_TRUE(Holds(Grab(other), other->rect(), palette::kFieldPlaceholder))
      << "the placeholder in its own colour";
  EXPECT_FALSE(Holds(Grab(other), other->rect(), palette::kFieldCursor)) << "no cursor unfocused";

  QTest::keyClicks(field, QStringLiteral("10.0.0.7"));
  QApplication::processEvents();
  const QRect cursor = field->DrawnCursor();
  ASSERT_FALSE(cursor.isEmpty()) << "a focused field shows its cursor";
  const QImage typed = Grab(field);
  EXPECT_EQ(typed.pixelColor(cursor.center()), ZentuColor(palette::kFieldCursor))
      << "the cursor is drawn in the accent colour, not the text colour";
  EXPECT_TRUE(Holds(typed, QRect(0, 0, cursor.left() - 2, field->height()), palette::kFieldText))
      << "the text keeps the text colour";

  auto clear_button = [field] {
    for (QToolButton* button : field->findChildren<QToolButton*>()) {
      if (button->isVisible()) return true;
    }
    return false;
  };
  EXPECT_TRUE(clear_button()) << "a clear button while editing a field with text";
  field->selectAll();
  QApplication::processEvents();
  EXPECT_TRUE(field->DrawnCursor().isEmpty()) << "a selection shows no cursor";
  other->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(clear_button()) << "none once editing ends";
  EXPECT_TRUE(field->DrawnCursor().isEmpty());
  QGuiApplication::styleHints()->setCursorFlashTime(1000);
}

TEST(CautionSurfaceTest, FillAndBorderOfTheNoticeRow) {
  QAbstractButton* row =
      PageRow(QStringLiteral("关于手机助手，先说清楚"), QString(), QStringLiteral("info.circle"),
              palette::kCaution, palette::kCaution, {});
  StyleCautionSurface(row);
  auto window = Host(row, 320);
  const QImage image = Grab(row);
  EXPECT_EQ(image.pixelColor(row->width() / 2, 3), ZentuColor(palette::kCautionFill));
  EXPECT_EQ(image.pixelColor(row->width() / 2, 0), ZentuColor(palette::kCautionBorder));
  EXPECT_TRUE(Holds(image, row->rect(), palette::kCaution)) << "title and icon in caution colour";
}

TEST(TabBarTest, BarColoursSelectedItemAndOneSignalPerChange) {
  ZentuTabBar bar;
  bar.AddTab(QStringLiteral("安装与调试"), QStringLiteral("tv"));
  bar.AddTab(QStringLiteral("管理 ZentuTV"), QStringLiteral("slider.horizontal.3"));
  bar.AddTab(QStringLiteral("帮助"), QStringLiteral("questionmark.circle"));
  bar.resize(390, bar.sizeHint().height());
  bar.show();
  QApplication::processEvents();
  EXPECT_EQ(bar.Current(), 0) << "the first tab starts selected";
  QSignalSpy changed(&bar, &ZentuTabBar::currentChanged);

  bar.Item(2)->click();
  bar.Item(2)->click();
  ASSERT_EQ(changed.count(), 1) << "a second tap on the selected item changes nothing";
  EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
  EXPECT_TRUE(bar.Item(2)->isChecked());
  EXPECT_FALSE(bar.Item(0)->isChecked());
  EXPECT_EQ(bar.Item(2)->font().weight(), QFont::DemiBold);
  EXPECT_EQ(bar.Item(0)->font().weight(), QFont::Medium);
  EXPECT_EQ(bar.Item(0)->font().pixelSize(), 11) << "fixed, whatever the text size";

  QApplication::processEvents();
  const QImage image = Grab(&bar);
  EXPECT_EQ(image.pixelColor(5, 0), ZentuColor(palette::kTabBarHairline));
  const QRect selected = bar.Item(2)->geometry();
  const QRect unselected = bar.Item(0)->geometry();
  EXPECT_TRUE(Holds(image, selected, palette::kTabItemSelected)) << "selected in the accent";
  EXPECT_FALSE(Holds(image, selected, palette::kTabItem));
  EXPECT_TRUE(Holds(image, unselected, palette::kTabItem)) << "unselected in secondary text";
  EXPECT_FALSE(Holds(image, unselected, palette::kTabItemSelected));
  // Off the items' glyphs, the bar's own background.
  EXPECT_EQ(image.pixelColor(2, bar.height() - 2), ZentuColor(palette::kTabBar));
}

}  // namespace
}  // namespace zentutv

namespace zentutv {
namespace {

// What the kit tells the accessibility layer, read through Qt's own interfaces (the AT-SPI
// test reads the same from outside the process).
TEST(AccessibilityTest, HeadingsDecorationsAndButtonsAsAScreenReaderMeetsThem) {
  QLabel* heading = Heading(QStringLiteral("帮助"), 34);
  QWidget* tile = ZentuSymbol(QStringLiteral("tv"), palette::kAccent);
  QLabel* title =
      ZentuText(QStringLiteral("连接"), palette::kPrimaryText, TextStyle::kBody, 17, QFont::Normal);
  QAbstractButton* button =
      ZentuButton(QStringLiteral("查看完整安装教程"), QStringLiteral("safari"), true, {});
  QWidget* row = ZentuRow({tile, title, button}, 8);
  auto window = Host(ZentuColumn({heading, row}, 8), 320);

  QAccessibleInterface* head = QAccessible::queryAccessibleInterface(heading);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->role(), QAccessible::Heading);
  EXPECT_EQ(head->text(QAccessible::Name), QStringLiteral("帮助"));

  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(row);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->childCount(), 2) << "the symbol tile is not among the row's children";
  EXPECT_EQ(group->child(0)->object(), title);
  EXPECT_EQ(group->indexOfChild(QAccessible::queryAccessibleInterface(button)), 1);

  QAccessibleInterface* press = QAccessible::queryAccessibleInterface(button);
  EXPECT_EQ(press->role(), QAccessible::Button);
  EXPECT_EQ(press->childCount(), 0) << "one element: its symbol and title are not read again";
  EXPECT_EQ(press->text(QAccessible::Name), QStringLiteral("查看完整安装教程"));
  int clicks = 0;
  QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
  press->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(clicks, 1);

  // A picture hidden in a screen's scrolling column (the install home's hero) is left out too.
  QWidget screen;
  QBoxLayout* column = ZentuScroll(&screen);
  auto* picture = new QWidget();
  HideFromAccessibility(picture);
  QLabel* caption = Note(QStringLiteral("说明"));
  column->addWidget(picture);
  column->addWidget(caption);
  QAccessibleInterface* scrolled = QAccessible::queryAccessibleInterface(caption->parentWidget());
  ASSERT_EQ(scrolled->childCount(), 1);
  EXPECT_EQ(scrolled->child(0)->object(), caption);
  button->setEnabled(false);
  EXPECT_TRUE(press->actionInterface()->actionNames().isEmpty())
      << "a disabled button offers nothing to press, as the toolkit's own do";
}

}  // namespace
}  // namespace zentutv

namespace zentutv {
namespace {

// Keyboard use as on a desktop: Tab walks buttons and rows in reading order and draws a ring
// around the focused one; Return presses it; a click focuses without a ring.
TEST(KeyboardTest, TabOrderRingsAndReturn) {
  std::vector<std::string> pressed;
  const auto record = [&](std::string what) {
    return [&pressed, what] { pressed.push_back(what); };
  };
  QAbstractButton* first =
      ZentuButton(QStringLiteral("开始安装"), QString(), true, record("first"));
  QAbstractButton* row = PageRow(QStringLiteral("默认桌面"), QString(), QStringLiteral("gearshape"),
                                 palette::kPrimaryText, palette::kSecondaryText, record("row"));
  QAbstractButton* last = PageButton(QStringLiteral("返回"), QString(), false, record("last"), 54);
  auto window = Host(ZentuColumn({first, row, last}, 12), 320);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const QColor ring = ZentuColor(palette::kPrimaryButtonTitle);
  const auto ring_on = [&](QAbstractButton* button) {
    return Grab(button).pixelColor(button->width() / 2, 3) == ring;
  };
  QTest::mouseClick(first, Qt::LeftButton);
  EXPECT_TRUE(first->hasFocus());
  EXPECT_FALSE(ring_on(first)) << "a click focuses without a ring";
  pressed.clear();

  std::vector<QWidget*> order;
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(order, (std::vector<QWidget*>{row, last, first})) << "reading order, then round";
  EXPECT_TRUE(ring_on(first)) << "the ring, in the title's colour, after Tab";
  EXPECT_FALSE(ring_on(row));

  QTest::keyClick(first, Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(row, Qt::Key_Enter);
  EXPECT_EQ(pressed, (std::vector<std::string>{"first", "row"}));
}

}  // namespace
}  // namespace zentutv

namespace zentutv {
namespace {

struct RestoreTextSize {
  ~RestoreTextSize() { TextSizePreference::Instance().Set(TextSizeCategory::kLarge); }
};

TEST(ZentuButtonTest, ItsSymbolFollowsTheTextSize) {
  RestoreTextSize restore;
  QAbstractButton* button =
      ZentuButton(QStringLiteral("开始安装"), QStringLiteral("arrow.right"), true, {});
  auto window = Host(button, 320);
  const auto symbol_height = [button] {
    for (QLabel* label : button->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) {
        return label->pixmap().height() / label->pixmap().devicePixelRatio();
      }
    }
    return 0.0;
  };
  const double standard = symbol_height();
  ASSERT_GT(standard, 0);
  TextSizePreference::Instance().Set(TextSizeCategory::kAccessibilityExtraExtraExtraLarge);
  QApplication::processEvents();
  EXPECT_GT(symbol_height(), standard * 2) << "the symbol grows with its title";
}

// The bar's menu (the TV page's "电视连接"): a title alone needs no symbol, the entries use the
// kit's font at the current text size, and a destructive entry is red in its text too.
TEST(BarMenuTest, TitledItemKitFontAndARedDestructiveEntry) {
  RestoreTextSize restore;
  TextSizePreference::Instance().Set(TextSizeCategory::kExtraExtraExtraLarge);
  NavigationStack stack;
  stack.resize(390, 600);
  auto* screen = new QWidget();
  PushAboveBlankRoot(stack, screen);
  RightItem item;
  item.title = QStringLiteral("电视连接");
  item.accessibleName = item.title;
  item.menu = {{QStringLiteral("刷新电视设置"), QStringLiteral("arrow.clockwise"), false, {}},
               {QStringLiteral("移除保存的链接"), QStringLiteral("trash"), true, {}}};
  stack.SetRightItem(screen, item);
  stack.show();
  QApplication::processEvents();
  QToolButton* button = stack.RightButton();
  ASSERT_TRUE(button->isVisible()) << "a title alone makes the item";
  EXPECT_EQ(button->text(), QStringLiteral("电视连接"));
  QMenu* menu = button->menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->font().pixelSize(), ScaledFont(TextStyle::kBody, 17, QFont::Normal).pixelSize());
  menu->adjustSize();
  const QImage image = Grab(menu);
  const QRect plain = menu->actionGeometry(menu->actions().at(0));
  const QRect destructive = menu->actionGeometry(menu->actions().at(1));
  // The text starts after the icon: look right of its first 40 points.
  const auto text_part = [](QRect r) { return r.adjusted(40, 0, 0, 0); };
  EXPECT_TRUE(Holds(image, text_part(destructive), palette::kDestructive)) << "red text";
  EXPECT_FALSE(Holds(image, text_part(plain), palette::kDestructive));
}

}  // namespace
}  // namespace zentutv
