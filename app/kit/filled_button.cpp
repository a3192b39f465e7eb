#include "app/kit/filled_button.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "app/kit/accessibility.h"
#include "app/kit/activity_indicator.h"
#include "app/kit/focus_ring.h"
#include "app/kit/palette.h"
#include "app/kit/symbols.h"
#include "app/kit/wrap_label.h"

namespace zentutv {
namespace {

constexpr double kDisabledOpacity = 0.4;
constexpr int kIndicatorSize = 20;

}  // namespace

FilledButton::FilledButton(const QString& title, const QString& symbol,
                           const FilledButtonLook& look)
    : look_(look) {
  InstallKitAccessibility();
  TakeKeyboardFocus(this);
  setText(title);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(look.inset_horizontal, look.inset_vertical, look.inset_horizontal,
                          look.inset_vertical);
  row->setSpacing(look.gap);
  // A strut counts inside the margins.
  row->addStrut(look.minimum_height - 2 * look.inset_vertical);
  row->addStretch(1);
  if (!symbol.isEmpty()) {
    auto* icon = new QLabel(this);
    const auto draw = [icon, name = symbol.toStdString(), look] {
      const double points = look.symbol_style
                                ? ScaledPointSize(*look.symbol_style, look.symbol_points,
                                                  TextSizePreference::Instance().Category())
                                : look.symbol_points;
      icon->setPixmap(SymbolPixmap(name, ZentuColor(look.title), points));
    };
    draw();
    if (look.symbol_style) {
      connect(&TextSizePreference::Instance(), &TextSizePreference::changed, icon, draw);
    }
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    icon_ = icon;
  }
  title_label_ = new WrapLabel(title, this);
  title_label_->setAlignment(Qt::AlignCenter);
  title_label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  title_label_->setStyleSheet(
      QStringLiteral("color: %1; background: transparent;").arg(ZentuColor(look.title).name()));
  FollowTextSize(title_label_, look.title_style, look.title_points, look.title_weight);
  row->addWidget(title_label_, 0, Qt::AlignVCenter);
  row->addStretch(1);
}

void FilledButton::SetTitle(const QString& title) {
  setText(title);
  setAccessibleName(title);
  title_label_->setText(title);
}

void FilledButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() != QEvent::EnabledChange) return;
  if (isEnabled()) {
    setGraphicsEffect(nullptr);
  } else if (graphicsEffect() == nullptr) {
    auto* faded = new QGraphicsOpacityEffect(this);
    faded->setOpacity(kDisabledOpacity);
    setGraphicsEffect(faded);
  }
}

void FilledButton::SetBusy(bool busy) {
  if (busy && indicator_ == nullptr) {
    indicator_ = new ActivityIndicator(ZentuColor(look_.title), kIndicatorSize, this);
    indicator_->setObjectName(QStringLiteral("activityIndicator"));
    // The indicator follows the title wherever the layout puts it.
    title_label_->installEventFilter(this);
  }
  if (indicator_ == nullptr) return;
  indicator_->setVisible(busy);
  if (icon_ != nullptr) icon_->setVisible(!busy);
  // Room for the indicator on both sides keeps the title centred.
  const int room = busy ? kIndicatorSize + look_.gap : 0;
  layout()->setContentsMargins(look_.inset_horizontal + room, look_.inset_vertical,
                               look_.inset_horizontal + room, look_.inset_vertical);
  PlaceIndicator();
}

// Just before the title's text, as the symbol would be; the title label may be wider than its
// text, so the text's own width places it.
void FilledButton::PlaceIndicator() {
  if (indicator_ == nullptr || indicator_->isHidden()) return;
  const QRect title = title_label_->geometry();
  const int text =
      std::min(title.width(), title_label_->fontMetrics().horizontalAdvance(title_label_->text()));
  const int x =
      std::max(look_.inset_horizontal, title.center().x() - text / 2 - look_.gap - kIndicatorSize);
  indicator_->move(x, (height() - kIndicatorSize) / 2);
}

bool FilledButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == title_label_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    PlaceIndicator();
  }
  return QAbstractButton::eventFilter(watched, event);
}

bool FilledButton::Busy() const {
  return indicator_ != nullptr && !indicator_->isHidden();
}

void FilledButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal inset = look_.outline ? 0.5 : 0.0;
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), look_.corner_radius,
                       look_.corner_radius);
  if (!look_.clear_fill) {
    QColor fill = ZentuColor(look_.fill);
    if (isDown()) fill = fill.darker(115);
    painter.fillPath(shape, fill);
  }
  if (look_.outline) {
    painter.setPen(QPen(ZentuColor(*look_.outline), 1));
    painter.drawPath(shape);
  }
  if (ShowsFocusRing(this)) {
    PaintFocusRing(painter, QRectF(rect()), look_.corner_radius, ZentuColor(look_.title));
  }
}

}  // namespace zentutv
