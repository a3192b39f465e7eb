#include "app/zentu_screen.h"

#include <QPalette>

#include "app/navigation_stack.h"
#include "app/ui_color.h"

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

}  // namespace zentutv
