// The UI kit against real widgets rendered offscreen: colours and sizes are read back from
// the pixels Qt drew, not from the values the builders were given.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

#include "app/kit/alerts.h"
#include "app/kit/announce.h"
#include "app/kit/browser.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/page_builders.h"
#include "app/kit/palette.h"
#include "app/kit/paste_button.h"
#include "app/kit/segmented_control.h"
#include "app/kit/share.h"
#include "app/kit/symbols.h"
#include "app/kit/text_style.h"
#include "app/kit/zentu_screen.h"
#include "app/screens/install_notice.h"
#include "app/shell/visible_texts.h"

namespace zentutv {
namespace {

// Lays `view` out at `width` in a shown window and returns the window.
std::unique_ptr<QWidget> Host(QWidget* view, int width) {
  auto window = std::make_unique<QWidget>();
  ApplyScreenBackground(window.get(), palette::kScreenBackground);
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  layout->addStretch(1);
  window->resize(width, 900);
  window->show();
  QApplication::processEvents();
  return window;
}

QColor PixelAt(QWidget* view, QPoint point) {
  return view->grab().toImage().pixelColor(point * view->devicePixelRatioF());
}

// The preference back to standard after a test that changes it.
struct StandardTextSize {
  ~StandardTextSize() { TextSizePreference::Instance().Set(TextSizeCategory::kLarge); }
};

TEST(ZentuColorTest, SplitsTheNumberIntoOpaqueChannels) {
  struct Case {
    uint32_t rgb;
    int red, green, blue;
  };
  for (const Case& c :
       {Case{0x0B111B, 0x0B, 0x11, 0x1B}, Case{0x97C2FF, 0x97, 0xC2, 0xFF}, Case{0x000000, 0, 0, 0},
        Case{0xFFFFFF, 255, 255, 255}, Case{0xFF0001, 255, 0, 1}}) {
    const QColor color = ZentuColor(c.rgb);
    EXPECT_EQ(color.red(), c.red) << std::hex << c.rgb;
    EXPECT_EQ(color.green(), c.green) << std::hex << c.rgb;
    EXPECT_EQ(color.blue(), c.blue) << std::hex << c.rgb;
    EXPECT_EQ(color.alpha(), 255) << "palette colours are opaque";
    EXPECT_NEAR(color.redF(), c.red / 255.0, 1e-6);
  }
}

TEST(TextStyleTest, ScalesByThePublishedTable) {
  struct Case {
    TextStyle style;
    double points;
    TextSizeCategory category;
    double expected;
  };
  const Case cases[] = {
      {TextStyle::kBody, 17, TextSizeCategory::kLarge, 17},
      {TextStyle::kBody, 14, TextSizeCategory::kLarge, 14},  // the standard size keeps any size
      {TextStyle::kBody, 17, TextSizeCategory::kAccessibilityExtraExtraExtraLarge, 53},
      {TextStyle::kTitle1, 35, TextSizeCategory::kExtraSmall, 35.0 * 25 / 28},
      {TextStyle::kFootnote, 14, TextSizeCategory::kExtraSmall, 14.0 * 12 / 13},
      {TextStyle::kCaption1, 13, TextSizeCategory::kExtraExtraExtraLarge, 13.0 * 18 / 12},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ScaledPointSize(c.style, c.points, c.category), c.expected)
        << static_cast<int>(c.style) << " at " << static_cast<int>(c.category);
  }
  EXPECT_EQ(ParseTextSizeCategory("standard"), TextSizeCategory::kLarge);
  EXPECT_EQ(ParseTextSizeCategory("ax5"), TextSizeCategory::kAccessibilityExtraExtraExtraLarge);
  EXPECT_EQ(ParseTextSizeCategory("huge"), std::nullopt);
  EXPECT_EQ(CategoryForDesktopScale(1.0), TextSizeCategory::kLarge);
  EXPECT_EQ(CategoryForDesktopScale(3.2), TextSizeCategory::kAccessibilityExtraExtraExtraLarge);
}

TEST(PageRowTest, SubtitleDecidesLabelHeightAndAccessibleName) {
  struct Case {
    QString subtitle;
    bool has_subtitle_label;
    int height;
    QString name;
  };
  const Case cases[] = {
      {QString(), false, 51, QStringLiteral("卸载")},
      {QStringLiteral("恢复原桌面"), true, 76, QStringLiteral("卸载，恢复原桌面")},
  };
  for (const Case& c : cases) {
    bool tapped = false;
    QAbstractButton* row =
        PageRow(QStringLiteral("卸载"), c.subtitle, QStringLiteral("trash"), palette::kPrimaryText,
                palette::kSecondaryText, [&] { tapped = true; });
    auto window = Host(row, 390);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("pageRowSubtitle")) != nullptr,
              c.has_subtitle_label);
    EXPECT_EQ(row->height(), c.height) << "standard text size: the minimum height holds";
    EXPECT_EQ(row->accessibleName(), c.name);
    // A tap on the title label lands on the row, not on the label.
    row->click();
    EXPECT_TRUE(tapped);
    // A screen reader meets one button, named by title and subtitle, with nothing inside.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->text(QAccessible::Name), c.name);
    EXPECT_EQ(element->childCount(), 0) << "the labels are not read a second time";
    tapped = false;
    ASSERT_NE(element->actionInterface(), nullptr);
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(tapped) << "pressing the element taps the row";
  }
}

