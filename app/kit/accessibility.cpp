#include "app/kit/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace zentutv {
namespace {

constexpr char kHidden[] = "zentuAccessibleHidden";
constexpr char kHeading[] = "zentuHeading";

// The children a screen reader should meet: widgets, not windows, not hidden.
QWidgetList ShownChildren(const QWidget* widget) {
  QWidgetList shown;
  for (QObject* object : widget->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child != nullptr && !child->isWindow() && !IsHiddenFromAccessibility(child)) {
      shown.append(child);
    }
  }
  return shown;
}

// A kit container: a plain grouping whose hidden children are left out.
class ContainerAccessible final : public QAccessibleWidget {
 public:
  explicit ContainerAccessible(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::Grouping) {}
  int childCount() const override { return static_cast<int>(ShownChildren(widget()).size()); }
  QAccessibleInterface* child(int index) const override {
    const QWidgetList shown = ShownChildren(widget());
    if (index < 0 || index >= shown.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(shown.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    return static_cast<int>(ShownChildren(widget()).indexOf(child->object()));
  }
};

// A filled button (a page row has its own, in row_button.cpp): one element named by its title,
// pressed by its action, with no children of its own.
class ButtonAccessible final : public QAccessibleWidget {
 public:
  explicit ButtonAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) {
      const auto* button = static_cast<const QAbstractButton*>(widget());
      return button->accessibleName().isEmpty() ? button->text() : button->accessibleName();
    }
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = static_cast<const QAbstractButton*>(widget())->isDown();
    return state;
  }
  // As the toolkit's own buttons: a disabled button offers no action at all.
  QStringList actionNames() const override {
    if (!widget()->isEnabled()) return {};
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (!widget()->isEnabled()) return;
    if (action == pressAction()) {
      static_cast<QAbstractButton*>(widget())->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }
};

// A kit label: its text, as static text or as a heading.
class LabelAccessible final : public QAccessibleWidget {
 public:
  explicit LabelAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}
  // Read when asked: the role may be set after the interface was made.
  QAccessible::Role role() const override {
    return widget()->property(kHeading).toBool() ? QAccessible::Heading : QAccessible::StaticText;
  }
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) {
      const auto* label = static_cast<const QLabel*>(widget());
      return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
    }
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
  }
};

// The announcer: a notification named by the text it carries.
class NotificationAccessible final : public QAccessibleWidget {
 public:
  explicit NotificationAccessible(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::Notification) {}
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<const QLabel*>(widget())->text();
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* KitFactory(const QString& key, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (key == QLatin1String("zentutv::KitContainer")) return new ContainerAccessible(widget);
  if (key == QLatin1String("zentutv::FilledButton") || key == QLatin1String("zentutv::RowButton")) {
    return new ButtonAccessible(widget);
  }
  if (key == QLatin1String("zentutv::WrapLabel")) return new LabelAccessible(widget);
  if (key == QLatin1String("zentutv::AnnouncerLabel")) return new NotificationAccessible(widget);
  return nullptr;
}

}  // namespace

KitContainer::KitContainer(QWidget* parent) : QWidget(parent) {
  InstallKitAccessibility();
}

AnnouncerLabel::AnnouncerLabel(QWidget* parent) : QLabel(parent) {
  InstallKitAccessibility();
}

void InstallKitAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(KitFactory);
}

void HideFromAccessibility(QWidget* widget) {
  InstallKitAccessibility();
  widget->setProperty(kHidden, true);
}

bool IsHiddenFromAccessibility(const QWidget* widget) {
  return widget->property(kHidden).toBool();
}

void MarkAsHeading(QLabel* label) {
  InstallKitAccessibility();
  label->setProperty(kHeading, true);
}

}  // namespace zentutv
