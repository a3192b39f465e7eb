#pragma once

#include <span>
#include <string>

namespace zentutv {

// `zentutv link ...`: parse, check, save, show and forget the TV settings link. `args` are the
// words after "link". Prints the final message on stdout and returns the exit status: 0 done,
// 1 failed, 2 usage. Runs on the main thread.
int RunLinkCommand(std::span<const std::string> args);

}  // namespace zentutv
