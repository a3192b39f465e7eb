#include "app/shell/visible_texts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

#include "app/kit/alerts.h"

namespace zentutv {
namespace {

bool Shown(const QWidget* widget, const QWidget* root) {
  return widget->isVisibleTo(root) && !widget->isHidden() && widget->width() > 1;
}

// The text one widget shows by itself; empty for containers.
QString OwnText(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
    return line->text().isEmpty() ? line->placeholderText() : line->text();
  }
  if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) return edit->toPlainText();
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) {
    return edit->toPlainText();
  }
  return {};
}

// Controls speak for their inner labels; their children are not read again.
bool IsLeaf(const QWidget* widget) {
  return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
         qobject_cast<const QLineEdit*>(widget) != nullptr ||
         qobject_cast<const QTextEdit*>(widget) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
}

void Collect(QWidget* widget, const QWidget* root, bool skip_alerts, QStringList& texts) {
  const QString text = OwnText(widget);
  if (!text.isEmpty()) texts << text;
  if (IsLeaf(widget)) return;
  QList<QWidget*> children = widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  children.erase(std::remove_if(children.begin(), children.end(),
                                [&](QWidget* child) {
                                  return !Shown(child, root) ||
                                         (skip_alerts && qobject_cast<AlertView*>(child));
                                }),
                 children.end());
  std::stable_sort(children.begin(), children.end(), [](QWidget* a, QWidget* b) {
    const QPoint pa = a->mapTo(a->window(), QPoint(0, 0));
    const QPoint pb = b->mapTo(b->window(), QPoint(0, 0));
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  for (QWidget* child : children) Collect(child, root, skip_alerts, texts);
}

}  // namespace

QStringList VisibleTexts(QWidget* root) {
  QStringList texts;
  Collect(root, root, true, texts);
  if (AlertView* alert = PresentedAlert(root)) Collect(alert, alert, false, texts);
  return texts;
}

}  // namespace zentutv
