#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "adb/link.h"

namespace zentutv {

// Runs `command` over "shell:" and returns its complete output, or none when it took longer
// than `seconds`, printed more than `max_bytes`, was not UTF-8, or the link failed.
// Runs on the link's worker.
std::optional<std::string> FixedQuery(TVLink& link, const std::string& command, int seconds,
                                      size_t max_bytes);

// As FixedQuery with an exit-status marker appended: the trimmed output, only when the
// command exited with status 0 and printed nothing after its status.
std::optional<std::string> SuccessfulQuery(TVLink& link, const std::string& command, int seconds,
                                           size_t max_bytes);

}  // namespace zentutv
