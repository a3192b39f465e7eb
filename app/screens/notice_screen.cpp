#include "app/screens/notice_screen.h"

#include <QTimer>

#include "app/screens/install_notice.h"

namespace zentutv {

NoticeScreen::NoticeScreen(QWidget* parent) : ZentuScreen(parent) {}

void NoticeScreen::showEvent(QShowEvent* event) {
  ZentuScreen::showEvent(event);
  if (presented_) return;
  presented_ = true;
  // Presented after the show completes, so the alert covers the window's final size.
  QTimer::singleShot(0, this, [this] { PresentInstallNotice(this); });
}

}  // namespace zentutv
