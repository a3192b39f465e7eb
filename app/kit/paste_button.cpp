#include "app/kit/paste_button.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include "app/kit/palette.h"
#include "app/kit/symbols.h"

namespace zentutv {

QAbstractButton* PasteButton(QLineEdit* field, const PasteButtonLook& look) {
  auto* button = new QToolButton();
  button->setFixedSize(look.size, look.size);
  button->setIcon(SymbolIcon("doc.on.clipboard", ZentuColor(look.icon),
                             look.icon_points.value_or(look.size * 0.45)));
  button->setIconSize(QSize(look.size / 2, look.size / 2));
  button->setAccessibleName(look.accessible_name);
  button->setToolTip(look.accessible_name);
  button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none;"
                                       " border-radius: %2px; }")
                            .arg(ZentuColor(look.fill).name())
                            .arg(look.corner_radius.value_or(look.size / 4)));
  QObject::connect(button, &QToolButton::clicked, button, [target = QPointer<QLineEdit>(field)] {
    const QString text = QGuiApplication::clipboard()->text();
    if (target == nullptr || text.isEmpty()) return;
    target->insert(text);  // an edit like typing: the form's edit handler runs
    target->setFocus();
  });
  return button;
}

}  // namespace zentutv