// At the largest size a row keeps to the width it is given and grows to its wrapped texts,
// where a button's own policy would hold it at its one-line width and push its column wider.
TEST(PageRowTest, AtTheLargestSizeARowWrapsInsteadOfWideningItsColumn) {
  StandardTextSize restore;
  TextSizePreference::Instance().Set(TextSizeCategory::kAccessibilityExtraExtraExtraLarge);
  QAbstractButton* row =
      PageRow(QStringLiteral("默认桌面"), QStringLiteral("设为系统默认桌面"),
              QStringLiteral("gearshape"), palette::kPrimaryText, palette::kSecondaryText, {});
  auto window = Host(row, 320);
  EXPECT_LE(row->minimumSizeHint().width(), 320);
  EXPECT_LE(row->width(), 320);
  auto* subtitle = row->findChild<QLabel*>(QStringLiteral("pageRowSubtitle"));
  ASSERT_NE(subtitle, nullptr);
  EXPECT_GE(subtitle->height(), subtitle->heightForWidth(subtitle->width()))
      << "the wrapped subtitle has all its lines";
  EXPECT_GT(row->height(), 76) << "the row grew past its minimum";
}

TEST(SegmentedControlTest, AtTheLargestSizeTitlesWrapInsteadOfWideningTheColumn) {
  StandardTextSize restore;
  auto* control = new SegmentedControl(
      {QStringLiteral("仅安装"), QStringLiteral("设为默认桌面"), QStringLiteral("开启守护")});
  auto window = Host(control, 320);
  const int standard_height = control->height();
  TextSizePreference::Instance().Set(TextSizeCategory::kAccessibilityExtraExtraExtraLarge);
  QApplication::processEvents();
  window->layout()->activate();
  EXPECT_LE(control->minimumSizeHint().width(), 320) << "it never asks for more than the column";
  EXPECT_LE(control->width(), 320);
  EXPECT_GT(control->height(), 2 * standard_height) << "wrapped titles make it taller";
  for (int i = 0; i < 3; ++i) {
    QAbstractButton* segment = control->Segment(i);
    EXPECT_GE(segment->height(), segment->heightForWidth(segment->width()))
        << segment->text().toStdString() << " has all its lines";
  }
  control->Segment(2)->click();
  EXPECT_EQ(control->SelectedIndex(), 2) << "a tap still selects";
}

