#include "app/kit/focus_ring.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace zentutv {
namespace {

constexpr char kFocusByKeyboard[] = "zentuFocusByKeyboard";
constexpr qreal kRingWidth = 2;
constexpr qreal kRingInset = 2;

// Remembers how each watched widget got its focus, and repaints it as focus moves.
class FocusWatcher final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      const auto* focus = static_cast<QFocusEvent*>(event);
      const Qt::FocusReason reason = focus->reason();
      watched->setProperty(kFocusByKeyboard,
                           reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                               reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      if (auto* widget = qobject_cast<QWidget*>(watched)) widget->update();
    }
    // Return and Enter press a focused button, as Space does.
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      auto* button = qobject_cast<QAbstractButton*>(watched);
      if (button != nullptr && key->modifiers() == Qt::NoModifier &&
          (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        button->click();
        return true;
      }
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
  return widget->hasFocus() && widget->property(kFocusByKeyboard).toBool();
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
