#pragma once

class QWidget;

namespace zentutv {

// The install tab's root: the install home over the real core. Main thread only.
QWidget* MakeInstallTabRoot();

}  // namespace zentutv
