#pragma once

#include <QLabel>
#include <QWidget>

class QAbstractButton;

namespace zentutv {

// What the toolkit does not say on its own to a screen reader, set in one place: parts that
// only decorate are left out of the accessibility tree, headers carry the heading role, and a
// kit button is one element (its symbol and title label are not read again as children).
// Main thread only.

// Leaves `widget` (a symbol tile, a page icon, a picture) out of the tree. It must sit in a
// kit container (ZentuRow, ZentuColumn, ZentuPanel or KitContainer): those list their
// children for the tree without it.
void HideFromAccessibility(QWidget* widget);
bool IsHiddenFromAccessibility(const QWidget* widget);

// Gives `label` the heading role.
void MarkAsHeading(QLabel* label);

// A plain container whose accessible children leave out the hidden ones.
class KitContainer : public QWidget {
  Q_OBJECT
 public:
  explicit KitContainer(QWidget* parent = nullptr);
};

// The label Announce speaks through: the notification role.
class AnnouncerLabel final : public QLabel {
  Q_OBJECT
 public:
  explicit AnnouncerLabel(QWidget* parent);
};

// Installs the kit's accessibility factory once; the calls above do it themselves.
void InstallKitAccessibility();

}  // namespace zentutv
