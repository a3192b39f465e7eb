#pragma once

#include <string>
#include <string_view>

namespace zentutv {

// The name a screen shows for a TV model: "TCL 电视" for models starting (ignoring ASCII case)
// with "tcl_", "电视" for an empty model, else the model itself. Pure; any thread.
std::string TVName(std::string_view model);

}  // namespace zentutv
