#include "app/kit/announce.h"

#include <QAccessible>
#include <QLabel>
#include <QWidget>

namespace zentutv {
namespace {

constexpr char kAnnouncer[] = "zentuAnnouncer";

// One hidden label per window carries the text the Alert event points at.
QLabel* AnnouncerOf(QWidget* window) {
  auto* label =
      window->findChild<QLabel*>(QString::fromLatin1(kAnnouncer), Qt::FindDirectChildrenOnly);
  if (label == nullptr) {
    label = new QLabel(window);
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
  label->setText(text);
  label->setAccessibleName(text);
  QAccessibleEvent event(label, QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
}

}  // namespace zentutv