TEST(FillTest, BuildersPaintTheirFillsAndKeepMinimumHeights) {
  struct Case {
    const char* what;
    QWidget* view;
    uint32_t fill;
    int minimum_height;
  };
  const Case cases[] = {
      {"primary ZentuButton", ZentuButton(QStringLiteral("开始安装"), QString(), true, {}),
       palette::kPrimaryButtonFill, 50},
      {"secondary ZentuButton",
       ZentuButton(QStringLiteral("稍后"), QStringLiteral("arrow.right"), false, {}),
       palette::kSecondaryButtonFill, 50},
      {"primary PageButton", PageButton(QStringLiteral("继续"), QString(), true, {}, 58),
       palette::kPrimaryPageButtonFill, 58},
      {"secondary PageButton",
       PageButton(QStringLiteral("返回"), QStringLiteral("house"), false, {}, 54),
       palette::kSecondaryPageButtonFill, 54},
      {"ZentuPanel", ZentuPanel({new QWidget()}, 0), palette::kPanelFill, 0},
  };
  for (const Case& c : cases) {
    auto window = Host(c.view, 300);
    const QWidget* view = c.view;
    EXPECT_GE(view->height(), c.minimum_height) << c.what;
    // Left of any content, vertically centred: inside the rounded fill, off the corners.
    EXPECT_EQ(PixelAt(c.view, QPoint(8, view->height() / 2)), ZentuColor(c.fill)) << c.what;
    // Outside the rounded corner the screen shows through.
    EXPECT_NE(PixelAt(c.view, QPoint(0, 0)), ZentuColor(c.fill)) << c.what << ": corner";
  }
  QAbstractButton* outlined = PageButton(QStringLiteral("返回"), QString(), false, {}, 50);
  auto window = Host(outlined, 300);
  const QColor edge = PixelAt(outlined, QPoint(150, 0));
  EXPECT_GT(edge.lightness(), 150) << "the secondary page button's light outline";

  QAbstractButton* faded = ZentuButton(QStringLiteral("卸载"), QString(), true, {});
  auto faded_window = Host(faded, 300);
  faded->setEnabled(false);
  const QColor dim = PixelAt(faded, QPoint(8, faded->height() / 2));
  EXPECT_NE(dim, ZentuColor(palette::kPrimaryButtonFill))
      << "a disabled button is drawn faded into what lies behind it";
  faded->setEnabled(true);
  EXPECT_EQ(PixelAt(faded, QPoint(8, faded->height() / 2)), ZentuColor(palette::kPrimaryButtonFill))
      << "and whole again once enabled";
}

TEST(TextSizeTest, AtTheLargestSizeLabelsWrapAndButtonsGrowLive) {
  StandardTextSize restore;
  QLabel* note = Note(QStringLiteral("电视重新开启无线调试后，连接端口可能会变化。"));
  QAbstractButton* button = ZentuButton(QStringLiteral("查看完整安装教程"), QString(), true, {});
  QWidget* column = ZentuColumn({note, button}, 10);
  auto window = Host(column, 320);
  const int note_before = note->height();
  const int button_before = button->height();
  EXPECT_GE(button_before, 50) << "the minimum height";
  EXPECT_LT(button_before, 60) << "standard size: one line of title";

  TextSizePreference::Instance().Set(TextSizeCategory::kAccessibilityExtraExtraExtraLarge);
  QApplication::processEvents();
  window->layout()->activate();
  QApplication::processEvents();
  EXPECT_GT(note->height(), note_before * 2) << "the note wraps onto more lines";
  EXPECT_GT(button->height(), 50 + 40) << "the button grows well past its minimum";
  EXPECT_LE(button->width(), 320) << "and never grows sideways out of its column";
}

TEST(TextSizeTest, AtTheLargestSizeTheScrollContentKeepsToTheVisibleWidth) {
  StandardTextSize restore;
  TextSizePreference::Instance().Set(TextSizeCategory::kAccessibilityExtraExtraExtraLarge);
  QWidget screen;
  QBoxLayout* column = ZentuScroll(&screen);
  // A word that cannot wrap asks for more than the screen is wide.
  column->addWidget(ZentuPanel({Heading(QStringLiteral("ZentuTVZentuTV"), 35)}, 0));
  screen.resize(320, 600);
  screen.show();
  QApplication::processEvents();
  const QWidget* panel = column->itemAt(0)->widget();
  const QWidget* visible = screen.findChild<QScrollArea*>()->viewport();
  const QRect shown(panel->mapTo(visible, QPoint()), panel->size());
  EXPECT_EQ(shown.left(), 20);
  EXPECT_EQ(shown.right(), visible->width() - 20 - 1) << "no sideways scrolling: the insets hold";

  // The word breaks inside itself: two lines, the second one drawn, nothing past the panel.
  const QLabel* heading = panel->findChild<QLabel*>();
  ASSERT_NE(heading, nullptr);
  EXPECT_LE(heading->mapTo(panel, QPoint(heading->width(), 0)).x(), panel->width());
  EXPECT_GE(heading->height(), 2 * QFontMetrics(heading->font()).height());
  const QImage drawn = const_cast<QLabel*>(heading)->grab().toImage();
  const QColor background = drawn.pixelColor(0, 0);
  bool lower_half_inked = false;
  for (int y = drawn.height() / 2; y < drawn.height() && !lower_half_inked; ++y) {
    for (int x = 0; x < drawn.width() && !lower_half_inked; ++x) {
      lower_half_inked = drawn.pixelColor(x, y) != background;
    }
  }
  EXPECT_TRUE(lower_half_inked) << "the rest of the word is on the second line";
}

