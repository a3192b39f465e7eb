#pragma once

#include <set>
#include <string>

namespace zentutv {

// Every IPv4 address of this machine's interfaces in dotted form; empty when the interface
// list cannot be read. Any thread.
std::set<std::string> OwnIPv4Addresses();

}  // namespace zentutv
