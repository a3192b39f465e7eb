#include "app/kit/page_builders.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/kit/accessibility.h"
#include "app/kit/filled_button.h"
#include "app/kit/palette.h"
#include "app/kit/row_button.h"
#include "app/kit/symbols.h"
#include "app/kit/wrap_label.h"

namespace zentutv {

namespace {

QString ColorName(uint32_t rgb) {
  return ZentuColor(rgb).name();
}

QBoxLayout* Bare(QBoxLayout* layout, int spacing) {
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

void PassTaps(QWidget* child) {
  child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace

QLabel* ZentuText(const QString& text, uint32_t rgb, TextStyle style, double points,
                  QFont::Weight weight) {
  auto* label = new WrapLabel(text);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ColorName(rgb)));
  FollowTextSize(label, style, points, weight);
  return label;
}

QWidget* ZentuColumn(const std::vector<QWidget*>& views, int spacing) {
  auto* column = new KitContainer();
  QBoxLayout* layout = Bare(new QVBoxLayout(column), spacing);
  for (QWidget* view : views) layout->addWidget(view);
  return column;
}

QWidget* ZentuRow(const std::vector<QWidget*>& views, int spacing) {
  auto* row = new KitContainer();
  QBoxLayout* layout = Bare(new QHBoxLayout(row), spacing);
  for (QWidget* view : views) {
    const bool spacer = view->sizePolicy().horizontalStretch() > 0;
    layout->addWidget(view, spacer ? 1 : 0, Qt::AlignVCenter);
  }
  return row;
}

QWidget* ZentuSpacer() {
  auto* spacer = new QWidget();
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  policy.setHorizontalStretch(1);
  spacer->setSizePolicy(policy);
  return spacer;
}

QWidget* ZentuPanel(const std::vector<QWidget*>& views, int spacing) {
  auto* panel = new KitContainer();
  StylePageSurface(panel, palette::kPanelFill, palette::kPanelBorder, 22);
  QBoxLayout* layout = Bare(new QVBoxLayout(panel), spacing);
  layout->setContentsMargins(16, 16, 16, 16);
  for (QWidget* view : views) layout->addWidget(view);
  return panel;
}

QAbstractButton* ZentuButton(const QString& title, const QString& symbol, bool primary,
                             std::function<void()> action) {
  FilledButtonLook look;
  look.fill = primary ? palette::kPrimaryButtonFill : palette::kSecondaryButtonFill;
  look.title = primary ? palette::kPrimaryButtonTitle : palette::kSecondaryButtonTitle;
  look.corner_radius = kLargeCornerRadius;
  look.gap = 8;
  look.symbol_style = TextStyle::kHeadline;  // the symbol grows with the title
  look.minimum_height = 50;
  auto* button = new FilledButton(title, symbol, look);
  if (action) QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
  return button;
}

QWidget* ZentuSymbol(const QString& symbol, uint32_t tint) {
  auto* tile = new QLabel();
  tile->setFixedSize(46, 46);
  tile->setAlignment(Qt::AlignCenter);
  const QColor color = ZentuColor(tint);
  tile->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 12%); border-radius: 15px;")
                          .arg(color.red())
                          .arg(color.green())
                          .arg(color.blue()));
  tile->setPixmap(SymbolPixmap(symbol.toStdString(), color, 22));
  HideFromAccessibility(tile);
  return tile;
}