// Every symbol name the Manage and install screens use, as the screens spell them.
const char* const kScreenSymbols[] = {"arrow.clockwise",
                                      "arrow.counterclockwise",
                                      "arrow.down.to.line",
                                      "arrow.left",
                                      "arrow.right",
                                      "arrow.up.right.square",
                                      "checkmark.circle.fill",
                                      "chevron.left.forwardslash.chevron.right",
                                      "chevron.right",
                                      "circle",
                                      "circle.fill",
                                      "ellipsis",
                                      "ellipsis.circle",
                                      "exclamationmark.shield",
                                      "folder",
                                      "gearshape",
                                      "heart",
                                      "house",
                                      "info.circle",
                                      "key.horizontal",
                                      "link",
                                      "magnifyingglass",
                                      "network",
                                      "pencil",
                                      "qrcode.viewfinder",
                                      "questionmark.circle",
                                      "rectangle.portrait.and.arrow.right",
                                      "safari",
                                      "shield",
                                      "shield.lefthalf.filled",
                                      "shield.slash",
                                      "slider.horizontal.3",
                                      "square.and.arrow.up",
                                      "trash",
                                      "tv",
                                      "tv.fill",
                                      "wifi.exclamationmark"};

TEST(SymbolTest, EveryScreenSymbolIsAGlyphOfTheIconFont) {
  const QRawFont font = QRawFont::fromFont(SymbolFont(24));
  ASSERT_TRUE(font.isValid());
  ASSERT_EQ(font.familyName(), QStringLiteral("Material Icons"));
  for (const char* name : kScreenSymbols) {
    const std::optional<char32_t> codepoint = SymbolCodepoint(name);
    ASSERT_TRUE(codepoint.has_value()) << name << " has no entry";
    EXPECT_TRUE(font.supportsCharacter(static_cast<uint>(*codepoint))) << name;
  }
  for (const SymbolGlyph& symbol : SymbolTable()) {
    EXPECT_TRUE(font.supportsCharacter(static_cast<uint>(symbol.codepoint))) << symbol.name;
    // The glyph draws something: a missing glyph would leave the pixmap transparent.
    const QImage drawn = SymbolPixmap(symbol.name, Qt::white, 24).toImage();
    int opaque = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) opaque += drawn.pixelColor(x, y).alpha() > 128;
    }
    EXPECT_GT(opaque, 10) << symbol.name;
  }
  EXPECT_EQ(SymbolCodepoint("no.such.symbol"), std::nullopt);
  EXPECT_TRUE(SymbolPixmap("no.such.symbol", Qt::white, 24).isNull());
}

TEST(NavigationStackTest, BarBackArrowAndRightMenu) {
  NavigationStack stack;
  stack.resize(390, 844);
  auto* root = new ZentuScreen();
  stack.Push(root, false);
  stack.show();
  QApplication::processEvents();
  EXPECT_FALSE(stack.BarVisible()) << "install-side roots hide the bar";

  auto* pushed = new QWidget();
  pushed->setWindowTitle(QStringLiteral("打赏"));
  stack.Push(pushed, true);
  EXPECT_TRUE(stack.LastTransitionAnimated());
  EXPECT_TRUE(stack.BarVisible());
  EXPECT_EQ(stack.BarTitle(), QStringLiteral("打赏"));
  EXPECT_TRUE(stack.BackButton()->isVisible());
  EXPECT_TRUE(stack.BackButton()->text().isEmpty()) << "a bare arrow, no title";

  int removed = 0;
  stack.SetRightItem(
      pushed, {QStringLiteral("ellipsis.circle"),
               QStringLiteral("更多"),
               {},
               {{QStringLiteral("移除链接"), QStringLiteral("trash"), true, [&] { ++removed; }}},
               QString()});
  ASSERT_TRUE(stack.RightButton()->isVisible());
  EXPECT_TRUE(stack.RightButton()->text().isEmpty()) << "the symbol alone, without a title";
  ASSERT_NE(stack.RightButton()->menu(), nullptr);
  stack.RightButton()->menu()->actions().at(0)->trigger();
  EXPECT_EQ(removed, 1);

  QPointer<QWidget> watched = pushed;
  stack.BackButton()->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(stack.Depth(), 1);
  EXPECT_EQ(stack.Top(), root);
  EXPECT_TRUE(watched.isNull()) << "a popped screen is deleted";
  EXPECT_FALSE(stack.Pop(false)) << "the root stays";

  NavigationStack manage;
  manage.Push(new QWidget(), false);
  EXPECT_TRUE(manage.BarVisible()) << "other roots keep the bar";
}

