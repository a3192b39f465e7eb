#include "app/kit/zentu_screen.h"

#include <QPalette>

#include "app/kit/navigation_stack.h"
#include "app/kit/palette.h"

namespace zentutv {

void ApplyScreenBackground(QWidget* widget, uint32_t rgb) {
  QPalette dark = widget->palette();
  dark.setColor(QPalette::Window, ZentuColor(rgb));
  dark.setColor(QPalette::Base, ZentuColor(rgb));
  dark.setColor(QPalette::WindowText, ZentuColor(palette::kPrimaryText));
  dark.setColor(QPalette::Text, ZentuColor(palette::kPrimaryText));
  dark.setColor(QPalette::ButtonText, ZentuColor(palette::kPrimaryText));
  dark.setColor(QPalette::Highlight, ZentuColor(palette::kAccent));
  widget->setPalette(dark);
  widget->setAutoFillBackground(true);
}

ZentuScreen::ZentuScreen(QWidget* parent) : QWidget(parent) {
  ApplyScreenBackground(this, palette::kScreenBackground);
  NavigationStack::SetBarHiddenAtRoot(this, true);
}

void PushAboveBlankRoot(NavigationStack& stack, QWidget* screen) {
  stack.Push(new ZentuScreen(), false);
  stack.Push(screen, false);
}

}  // namespace zentutv
