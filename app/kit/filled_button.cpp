#include "app/kit/filled_button.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "app/kit/activity_indicator.h"
#include "app/kit/palette.h"
#include "app/kit/symbols.h"
#include "app/kit/wrap_label.h"

namespace zentutv {
namespace {

constexpr double kDisabledOpacity = 0.4;

}  // namespace

FilledButton::FilledButton(const QString& title, const QString& symbol,
                           const FilledButtonLook& look)
    : look_(look) {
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
    indicator_ = new ActivityIndicator(ZentuColor(look_.title), 20, this);
    indicator_->setObjectName(QStringLiteral("activityIndicator"));
    // Where the symbol is: after the leading stretch.
    static_cast<QHBoxLayout*>(layout())->insertWidget(1, indicator_, 0, Qt::AlignVCenter);
  }
  if (indicator_ != nullptr) indicator_->setVisible(busy);
  if (icon_ != nullptr) icon_->setVisible(!busy);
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
}

}  // namespace zentutv
