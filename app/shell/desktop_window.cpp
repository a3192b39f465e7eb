#include "app/shell/desktop_window.h"

#include <QIcon>
#include <algorithm>

#include "app/kit/app_resources.h"
#include "app/kit/palette.h"
#include "app/kit/zentu_screen.h"

namespace zentutv {

DesktopWindow::DesktopWindow(QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
  setWindowTitle(QStringLiteral("ZentuTV 手机助手"));
  const QString mark = AppResourceFile(QStringLiteral("zentu-mark"), QStringLiteral("png"));
  if (!mark.isEmpty()) setWindowIcon(QIcon(mark));
  ApplyScreenBackground(this, palette::kScreenBackground);
  setMinimumSize(kMinimumSize);
  content_->setParent(this);
  resize(kDefaultSize);
}

void DesktopWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int width = std::min(this->width(), kReadableWidth);
  content_->setGeometry((this->width() - width) / 2, 0, width, height());
}

void DesktopWindow::Raise() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

}  // namespace zentutv