void StyleThinScrollBar(QScrollArea* scroll) {
  // A thin handle over the dark background, as a phone shows while scrolling.
  scroll->verticalScrollBar()->setStyleSheet(
      QStringLiteral("QScrollBar:vertical { background: transparent; width: 4px; margin: 2px; }"
                     " QScrollBar::handle:vertical { background: %1; border-radius: 2px;"
                     " min-height: 30px; }"
                     " QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                     " QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
          .arg(ColorName(palette::kSecondaryText)));
}

QBoxLayout* ZentuScrollWithInsets(QWidget* screen, QWidget* bottom_edge, int top, int leading,
                                  int bottom, int trailing) {
  auto* screen_layout = qobject_cast<QBoxLayout*>(screen->layout());
  if (screen_layout == nullptr) screen_layout = Bare(new QVBoxLayout(screen), 0);
  auto* scroll = new QScrollArea(screen);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  StyleThinScrollBar(scroll);
  auto* content = new KitContainer();
  // Its width is the viewport's whatever its texts ask for: content never scrolls sideways.
  content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QBoxLayout* outer = Bare(new QVBoxLayout(content), 0);
  outer->setContentsMargins(leading, top, trailing, bottom);
  auto* column = new KitContainer(content);
  QBoxLayout* layout = Bare(new QVBoxLayout(column), 17);
  outer->addWidget(column);
  outer->addStretch(1);
  scroll->setWidget(content);
  screen_layout->addWidget(scroll, 1);
  if (bottom_edge != nullptr) screen_layout->addWidget(bottom_edge);
  return layout;
}

QBoxLayout* ZentuScroll(QWidget* screen) {
  return ZentuScrollWithInsets(screen, nullptr, 14, 20, 26, 20);
}

QBoxLayout* ZentuScrollAbove(QWidget* screen, QWidget* bottom_edge) {
  return ZentuScrollWithInsets(screen, bottom_edge, 14, 20, 26, 20);
}

QLabel* Heading(const QString& text, double points) {
  QLabel* label = ZentuText(text, palette::kPrimaryText, TextStyle::kTitle1, points, QFont::Bold);
  MarkAsHeading(label);
  return label;
}

QWidget* Intro(const QString& title, const QString& text) {
  return ZentuColumn({Heading(title, 35), ZentuText(text, palette::kSecondaryText,
                                                    TextStyle::kSubheadline, 15, QFont::Normal)},
                     7);
}

QLabel* Note(const QString& text) {
  return ZentuText(text, palette::kSecondaryText, TextStyle::kFootnote, 14, QFont::Normal);
}

QAbstractButton* Action(const QString& title, const QString& symbol, bool primary,
                        std::function<void()> handler) {
  return ZentuButton(title, symbol, primary, std::move(handler));
}

QAbstractButton* PageButton(const QString& title, const QString& symbol, bool primary,
                            std::function<void()> handler, int minimum_height) {
  FilledButtonLook look;
  look.fill = primary ? palette::kPrimaryPageButtonFill : palette::kSecondaryPageButtonFill;
  look.title = primary ? palette::kPrimaryPageButtonTitle : palette::kPrimaryText;
  if (!primary) look.outline = palette::kSecondaryPageButtonOutline;
  look.corner_radius = 15;
  look.gap = 9;
  look.symbol_points = 20;
  look.minimum_height = minimum_height;
  look.title_style = TextStyle::kHeadline;
  look.title_points = 19;
  auto* button = new FilledButton(title, symbol, look);
  if (handler) QObject::connect(button, &QAbstractButton::clicked, button, std::move(handler));
  return button;
}

QLabel* PageIcon(const QString& symbol, uint32_t tint, int width, double points) {
  auto* icon = new QLabel();
  icon->setAlignment(Qt::AlignCenter);
  icon->setFixedWidth(width);
  icon->setPixmap(SymbolPixmap(symbol.toStdString(), ZentuColor(tint), points));
  HideFromAccessibility(icon);
  return icon;
}

QString PageRowAccessibleName(const QString& title, const QString& subtitle) {
  return subtitle.isEmpty() ? title : QStringLiteral("%1，%2").arg(title, subtitle);
}

QAbstractButton* PageRow(const QString& title, const QString& subtitle, const QString& symbol,
                         uint32_t title_rgb, uint32_t subtitle_rgb, std::function<void()> handler) {
  auto* row = new RowButton();
  row->SetRingColour(ZentuColor(title_rgb));
  row->setText(title);
  row->setAccessibleName(PageRowAccessibleName(title, subtitle));
  QBoxLayout* stack = Bare(new QHBoxLayout(row), 12);
  stack->setContentsMargins(15, 10, 15, 10);
  stack->addStrut((subtitle.isEmpty() ? 51 : 76) - 2 * 10);  // a strut counts inside margins
  QLabel* icon = PageIcon(symbol, title_rgb, 32, 24);
  auto* texts = new QWidget();
  QBoxLayout* column = Bare(new QVBoxLayout(texts), 3);
  QLabel* title_label = ZentuText(title, title_rgb, TextStyle::kBody, 18, QFont::DemiBold);
  title_label->setObjectName(QStringLiteral("pageRowTitle"));
  column->addWidget(title_label);
  if (!subtitle.isEmpty()) {
    QLabel* subtitle_label =
        ZentuText(subtitle, subtitle_rgb, TextStyle::kFootnote, 14, QFont::Normal);
    subtitle_label->setObjectName(QStringLiteral("pageRowSubtitle"));
    column->addWidget(subtitle_label);
  }
  QLabel* chevron = PageIcon(QStringLiteral("chevron.right"), title_rgb, 14, 13);
  for (QWidget* part : {static_cast<QWidget*>(icon), texts, static_cast<QWidget*>(chevron)}) {
    PassTaps(part);
  }
  stack->addWidget(icon, 0, Qt::AlignVCenter);
  stack->addWidget(texts, 1, Qt::AlignVCenter);
  stack->addWidget(chevron, 0, Qt::AlignVCenter);
  if (handler) QObject::connect(row, &QAbstractButton::clicked, row, std::move(handler));
  return row;
}

QWidget* PageDivider() {
  auto* divider = new QWidget();
  divider->setFixedHeight(1);
  divider->setAttribute(Qt::WA_StyledBackground);
  divider->setStyleSheet(QStringLiteral("background: %1;").arg(ColorName(palette::kDivider)));
  return divider;
}

void StylePageSurface(QWidget* view, uint32_t fill, std::optional<uint32_t> border,
                      int corner_radius) {
  if (view->objectName().isEmpty()) view->setObjectName(QStringLiteral("zentuSurface"));
  view->setAttribute(Qt::WA_StyledBackground);
  const QString border_rule = border
                                  ? QStringLiteral("border: 1px solid %1;").arg(ColorName(*border))
                                  : QStringLiteral("border: none;");
  view->setStyleSheet(QStringLiteral("#%1 { background: %2; %3 border-radius: %4px; }")
                          .arg(view->objectName(), ColorName(fill), border_rule)
                          .arg(corner_radius));
}

void StyleCautionSurface(QWidget* view, int corner_radius) {
  StylePageSurface(view, palette::kCautionFill, palette::kCautionBorder, corner_radius);
}

QLabel* DeviceGlyph(int size, double points) {
  QLabel* glyph = PageIcon(QStringLiteral("tv"), palette::kPrimaryText, size, points);
  glyph->setFixedSize(size, size);
  glyph->setObjectName(QStringLiteral("deviceGlyph"));
  StylePageSurface(glyph, palette::kGlyphTile, std::nullopt, static_cast<int>(size * 0.24 + 0.5));
  return glyph;
}

}  // namespace zentutv
