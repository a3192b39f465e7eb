#include "app/screens/tone_color.h"

#include <QLabel>

#include "app/kit/palette.h"
#include "app/kit/qt_text.h"
#include "app/screens/text_color.h"

namespace zentutv {

uint32_t ToneColor(Tone tone) {
  switch (tone) {
    case Tone::kPrimary:
      return palette::kPrimaryText;
    case Tone::kSecondary:
      return palette::kSecondaryText;
    case Tone::kAccent:
      return palette::kAccent;
    case Tone::kConfirmed:
      return palette::kConfirmed;
    case Tone::kCaution:
      return palette::kCaution;
    case Tone::kDonation:
      return palette::kDonationText;
  }
  return palette::kPrimaryText;
}

void SetTextTone(QLabel* label, Tone tone) {
  SetTextColor(label, ToneColor(tone));
}

void ShowStatusLine(QLabel* label, const StatusLine& status) {
  label->setVisible(status.visible);
  label->setText(QtText(status.text));
  SetTextTone(label, status.tone);
}

}  // namespace zentutv
