#include "app/shell/layout_check.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace zentutv {
namespace {

// Rounding of fractional font metrics; a cut costs at least a line or a glyph.
constexpr int kSlack = 1;

QString Describe(const QWidget* widget) {
  QString text;
  if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
  if (text.isEmpty()) text = widget->accessibleName();
  QString name = QString::fromLatin1(widget->metaObject()->className());
  if (!widget->objectName().isEmpty()) name += QLatin1Char('#') + widget->objectName();
  if (text.isEmpty()) return name;
  return QStringLiteral("%1 \"%2\"").arg(name, text.left(24).replace(QLatin1Char('\n'), ' '));
}

bool IsViewport(const QWidget* widget) {
  const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
  return area != nullptr && area->viewport() == widget;
}

// Parts the toolkit lays out by its own rules: scroll bars and their containers, what a web
// view holds, a line edit's side buttons; and the announcer (app/kit/announce.h).
bool IsToolkitPart(const QWidget* widget) {
  // Announce's one-pixel notification under everything is never meant to be read on screen.
  if (widget->inherits("zentutv::AnnouncerLabel")) return true;
  if (QString::fromLatin1(widget->metaObject()->className())
          .startsWith(QLatin1String("QLineEdit")) &&
      widget->parentWidget() != nullptr &&
      qobject_cast<const QLineEdit*>(widget->parentWidget()) != nullptr) {
    return true;
  }
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (qobject_cast<const QScrollBar*>(w) ||
        w->objectName().startsWith(QLatin1String("qt_scrollarea_"))) {
      return true;
    }
    if (w != widget && w->inherits("QWebEngineView")) return true;
  }
  return false;
}

void CheckText(const QWidget* widget, std::vector<QString>& problems) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    if (label->text().isEmpty()) return;
    if (label->wordWrap()) {
      const int needed = label->heightForWidth(label->width());
      if (label->height() + kSlack < needed) {
        problems.push_back(QStringLiteral("%1: %2 high at width %3, its text needs %4")
                               .arg(Describe(label))
                               .arg(label->height())
                               .arg(label->width())
                               .arg(needed));
      }
    } else if (label->width() + kSlack < label->sizeHint().width() ||
               label->height() + kSlack < label->sizeHint().height()) {
      problems.push_back(QStringLiteral("%1: %2x%3, its text needs %4x%5")
                             .arg(Describe(label))
                             .arg(label->width())
                             .arg(label->height())
                             .arg(label->sizeHint().width())
                             .arg(label->sizeHint().height()));
    }
    return;
  }
  // Buttons the toolkit draws itself cannot wrap: their title must fit.
  const bool plain = qobject_cast<const QPushButton*>(widget) != nullptr ||
                     qobject_cast<const QToolButton*>(widget) != nullptr;
  const auto* button = qobject_cast<const QAbstractButton*>(widget);
  if (!plain || button->text().isEmpty()) return;
  const QSize hint = button->sizeHint();
  if (button->width() + kSlack < hint.width() || button->height() + kSlack < hint.height()) {
    problems.push_back(QStringLiteral("%1: %2x%3, its title needs %4x%5")
                           .arg(Describe(button))
                           .arg(button->width())
                           .arg(button->height())
                           .arg(hint.width())
                           .arg(hint.height()));
  }
}

void CheckPlace(const QWidget* widget, const QWidget* window, std::vector<QString>& problems) {
  const QWidget* parent = widget->parentWidget();
  if (parent != nullptr && parent != window->parentWidget() && !IsViewport(parent)) {
    const QRect inside = parent->rect().adjusted(-kSlack, -kSlack, kSlack, kSlack);
    if (!inside.contains(widget->geometry())) {
      problems.push_back(QStringLiteral("%1: at %2,%3 %4x%5, outside %6 (%7x%8)")
                             .arg(Describe(widget))
                             .arg(widget->x())
                             .arg(widget->y())
                             .arg(widget->width())
                             .arg(widget->height())
                             .arg(Describe(parent))
                             .arg(parent->width())
                             .arg(parent->height()));
    }
  }
  const QPoint left = widget->mapTo(window, QPoint(0, 0));
  if (left.x() < -kSlack || left.x() + widget->width() > window->width() + kSlack) {
    problems.push_back(QStringLiteral("%1: from x %2 to %3, the window is %4 wide")
                           .arg(Describe(widget))
                           .arg(left.x())
                           .arg(left.x() + widget->width())
                           .arg(window->width()));
  }
}

}  // namespace

std::vector<QString> LayoutProblems(const QWidget* window) {
  std::vector<QString> problems;
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(window) || widget->isWindow() || IsToolkitPart(widget)) continue;
    CheckText(widget, problems);
    CheckPlace(widget, window, problems);
  }
  return problems;
}

}  // namespace zentutv
