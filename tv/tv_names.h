#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentutv {

// Shown for a TV that announces no name of its own (Android's default "adb-SERIAL-…").
inline constexpr char kGenericTVName[] = "电视调试设备";
// Display names are cut near this many UTF-16 units.
inline constexpr int kMaxTVNameUnits = 80;

// The name to show for an announced instance name (a DNS label: bytes, read as UTF-8 with
// invalid sequences as U+FFFD): control and format characters removed, white space and line
// breaks trimmed at both ends, cut after 80 UTF-16 units at the next grapheme-cluster boundary;
// empty, or starting "adb-" in any case, gives the generic name. Pure; any thread.
std::string DisplayTVName(std::string_view label);

// 2 for the pairing service, 1 for the wireless connect service, 0 for anything else. Any thread.
int ServiceKindOfType(std::string_view type);

// One announcement's key: domain, type and name joined by line breaks. Any thread.
std::string ServiceKey(std::string_view domain, std::string_view type, std::string_view name);

// Sorts `keys` as a file browser would in the user's locale: case ignored, digit runs by value;
// keys that collate equal are ordered by their bytes, so the order never depends on the order
// they came in. Any thread.
void SortInLocalizedOrder(std::vector<std::string>& keys);

}  // namespace zentutv
