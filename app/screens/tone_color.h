#pragma once

#include <cstdint>

#include "app/screens/screen_tone.h"

class QLabel;

namespace zentutv {

// The palette colour of a rules type's tone. Pure.
uint32_t ToneColor(Tone tone);

// Recolours a label made by ZentuText; its font and size stay. Main thread only.
void SetTextTone(QLabel* label, Tone tone);

}  // namespace zentutv
