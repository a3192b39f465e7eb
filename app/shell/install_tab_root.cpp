#include "app/shell/install_tab_root.h"

#include "app/screens/install_home_screen.h"
#include "app/screens/tv_services.h"

namespace zentutv {

QWidget* MakeInstallTabRoot() {
  return new ZentuInstallHome(SystemTVServices());
}

}  // namespace zentutv
