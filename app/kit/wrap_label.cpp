#include "app/kit/wrap_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <cmath>

#include "app/kit/accessibility.h"

namespace zentutv {

WrapLabel::WrapLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  InstallKitAccessibility();
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
}

bool WrapLabel::HasWordWiderThan(qreal width) const {
  const QString content = text();
  const QFontMetricsF metrics(font());
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, content);
  qsizetype start = 0;
  while (breaks.toNextBoundary() >= 0) {
    const qsizetype end = breaks.position();
    if (metrics.horizontalAdvance(content.mid(start, end - start).trimmed()) > width) return true;
    start = end;
  }
  return false;
}

qreal WrapLabel::LayOut(QTextLayout& layout, qreal width) const {
  QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setText(text());
  layout.setFont(font());
  layout.setTextOption(option);
  // Lines spaced as QPainter spaces a wrapped text, which is what QLabel draws with.
  const qreal leading = QFontMetricsF(font()).leading();
  qreal height = -leading;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    height += leading;
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  return std::max<qreal>(height, 0);
}

int WrapLabel::heightForWidth(int width) const {
  const QMargins margins = contentsMargins();
  const int inner = width - margins.left() - margins.right();
  if (inner <= 0 || !HasWordWiderThan(inner)) return QLabel::heightForWidth(width);
  QTextLayout layout;
  return static_cast<int>(std::ceil(LayOut(layout, inner))) + margins.top() + margins.bottom();
}

QSize WrapLabel::minimumSizeHint() const {
  // Any width will do, since words break inside themselves; the height is one line's.
  QSize size = QLabel::minimumSizeHint();
  const QMargins margins = contentsMargins();
  const int character = QFontMetrics(font()).averageCharWidth();
  size.setWidth(std::min(size.width(), character + margins.left() + margins.right()));
  return size;
}

void WrapLabel::paintEvent(QPaintEvent* event) {
  const QRect area = contentsRect();
  if (!HasWordWiderThan(area.width())) {
    QLabel::paintEvent(event);
    return;
  }
  QTextLayout layout;
  const qreal height = LayOut(layout, area.width());
  qreal top = area.top();
  if (alignment() & Qt::AlignBottom) {
    top = area.bottom() + 1 - height;
  } else if (alignment() & Qt::AlignVCenter) {
    top = area.top() + (area.height() - height) / 2;
  }
  QPainter painter(this);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  layout.draw(&painter, QPointF(area.left(), top));
}

}  // namespace zentutv
