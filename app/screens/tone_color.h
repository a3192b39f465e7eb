#pragma once

#include <cstdint>

#include "app/screens/screen_tone.h"

class QLabel;

namespace zentutv {

// The palette colour of a rules type's tone. Pure.
uint32_t ToneColor(Tone tone);

// Recolours a label made by ZentuText; its font and size stay. Main thread only.
void SetTextTone(QLabel* label, Tone tone);

// Shows a rules type's status line on a label made by ZentuText: shown or hidden, its text and
// its tone. Main thread only.
void ShowStatusLine(QLabel* label, const StatusLine& status);

}  // namespace zentutv
