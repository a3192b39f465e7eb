#pragma once

// A desktop state made from chosen fields, for screens tested over a scripted core; the
// product makes states only by reading a TV.

#include "tv/desktop_state.h"

namespace zentutv {

struct DesktopStateForTest {
  static ZentuTVDesktopState Make(DesktopStateFields fields) {
    return ZentuTVDesktopState(std::move(fields));
  }
};

}  // namespace zentutv
