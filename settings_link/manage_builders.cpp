#include "settings_link/manage_builders.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include "app/kit/accessibility.h"
#include "app/kit/filled_button.h"
#include "app/kit/page_builders.h"
#include "app/kit/qt_text.h"
#include "app/kit/symbols.h"
#include "app/kit/wrap_label.h"
#include "settings_link/manage_rules.h"

namespace zentutv::manage {
namespace {

QString Hex(uint32_t rgb) {
  return ZentuColor(rgb).name(QColor::HexRgb);
}

constexpr uint32_t kCardFill = palette::kPanelFill;
constexpr uint32_t kCardBorder = palette::kManageCardBorder;
constexpr uint32_t kPrimaryFill = palette::kManagePrimaryFill;
constexpr uint32_t kPrimaryTitle = palette::kManagePrimaryTitle;
constexpr uint32_t kHeroBorder = palette::kManageHeroBorder;
constexpr uint32_t kHeroGlyph = palette::kManageHeroGlyph;
constexpr uint32_t kHeroTile = palette::kManageHeroGlyphTile;
constexpr uint32_t kHeroCaptionColour = palette::kManageHeroLabel;

}  // namespace

QWidget* Stack(Axis axis, const std::vector<QWidget*>& views, int spacing) {
  auto* stack = new KitContainer;
  QBoxLayout* layout = axis == Axis::kHorizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(stack))
                                                 : new QVBoxLayout(stack);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* view : views) {
    if (axis == Axis::kHorizontal) {
      layout->addWidget(view, 0, Qt::AlignVCenter);
    } else {
      layout->addWidget(view);
    }
  }
  return stack;
}

QLabel* Label(std::string_view text, TextStyle style, uint32_t colour, double points,
              QFont::Weight weight) {
  auto* label = new WrapLabel(QtText(text));
  FollowTextSize(label, style, points, weight);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Hex(colour)));
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

void Pin(QWidget* view, QWidget* container, int inset) {
  auto* layout = qobject_cast<QBoxLayout*>(container->layout());
  if (layout == nullptr) layout = new QVBoxLayout(container);
  layout->setContentsMargins(inset, inset, inset, inset);
  layout->addWidget(view);
}

QLabel* Heading(std::string_view text, double points) {
  QLabel* label = Label(text, TextStyle::kTitle2, color::kHeading, points, QFont::DemiBold);
  MarkAsHeading(label);
  return label;
}

QWidget* Glyph(std::string_view symbol, uint32_t symbol_colour, uint32_t tile_colour, int size) {
  auto* tile = new QLabel;
  tile->setFixedSize(size, size);
  tile->setAlignment(Qt::AlignCenter);
  tile->setPixmap(SymbolPixmap(symbol, ZentuColor(symbol_colour), size * 0.45));
  tile->setStyleSheet(
      QStringLiteral("background: %1; border-radius: %2px;").arg(Hex(tile_colour)).arg(size / 3.6));
  HideFromAccessibility(tile);
  return tile;
}

QWidget* Card(const std::vector<QWidget*>& views, int spacing) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("manageCard"));
  card->setStyleSheet(
      QStringLiteral("#manageCard { background: %1; border: 1px solid %2; border-radius: 23px; }")
          .arg(Hex(kCardFill), Hex(kCardBorder)));
  Pin(Stack(Axis::kVertical, views, spacing), card, 17);
  return card;
}

QAbstractButton* Button(std::string_view title, std::optional<std::string_view> symbol,
                        bool primary, std::function<void()> action) {
  FilledButtonLook look;
  look.fill = primary ? kPrimaryFill : color::kSecondaryFill;
  look.title = primary ? kPrimaryTitle : color::kSecondaryTitle;
  look.corner_radius = kLargeCornerRadius;
  look.gap = 9;
  look.symbol_points = 15;  // Subheadline's standard size, scaled as Subheadline text
  look.symbol_style = TextStyle::kSubheadline;
  look.inset_vertical = 12;
  look.inset_horizontal = 13;
  look.minimum_height = 48;
  auto* button = new FilledButton(QtText(title), symbol ? QtText(*symbol) : QString(), look);
  button->setProperty("primary", primary);
  if (action) QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
  return button;
}

bool IsPrimary(const QAbstractButton* button) {
  return button->property("primary").toBool();
}

QScrollArea* InstallContent(QWidget* screen, QWidget* content, bool /*above_keyboard*/) {
  auto* scroll = new QScrollArea(screen);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  StyleThinScrollBar(scroll);
  auto* holder = new QWidget;
  // Its width is the viewport's whatever its texts ask for: content never scrolls sideways.
  holder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(20, 14, 20, 28);
  layout->addWidget(content);
  layout->addStretch(1);
  scroll->setWidget(holder);
  auto* screen_layout = qobject_cast<QBoxLayout*>(screen->layout());
  if (screen_layout == nullptr) {
    screen_layout = new QVBoxLayout(screen);
    screen_layout->setContentsMargins(0, 0, 0, 0);
  }
  screen_layout->addWidget(scroll);
  return scroll;
}

ManageScreen::ManageScreen(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ZentuColor(color::kBackground));
  setPalette(palette);
}

ManageHero::ManageHero(QWidget* parent) : QWidget(parent) {
  auto* caption =
      Stack(Axis::kHorizontal,
            {Glyph("slider.horizontal.3", kHeroGlyph, kHeroTile, 48),
             Label(kHeroCaption, TextStyle::kHeadline, kHeroCaptionColour, 16, QFont::DemiBold)},
            12);
  Pin(Stack(Axis::kVertical,
            {caption, Heading(kHeroHeading, 25),
             Label(kHeroBody, TextStyle::kSubheadline, color::kBody, 15, QFont::Normal)},
            11),
      this, 19);
}

// The gradient runs from the top-left corner to (1, 0.9) of the banner.
void ManageHero::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient gradient(QPointF(0, 0), QPointF(width(), 0.9 * height()));
  gradient.setColorAt(0, ZentuColor(palette::kManageHeroTop));
  gradient.setColorAt(0.6, ZentuColor(palette::kManageHeroMiddle));
  gradient.setColorAt(1, ZentuColor(palette::kManageHeroBottom));
  QPainterPath shape;
  shape.addRoundedRect(box, 26, 26);
  painter.fillPath(shape, gradient);
  painter.setPen(QPen(ZentuColor(kHeroBorder), 1));
  painter.drawPath(shape);
}

}  // namespace zentutv::manage
