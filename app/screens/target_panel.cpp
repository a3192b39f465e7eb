#include "app/screens/target_panel.h"

#include <QLabel>

#include "app/kit/page_builders.h"
#include "app/kit/palette.h"

namespace zentutv {

QWidget* TargetPanel(const QString& host, int64_t port, const QString& subtitle) {
  QLabel* target = ZentuText(QStringLiteral("%1:%2").arg(host).arg(port), palette::kPrimaryText,
                             TextStyle::kBody, 18, QFont::DemiBold);
  target->setObjectName(QStringLiteral("targetAddress"));
  QLabel* detail =
      ZentuText(subtitle, palette::kSecondaryText, TextStyle::kFootnote, 13, QFont::Normal);
  detail->setObjectName(QStringLiteral("targetSubtitle"));
  QWidget* texts = ZentuColumn({target, detail}, 4);
  return ZentuPanel(
      {ZentuRow({ZentuSymbol(QStringLiteral("tv.fill"), palette::kAccent), texts}, 12)}, 0);
}

}  // namespace zentutv
