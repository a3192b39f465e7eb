#include "app/kit/row_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "app/kit/focus_ring.h"

namespace zentutv {
namespace {

// One button with no children: the title and subtitle are in its name already.
class RowAccessible final : public QAccessibleWidget {
 public:
  explicit RowAccessible(QWidget* row) : QAccessibleWidget(row, QAccessible::Button) {
    addControllingSignal(QStringLiteral("clicked(bool)"));
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction() && widget()->isEnabled()) {
      static_cast<QAbstractButton*>(widget())->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }
};

QAccessibleInterface* RowAccessibleFor(const QString&, QObject* object) {
  auto* row = dynamic_cast<RowButton*>(object);
  return row != nullptr ? new RowAccessible(row) : nullptr;
}

}  // namespace

RowButton::RowButton() {
  static const bool installed = [] {
    QAccessible::installFactory(RowAccessibleFor);
    return true;
  }();
  (void)installed;
  TakeKeyboardFocus(this);
  setCursor(Qt::PointingHandCursor);
  // A button is fixed in height by default; a row grows with its wrapped texts.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The surfaces rows sit on round their corners by 13 to 15.
void RowButton::paintEvent(QPaintEvent*) {
  if (!ShowsFocusRing(this)) return;
  QPainter painter(this);
  PaintFocusRing(painter, QRectF(rect()), 13, ring_);
}

}  // namespace zentutv
