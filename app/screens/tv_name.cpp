#include "app/screens/tv_name.h"

#include <cctype>

namespace zentutv {

std::string TVName(std::string_view model) {
  if (model.empty()) return "电视";
  constexpr std::string_view kTCLPrefix = "tcl_";
  if (model.size() >= kTCLPrefix.size()) {
    bool tcl = true;
    for (size_t i = 0; i < kTCLPrefix.size(); ++i) {
      tcl = tcl && std::tolower(static_cast<unsigned char>(model[i])) == kTCLPrefix[i];
    }
    if (tcl) return "TCL 电视";
  }
  return std::string(model);
}

}  // namespace zentutv
