#include "app/kit/text_field.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleHints>

#include "app/kit/symbols.h"

namespace zentutv {
namespace {

constexpr int kCursorWidth = 2;

// Fusion with a text cursor of no width: the field draws its own in the cursor colour.
class NoTextCursorStyle final : public QProxyStyle {
 public:
  NoTextCursorStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_TextCursorWidth) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

QStyle* SharedNoTextCursorStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new NoTextCursorStyle();
    style->setParent(qApp);  // goes with the application, after every widget
  }
  return style;
}

}  // namespace

ZentuTextField::ZentuTextField(const QString& placeholder, const TextFieldLook& look,
                               QWidget* parent)
    : QLineEdit(parent), look_(look) {
  setStyle(SharedNoTextCursorStyle());
  setFrame(false);
  setPlaceholderText(placeholder);
  setAccessibleName(placeholder);
  setMinimumHeight(look_.minimum_height);
  setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
  FollowTextSize(this, look_.style, look_.points, QFont::Normal);
  // Inside a surface's style sheet the palette's base is not used: without a sheet of its own
  // the field paints white under light text.
  setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
  QPalette colours = palette();
  colours.setColor(QPalette::Text, ZentuColor(look_.text));
  colours.setColor(QPalette::PlaceholderText, ZentuColor(look_.placeholder));
  colours.setColor(QPalette::Base, Qt::transparent);
  setPalette(colours);
  connect(this, &QLineEdit::cursorPositionChanged, this, [this] { RestartBlink(); });
  connect(this, &QLineEdit::textChanged, this, [this] { RestartBlink(); });
}

QRect ZentuTextField::DrawnCursor() const {
  if (!hasFocus() || !cursor_on_ || isReadOnly() || hasSelectedText()) return {};
  // The toolkit's cursor rectangle reaches 5 pixels left of the insertion point and holds
  // one pixel below the line.
  const QRect around = cursorRect();
  return QRect(around.left() + 5, around.top(), kCursorWidth, around.height() - 1);
}

void ZentuTextField::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  const QRect cursor = DrawnCursor();
  if (cursor.isEmpty()) return;
  QPainter painter(this);
  painter.fillRect(cursor, ZentuColor(look_.cursor));
}

void ZentuTextField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  UpdateClearButton();
  RestartBlink();
}

void ZentuTextField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  blink_.stop();
  cursor_on_ = false;
  UpdateClearButton();
  update();
}

void ZentuTextField::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) {
    QLineEdit::timerEvent(event);
    return;
  }
  cursor_on_ = !cursor_on_;
  update(cursorRect());
}

// The cursor shows at once after any move or edit, then blinks at the desktop's rate (steady
// when the desktop asks for no blinking).
void ZentuTextField::RestartBlink() {
  if (!hasFocus()) return;
  cursor_on_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash > 0) {
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
  update();
}

void ZentuTextField::UpdateClearButton() {
  const bool wanted = look_.clear_button && hasFocus();
  if (isClearButtonEnabled() == wanted) return;
  setClearButtonEnabled(wanted);
  if (!wanted) return;
  // The toolkit's own clear action, drawn as the platform's filled cross.
  if (auto* clear = findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
    clear->setIcon(SymbolIcon("xmark.circle.fill", ZentuColor(look_.placeholder), 17));
  }
}

}  // namespace zentutv