// Two right items stand rightmost first; each keeps its own enabled state and the title view
// replaces the title only while its screen is on top.
TEST(NavigationStackTest, TwoRightItemsAndATitleViewFollowTheirScreen) {
  NavigationStack stack;
  stack.resize(390, 844);
  stack.Push(new QWidget(), false);
  auto* screen = new QWidget();
  screen->setWindowTitle(QStringLiteral("plain"));
  stack.Push(screen, false);
  stack.show();
  int refreshed = 0;
  RightItem more{QStringLiteral("ellipsis"),
                 QStringLiteral("更多"),
                 {},
                 {{QStringLiteral("电视信息"), QStringLiteral("tv"), false, [] {}}},
                 QString()};
  RightItem refresh{QStringLiteral("arrow.clockwise"),
                    QStringLiteral("刷新状态"),
                    [&] { ++refreshed; },
                    {},
                    QString()};
  stack.SetRightItems(screen, {more, refresh});
  auto* title = new QLabel(QStringLiteral("这台电视"));
  stack.SetTitleView(screen, title);
  QApplication::processEvents();

  EXPECT_EQ(stack.RightButton(0)->accessibleName(), QStringLiteral("更多"));
  EXPECT_NE(stack.RightButton(0)->menu(), nullptr);
  EXPECT_EQ(stack.RightButton(1)->accessibleName(), QStringLiteral("刷新状态"));
  EXPECT_LT(stack.RightButton(1)->geometry().right(), stack.RightButton(0)->geometry().left())
      << "the second item stands left of the first";
  stack.RightButton(1)->click();
  EXPECT_EQ(refreshed, 1);
  stack.SetRightItemEnabled(screen, 1, false);
  EXPECT_FALSE(stack.RightButton(1)->isEnabled());
  EXPECT_TRUE(stack.RightButton(0)->isEnabled());
  EXPECT_TRUE(title->isVisible());
  EXPECT_THAT(VisibleTexts(&stack), testing::Contains(QStringLiteral("这台电视")));
  EXPECT_THAT(VisibleTexts(&stack), testing::Not(testing::Contains(QStringLiteral("plain"))));

  auto* above = new QWidget();
  above->setWindowTitle(QStringLiteral("above"));
  stack.Push(above, false);
  EXPECT_FALSE(title->isVisible()) << "another screen's bar shows its own title";
  EXPECT_FALSE(stack.RightButton(0)->isVisible());
  EXPECT_FALSE(stack.RightButton(1)->isVisible());
  EXPECT_EQ(stack.BarTitle(), QStringLiteral("above"));
  stack.Pop(false);
  EXPECT_TRUE(title->isVisible());
  EXPECT_FALSE(stack.RightButton(1)->isEnabled()) << "the disabled item stays disabled";

  QPointer<QLabel> watched = title;
  stack.Pop(false);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull()) << "the title view goes with its screen";
}

