#include "tools/tvsim/android/zip_writer.h"

#include "platform/cursor.h"
#include "tools/tvsim/android/crc32.h"

namespace tvsim {
namespace {

using zentutv::AppendU32LE;
using zentutv::Bytes;

constexpr uint16_t kVersionNeeded = 10;  // 1.0: stored entries only
constexpr uint16_t kDosDate = 0x21;      // 1980-01-01, the earliest DOS date
constexpr uint16_t kDosTime = 0;

void AppendU16LE(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendText(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// The fields local and central headers share, from "version needed" to the name length.
void AppendCommonFields(Bytes& out, const ZipInput& entry, uint32_t crc) {
  AppendU16LE(out, kVersionNeeded);
  AppendU16LE(out, 0);  // flags
  AppendU16LE(out, 0);  // method: stored
  AppendU16LE(out, kDosTime);
  AppendU16LE(out, kDosDate);
  AppendU32LE(out, crc);
  AppendU32LE(out, static_cast<uint32_t>(entry.data.size()));
  AppendU32LE(out, static_cast<uint32_t>(entry.data.size()));
  AppendU16LE(out, static_cast<uint16_t>(entry.name.size()));
  AppendU16LE(out, 0);  // extra field length
}

}  // namespace

Bytes WriteStoredZip(const std::vector<ZipInput>& entries) {
  Bytes archive;
  Bytes directory;
  for (const ZipInput& entry : entries) {
    const uint32_t crc = Crc32(entry.data);
    const uint32_t offset = static_cast<uint32_t>(archive.size());
    AppendU32LE(archive, 0x04034B50);
    AppendCommonFields(archive, entry, crc);
    AppendText(archive, entry.name);
    archive.insert(archive.end(), entry.data.begin(), entry.data.end());

    AppendU32LE(directory, 0x02014B50);
    AppendU16LE(directory, kVersionNeeded);  // version made by
    AppendCommonFields(directory, entry, crc);
    AppendU16LE(directory, 0);  // comment length
    AppendU16LE(directory, 0);  // disk
    AppendU16LE(directory, 0);  // internal attributes
    AppendU32LE(directory, 0);  // external attributes
    AppendU32LE(directory, offset);
    AppendText(directory, entry.name);
  }
  const uint32_t directory_offset = static_cast<uint32_t>(archive.size());
  archive.insert(archive.end(), directory.begin(), directory.end());
  AppendU32LE(archive, 0x06054B50);
  AppendU16LE(archive, 0);
  AppendU16LE(archive, 0);
  AppendU16LE(archive, static_cast<uint16_t>(entries.size()));
  AppendU16LE(archive, static_cast<uint16_t>(entries.size()));
  AppendU32LE(archive, static_cast<uint32_t>(directory.size()));
  AppendU32LE(archive, directory_offset);
  AppendU16LE(archive, 0);  // comment length
  return archive;
}

}  // namespace tvsim
