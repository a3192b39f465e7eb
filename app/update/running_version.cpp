#include "app/update/running_version.h"

namespace zentutv {

std::string_view RunningAssistantVersion() {
  return ZENTUTV_VERSION;
}

}  // namespace zentutv
