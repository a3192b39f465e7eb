#include "app/kit/focus_ring.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace zentutv {
namespace {

constexpr char kFocusByMouse[] = "zentuFocusByMouse";
constexpr qreal kRingWidth = 2;
constexpr qreal kRingInset = 2;

// Remembers how each watched widget got its focus, and repaints it as focus moves.
class FocusWatcher final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      const auto* focus = static_cast<QFocusEvent*>(event);
      watched->setProperty(kFocusByMouse, focus->reason() == Qt::MouseFocusReason);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      if (auto* widget = qobject_cast<QWidget*>(watched)) widget->update();
    }
    return false;
  }
};

FocusWatcher* Watcher() {
  static QPointer<FocusWatcher> watcher;
  if (!watcher) watcher = new FocusWatcher();
  return watcher;
}

}  // namespace

void TakeKeyboardFocus(QWidget* widget) {
  widget->setFocusPolicy(Qt::StrongFocus);
  widget->installEventFilter(Watcher());
}

bool ShowsFocusRing(const QWidget* widget) {
  return widget->hasFocus() && !widget->property(kFocusByMouse).toBool();
}

void PaintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal inset = kRingInset + kRingWidth / 2;
  const qreal corner = std::max<qreal>(0, radius - inset);
  QPainterPath ring;
  ring.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), corner, corner);
  painter.setPen(QPen(colour, kRingWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(ring);
  painter.restore();
}

}  // namespace zentutv
