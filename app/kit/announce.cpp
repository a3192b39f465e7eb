#include "app/kit/announce.h"

#include <QAccessible>
#include <QLabel>
#include <QWidget>

#include "app/kit/accessibility.h"

namespace zentutv {
namespace {

constexpr char kAnnouncer[] = "zentuAnnouncer";

// One label per window, under everything else, carries the text. The kit gives it the
// notification role: a screen reader speaks a notification as it becomes showing.
QLabel* AnnouncerOf(QWidget* window) {
  auto* label =
      window->findChild<QLabel*>(QString::fromLatin1(kAnnouncer), Qt::FindDirectChildrenOnly);
  if (label == nullptr) {
    label = new AnnouncerLabel(window);
    label->setObjectName(QString::fromLatin1(kAnnouncer));
    label->setGeometry(0, 0, 1, 1);
    label->lower();
  }
  return label;
}

AnnouncementObserver& Observer() {
  static AnnouncementObserver observer;
  return observer;
}

}  // namespace

AnnouncementObserver SetAnnouncementObserver(AnnouncementObserver observer) {
  AnnouncementObserver previous = std::move(Observer());
  Observer() = std::move(observer);
  return previous;
}

void Announce(QWidget* source, const QString& text) {
  if (source == nullptr) return;
  if (Observer()) Observer()(text);
  QLabel* label = AnnouncerOf(source->window());
  // Hidden, renamed, shown again: the accessibility bus carries "showing" for the new text.
  label->hide();
  label->setText(text);
  label->setAccessibleName(text);
  label->show();
  label->lower();
  QAccessibleEvent event(label, QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
}

}  // namespace zentutv