TEST(NavigationStackTest, ATitledRightItemShowsItsTitleAndADarkMenu) {
  NavigationStack stack;
  auto* screen = new QWidget();
  stack.Push(screen, false);
  stack.SetRightItem(
      screen, {QStringLiteral("ellipsis.circle"),
               QStringLiteral("电视连接"),
               {},
               {{QStringLiteral("刷新电视设置"), QStringLiteral("arrow.clockwise"), false, [] {}}},
               QStringLiteral("电视连接")});
  stack.show();
  EXPECT_EQ(stack.RightButton()->text(), QStringLiteral("电视连接")) << "the title, shown";
  EXPECT_THAT(VisibleTexts(&stack), testing::Contains(QStringLiteral("电视连接")));
  QMenu* menu = stack.RightButton()->menu();
  ASSERT_NE(menu, nullptr);
  menu->popup(QPoint(0, 0));
  QApplication::processEvents();
  const QImage drawn = menu->grab().toImage();
  menu->hide();
  EXPECT_LT(drawn.pixelColor(drawn.width() - 4, drawn.height() / 2).lightness(), 60)
      << "the menu's background follows the dark palette, whatever the desktop's theme";
  int light = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) light += drawn.pixelColor(x, y).lightness() > 200;
  }
  EXPECT_GT(light, 20) << "its light title and symbol show on it";
}

TEST(AlertTest, PresentingReturnsAtOnceAndPressingRunsTheHandlerAfterClosing) {
  QWidget window;
  window.resize(390, 844);
  window.show();
  std::vector<QString> order;
  AlertView* alert = PresentAlert(
      &window, {QStringLiteral("绑定这台电视？"),
                QStringLiteral("192.168.77.2"),
                {{QStringLiteral("取消"), AlertActionStyle::kCancel, {}},
                 {QStringLiteral("绑定"), AlertActionStyle::kDefault, [&] {
                    order.push_back(PresentedAlert(&window) ? QStringLiteral("open")
                                                            : QStringLiteral("closed"));
                  }}}});
  EXPECT_EQ(PresentedAlert(&window), alert);
  EXPECT_EQ(alert->Presentation(), AlertView::Kind::kAlert);
  EXPECT_EQ(alert->ActionTitles(), QStringList({QStringLiteral("绑定"), QStringLiteral("取消")}))
      << "cancel stands last";
  EXPECT_EQ(alert->geometry(), window.rect()) << "the alert covers the window";
  EXPECT_TRUE(alert->Press(QStringLiteral("绑定")));
  EXPECT_TRUE(order.empty()) << "the handler never runs inside the tap";
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(order, std::vector<QString>{QStringLiteral("closed")});
  EXPECT_EQ(PresentedAlert(&window), nullptr);

  AlertView* sheet =
      PresentActionSheet(&window, {QString(), QString(), {{QStringLiteral("打开一次"), {}, {}}}});
  EXPECT_EQ(sheet->Presentation(), AlertView::Kind::kActionSheet);
  EXPECT_FALSE(sheet->Press(QStringLiteral("不存在")));
  EXPECT_TRUE(sheet->Press(QStringLiteral("打开一次")));
  EXPECT_FALSE(sheet->Press(QStringLiteral("打开一次"))) << "an alert answers once";
}

