#pragma once

#include <cstdint>
#include <string_view>

#include "platform/unique_fd.h"

namespace zentutv {

// A connected, non-blocking TCP socket to an acceptable TV address, or an invalid one.
// Blocks the calling worker for at most 8 s.
UniqueFd OpenTVSocket(std::string_view host, int64_t port);

// True if `fd` became writable within 8000 ms.
bool WaitSocket(int fd);

}  // namespace zentutv
