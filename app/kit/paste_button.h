#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QAbstractButton;
class QLineEdit;

namespace zentutv {

// How a paste button looks; the Manage tab's form sets its own values.
struct PasteButtonLook {
  uint32_t fill = 0;
  uint32_t icon = 0;
  int size = 46;
  QString accessible_name;
  std::optional<double> icon_points;  // 0.45 × size when unset
  std::optional<int> corner_radius;   // size / 4 when unset
};

// An icon-only button that inserts the clipboard's text into `field` at the cursor, as the
// phone's paste control does; with no text on the clipboard it does nothing. Main thread only.
QAbstractButton* PasteButton(QLineEdit* field, const PasteButtonLook& look);

}  // namespace zentutv