TEST(AlertTest, EscapeCancelsReturnRunsTheDefaultAndTabStaysInside) {
  QWidget window;
  window.resize(390, 844);
  QAbstractButton* behind = ZentuButton(QStringLiteral("背后"), QString(), true, {});
  behind->setParent(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  behind->setFocus();
  std::vector<std::string> ran;
  const auto present = [&](std::vector<AlertAction> actions) {
    return PresentAlert(&window, {QStringLiteral("标题"), QStringLiteral("说明"), actions});
  };
  const auto record = [&](std::string what) { return [&ran, what] { ran.push_back(what); }; };
  const auto settle = [] {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };

  AlertView* alert =
      present({{QStringLiteral("取消"), AlertActionStyle::kCancel, record("cancel")},
               {QStringLiteral("绑定"), AlertActionStyle::kDefault, record("bind")}});
  EXPECT_TRUE(alert->ActionButton(QStringLiteral("绑定"))->hasFocus()) << "focus on the default";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(alert->ActionButton(QStringLiteral("取消"))->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(alert->ActionButton(QStringLiteral("绑定"))->hasFocus())
      << "Tab goes round the actions, never to the screen behind";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
  EXPECT_TRUE(behind->hasFocus()) << "focus goes back where it was";

  ran.clear();
  present({{QStringLiteral("取消"), AlertActionStyle::kCancel, record("cancel")},
           {QStringLiteral("绑定"), AlertActionStyle::kDefault, record("bind")}});
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  settle();
  EXPECT_EQ(ran, std::vector<std::string>{"bind"});

  ran.clear();
  present({{QStringLiteral("知道了"), AlertActionStyle::kDefault, record("ok")}});
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  settle();
  EXPECT_TRUE(ran.empty()) << "without a cancel action Escape only closes";
  EXPECT_EQ(PresentedAlert(&window), nullptr);
}

const char* TextSizeName(TextSizeCategory size) {
  switch (size) {
    case TextSizeCategory::kLarge:
      return "standard";
    case TextSizeCategory::kAccessibilityMedium:
      return "ax1";
    case TextSizeCategory::kAccessibilityExtraExtraExtraLarge:
      return "ax5";
    default:
      return "other";
  }
}

// With ZENTUTV_SHOTS_DIR set, `window` as PNGs with `scroll` at its top and at its end.
void SaveScrolledShots(QWidget* window, QScrollArea* scroll, const std::string& name) {
  const QString folder = qEnvironmentVariable("ZENTUTV_SHOTS_DIR");
  if (folder.isEmpty()) return;
  QScrollBar* bar = scroll->verticalScrollBar();
  bar->setValue(bar->minimum());
  QApplication::processEvents();
  window->grab().save(folder + QStringLiteral("/%1-top.png").arg(QString::fromStdString(name)));
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  window->grab().save(folder + QStringLiteral("/%1-end.png").arg(QString::fromStdString(name)));
}

// At every text size and both window sizes the notice's texts are whole inside their scroll
// area, both actions are whole, and the card keeps inside the window.
TEST(AlertTest, TheNoticeNeverCutsItsTextOrActions) {
  StandardTextSize restore;
  for (TextSizeCategory size : {TextSizeCategory::kLarge, TextSizeCategory::kAccessibilityMedium,
                                TextSizeCategory::kAccessibilityExtraExtraExtraLarge}) {
    for (const QSize& window_size : {QSize(390, 844), QSize(320, 568)}) {
      TextSizePreference::Instance().Set(size);
      QWidget window;
      window.resize(window_size);
      window.show();
      AlertView* notice = PresentInstallNotice(&window);
      QApplication::processEvents();
      const std::string where = std::string(TextSizeName(size)) + "-" +
                                std::to_string(window_size.width()) + "x" +
                                std::to_string(window_size.height());
      EXPECT_TRUE(window.rect().contains(notice->Card()->geometry())) << where;
      const QWidget* texts = notice->TextArea()->widget();
      if (texts->height() > notice->TextArea()->viewport()->height()) {
        EXPECT_TRUE(notice->TextArea()->verticalScrollBar()->isVisible())
            << where << ": a scroll bar says the message goes on";
      }
      EXPECT_GE(texts->height(), texts->heightForWidth(texts->width()))
          << where << ": the texts lie whole in the scroll area, reachable by scrolling";
      for (const QLabel* label : texts->findChildren<QLabel*>()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << where;
      }
      for (const QString& title : notice->ActionTitles()) {
        const QAbstractButton* action = notice->ActionButton(title);
        const QRect on_card(action->mapTo(notice->Card(), QPoint(0, 0)), action->size());
        EXPECT_TRUE(notice->Card()->rect().contains(on_card))
            << where << " " << title.toStdString();
        EXPECT_GE(action->height(), action->heightForWidth(action->width())) << where;
      }
      if (size == TextSizeCategory::kAccessibilityExtraExtraExtraLarge) {
        EXPECT_EQ(notice->Card()->width(), window_size.width() - 32)
            << "the card widens to the window less its margins";
      }
      SaveScrolledShots(&window, notice->TextArea(), "notice-" + where);
    }
  }
}

TEST(InstallNoticeTest, ThreeParagraphsAndTheGuideAction) {
  std::vector<QUrl> opened;
  const BrowserFunction previous = SetBrowserFunction([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  QWidget window;
  window.resize(390, 844);
  window.show();
  AlertView* notice = PresentInstallNotice(&window);
  QApplication::processEvents();
  for (const QLabel* label : notice->findChildren<QLabel*>()) {
    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
        << "every wrapped line shows: " << label->text().left(12).toStdString();
  }
  EXPECT_EQ(notice->Title(), QStringLiteral("关于手机助手，先说清楚"));
  EXPECT_EQ(notice->Message().split(QStringLiteral("\n\n")).size(), 3);
  EXPECT_EQ(notice->ActionTitles(),
            QStringList({QStringLiteral("官网安装指南"), QStringLiteral("知道了")}));
  notice->Press(QStringLiteral("官网安装指南"));
  QApplication::processEvents();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), QStringLiteral("https://zentutv.app/assistant/"));
  SetBrowserFunction(previous);
}

TEST(AnnounceTest, TellsTheObserverAndKeepsTheTextOnTheWindow) {
  QWidget window;
  window.show();
  QStringList heard;
  const AnnouncementObserver previous =
      SetAnnouncementObserver([&](const QString& text) { heard << text; });
  Announce(&window, QStringLiteral("这个链接无法打开电视设置。"));
  Announce(nullptr, QStringLiteral("无处可说"));
  SetAnnouncementObserver(previous);
  EXPECT_EQ(heard, QStringList{QStringLiteral("这个链接无法打开电视设置。")});
  // The Alert event points at this label; a screen reader reads its name.
  const auto* carrier = window.findChild<QLabel*>(QStringLiteral("zentuAnnouncer"));
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(carrier->accessibleName(), QStringLiteral("这个链接无法打开电视设置。"));
}

TEST(PasteButtonTest, InsertsClipboardTextAsAnEdit) {
  QLineEdit field;
  field.setText(QStringLiteral("http://"));
  int edits = 0;
  QObject::connect(&field, &QLineEdit::textEdited, [&] { ++edits; });
  QAbstractButton* paste =
      PasteButton(&field, {palette::kManageSecondaryFill, palette::kManageSecondaryTitle, 46,
                           QStringLiteral("粘贴设置链接"), std::nullopt, std::nullopt});
  auto window = Host(paste, 100);
  EXPECT_EQ(paste->size(), QSize(46, 46));
  EXPECT_EQ(paste->accessibleName(), QStringLiteral("粘贴设置链接"));
  QGuiApplication::clipboard()->setText(
      QStringLiteral("电视上显示 http://192.168.77.2:8080/k/ 请打开"));
  paste->click();
  EXPECT_EQ(field.text(), QStringLiteral("http://电视上显示 http://192.168.77.2:8080/k/ 请打开"));
  EXPECT_EQ(edits, 1) << "a paste counts as the user's edit";
  QGuiApplication::clipboard()->clear();
  paste->click();
  EXPECT_EQ(edits, 1) << "an empty clipboard changes nothing";
}

TEST(ShareTest, CopiesToTheChosenPlaceOrDoesNothing) {
  QTemporaryDir folder;
  const QString source = folder.filePath(QStringLiteral("donate-alipay.png"));
  {
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("picture bytes");
  }
  QString suggested;
  QString answer = folder.filePath(QStringLiteral("saved.png"));
  const SaveLocationChooser previous = SetSaveLocationChooser([&](QWidget*, const QString& s) {
    suggested = s;
    return answer;
  });
  EXPECT_TRUE(ShareFile(nullptr, source));
  EXPECT_TRUE(suggested.startsWith(PicturesFolder())) << suggested.toStdString();
  EXPECT_TRUE(suggested.endsWith(QStringLiteral("donate-alipay.png")));
  QFile saved(answer);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("picture bytes"));

  answer.clear();  // the user cancels
  EXPECT_FALSE(ShareFile(nullptr, source));
  suggested.clear();
  EXPECT_FALSE(ShareFile(nullptr, folder.filePath(QStringLiteral("missing.png"))));
  EXPECT_TRUE(suggested.isEmpty()) << "no dialog for a missing file";
  SetSaveLocationChooser(previous);
}

TEST(PluginFolderTest, OnlyTheCertificateBackendLoadsAndNoOpenSSL) {
  // The test main set the project's folder before the application, as the assistant does.
  EXPECT_EQ(QSslSocket::availableBackends(), QStringList({QStringLiteral("cert-only")}));
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  EXPECT_THAT(text.str(), testing::Not(testing::HasSubstr("libssl.so.3")));
  EXPECT_THAT(text.str(), testing::Not(testing::HasSubstr("libcrypto.so.3")));
  EXPECT_EQ(qgetenv("QT_MEDIA_BACKEND"), QByteArray("gstreamer"));
}

}  // namespace
}  // namespace zentutv
