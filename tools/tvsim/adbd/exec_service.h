#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tools/tvsim/adbd/device.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/stream_service.h"

namespace tvsim {

// True for the names OpenExecService serves: "exec:CMD" (a raw shell command) and
// "abb_exec:SERVICE\0ARG\0..." (a "cmd SERVICE ARG..." call without a shell).
bool IsExecService(std::string_view name);

// Starts such a stream. "cmd package install ... -S SIZE" in either form is a streamed
// install (the APK follows on the stream); anything else runs in the TV's shell with its
// output sent back as from "shell:" and the host's input dropped. None with `why` when it
// cannot start.
std::unique_ptr<StreamService> OpenExecService(std::string_view name, const Device& device,
                                               const Faults& faults, bool aimed, std::string* why);

}  // namespace tvsim
