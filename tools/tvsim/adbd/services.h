#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tools/tvsim/adbd/device.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/stream_service.h"
#include "tools/tvsim/adbd/wire_log.h"

namespace tvsim {

// Starts the service a host names in "OPEN": "shell:CMD", "sync:", "exec:CMD" or
// "abb_exec:ARGS". None for any other name, or when the service cannot start; `why` then
// says which. A shell floods only when `aimed`.
std::unique_ptr<StreamService> OpenService(std::string_view name, const Device& device,
                                           const Faults& faults, bool aimed, WireLog& log,
                                           int connection, std::string* why);

}  // namespace tvsim
