#pragma once

// The one-line hardware description shown for a TV: Android release, memory and ABI.

#include <cstdint>
#include <string>

#include "adb/link.h"

namespace zentutv {

// `kib` kilobytes as gibibytes with one decimal and a full stop as the decimal mark whatever
// the process locale ("2.0 GiB" for 2097152). Pure; any thread.
std::string FormatGiB(uint64_t kib);

// "Android <release> · <memory> · <ABI>", each part left out when the TV's answer is
// unreadable; "Android API <api>" stands in for an unreadable release. Runs on the link's
// worker.
std::string ReadHardwareSummary(TVLink& link, int64_t api);

}  // namespace zentutv
