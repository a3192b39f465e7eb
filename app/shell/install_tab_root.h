#pragma once

class QWidget;

namespace zentutv {

// The install tab's root screen. Main thread only.
QWidget* MakeInstallTabRoot();

}  // namespace zentutv
