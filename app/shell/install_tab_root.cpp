#include "app/shell/install_tab_root.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/page_builders.h"
#include "app/kit/zentu_screen.h"

namespace zentutv {

// A stand-in until the install home screen is built: the tab's title as its heading.
QWidget* MakeInstallTabRoot() {
  auto* screen = new ZentuScreen;
  screen->setWindowTitle(QStringLiteral("安装与调试"));
  auto* column = new QVBoxLayout(screen);
  column->setContentsMargins(20, 14, 20, 26);
  column->addWidget(Heading(QStringLiteral("安装与调试"), 35));
  column->addStretch(1);
  return screen;
}

}  // namespace zentutv
