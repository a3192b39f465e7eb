/*
 * Holds one process-wide flag, initially false, returned by reference for callers to change.
 */
#include "adb/operation_flag.h"

namespace zentutv {

bool& TVOperationActive() {
  static bool active = false;
  return active;
}

}  // namespace zentutv
