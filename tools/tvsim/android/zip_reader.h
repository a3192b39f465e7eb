#pragma once

// Reads the central directory of a ZIP archive and the data of stored entries. Every byte
// is read through a bounds-checked cursor; any inconsistency makes the archive unreadable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace tvsim {

struct ZipEntry {
  std::string name;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint32_t compressed_size = 0;
  uint32_t size = 0;
  uint32_t local_header_offset = 0;
};

std::optional<std::vector<ZipEntry>> ReadZipDirectory(zentutv::ByteSpan archive);
// The data of a stored (method 0) entry whose CRC matches; none otherwise.
std::optional<zentutv::ByteSpan> StoredEntryData(zentutv::ByteSpan archive, const ZipEntry& entry);

}  // namespace tvsim
