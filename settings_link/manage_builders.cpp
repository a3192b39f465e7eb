#include "settings_link/manage_builders.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>

#include "settings_link/manage_rules.h"

namespace zentutv::manage {
namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Hex(uint32_t rgb) {
  return Colour(rgb).name(QColor::HexRgb);
}

constexpr uint32_t kCardFill = 0x171F2E;
constexpr uint32_t kCardBorder = 0x273349;
constexpr uint32_t kPrimaryFill = 0x9DC5FF;
constexpr uint32_t kPrimaryTitle = 0x091729;
constexpr uint32_t kHeroBorder = 0x354665;
constexpr uint32_t kHeroGlyph = 0xC5DEFF;
constexpr uint32_t kHeroTile = 0x3A537C;
constexpr uint32_t kHeroCaptionColour = 0xDFEBFF;

}  // namespace

QWidget* Stack(Axis axis, const std::vector<QWidget*>& views, int spacing) {
  auto* stack = new QWidget;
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

QLabel* Label(std::string_view text, Style style, uint32_t colour, double points,
              QFont::Weight weight) {
  auto* label = new QLabel(Text(text));
  label->setWordWrap(true);
  label->setFont(Font(style, points, weight));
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
  QLabel* label = Label(text, Style::kTitle2, color::kHeading, points, QFont::DemiBold);
  label->setAccessibleDescription(QStringLiteral("heading"));
  return label;
}

QWidget* Glyph(std::string_view symbol, uint32_t symbol_colour, uint32_t tile_colour, int size) {
  auto* tile = new QLabel(SymbolText(symbol));
  tile->setFixedSize(size, size);
  tile->setAlignment(Qt::AlignCenter);
  tile->setFont(SymbolFont(size * 0.45));
  tile->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px;")
                          .arg(Hex(symbol_colour), Hex(tile_colour))
                          .arg(size / 3.6));
  tile->setAccessibleName(QString());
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

QPushButton* Button(std::string_view title, std::optional<std::string_view> symbol, bool primary,
                    std::function<void()> action) {
  auto* button = new QPushButton(Text(title));
  button->setProperty("primary", primary);
  button->setMinimumHeight(48);
  button->setFont(Font(Style::kHeadline, 17, QFont::DemiBold));
  if (symbol)
    button->setIcon(SymbolIcon(*symbol, primary ? kPrimaryTitle : color::kSecondaryTitle, 17));
  button->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                     " padding: 12px 13px; }")
          .arg(Hex(primary ? kPrimaryFill : color::kSecondaryFill),
               Hex(primary ? kPrimaryTitle : color::kSecondaryTitle))
          .arg(LargeCornerRadius()));
  QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
    if (action) action();
  });
  return button;
}

bool IsPrimary(const QPushButton* button) {
  return button->property("primary").toBool();
}

QScrollArea* InstallContent(QWidget* screen, QWidget* content, bool /*above_keyboard*/) {
  auto* scroll = new QScrollArea(screen);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* holder = new QWidget;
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
  palette.setColor(QPalette::Window, Colour(color::kBackground));
  setPalette(palette);
}

ManageHero::ManageHero(QWidget* parent) : QWidget(parent) {
  auto* caption =
      Stack(Axis::kHorizontal,
            {Glyph("slider.horizontal.3", kHeroGlyph, kHeroTile, 48),
             Label(kHeroCaption, Style::kHeadline, kHeroCaptionColour, 16, QFont::DemiBold)},
            12);
  Pin(Stack(Axis::kVertical,
            {caption, Heading(kHeroHeading, 25),
             Label(kHeroBody, Style::kSubheadline, color::kBody, 15, QFont::Normal)},
            11),
      this, 19);
}

// The gradient runs from the top-left corner to (1, 0.9) of the banner.
void ManageHero::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient gradient(QPointF(0, 0), QPointF(width(), 0.9 * height()));
  gradient.setColorAt(0, Colour(0x253E61));
  gradient.setColorAt(0.6, Colour(0x171E33));
  gradient.setColorAt(1, Colour(0x25203E));
  QPainterPath shape;
  shape.addRoundedRect(box, 26, 26);
  painter.fillPath(shape, gradient);
  painter.setPen(QPen(Colour(kHeroBorder), 1));
  painter.drawPath(shape);
}

}  // namespace zentutv::manage
