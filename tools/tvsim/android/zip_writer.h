#pragma once

// Writes ZIP archives of stored (uncompressed) entries with fixed timestamps, so the same
// entries always give the same bytes.

#include <string>
#include <vector>

#include "platform/bytes.h"

namespace tvsim {

struct ZipInput {
  std::string name;
  zentutv::Bytes data;
};

zentutv::Bytes WriteStoredZip(const std::vector<ZipInput>& entries);

}  // namespace tvsim
