#pragma once

#include <QWidget>

#include "app/kit/screen_appearance.h"

namespace zentutv {

class NavigationStack;

// Base of every install-side screen: the dark background, the dark palette forced, and no
// navigation bar while the screen is the root of its stack. Main thread only.
class ZentuScreen : public QWidget, public ScreenAppearance {
  Q_OBJECT
 public:
  explicit ZentuScreen(QWidget* parent = nullptr);
};

// Paints `widget` with the screen background and the dark palette; for screens on other bases.
void ApplyScreenBackground(QWidget* widget, uint32_t rgb);

// Puts `screen` above a blank root, bar shown: how a pushed screen is seen on its own.
void PushAboveBlankRoot(NavigationStack& stack, QWidget* screen);

}  // namespace zentutv
