#include "app/screens/show_message.h"

#include "app/kit/alerts.h"

namespace zentutv {

AlertView* ShowMessage(QWidget* screen, const QString& title, const QString& message) {
  return PresentAlert(
      screen, {title, message, {{QStringLiteral("知道了"), AlertActionStyle::kCancel, {}}}});
}

}  // namespace zentutv
