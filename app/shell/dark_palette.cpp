#include "app/shell/dark_palette.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include "app/kit/palette.h"

namespace zentutv {

void ForceDarkPalette() {
  // A desktop style may draw from its own theme and ignore the palette; Fusion never does.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QPalette dark(ZentuColor(palette::kSecondaryButtonFill), ZentuColor(palette::kScreenBackground));
  const QColor text = ZentuColor(palette::kPrimaryText);
  const QColor secondary = ZentuColor(palette::kSecondaryText);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                   QPalette::BrightText, QPalette::ToolTipText}) {
    dark.setColor(QPalette::Active, role, text);
    dark.setColor(QPalette::Inactive, role, text);
    dark.setColor(QPalette::Disabled, role, secondary);
  }
  dark.setColor(QPalette::Base, ZentuColor(palette::kScreenBackground));
  dark.setColor(QPalette::AlternateBase, ZentuColor(palette::kListFill));
  dark.setColor(QPalette::ToolTipBase, ZentuColor(palette::kAlertFill));
  dark.setColor(QPalette::PlaceholderText, secondary);
  dark.setColor(QPalette::Highlight, ZentuColor(palette::kAccent));
  dark.setColor(QPalette::HighlightedText, ZentuColor(palette::kPrimaryButtonTitle));
  dark.setColor(QPalette::Link, ZentuColor(palette::kAccent));
  QApplication::setPalette(dark);
}

}  // namespace zentutv
