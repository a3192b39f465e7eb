#include "tools/tvsim/android/zip_reader.h"

#include "platform/cursor.h"
#include "tools/tvsim/android/crc32.h"

namespace tvsim {
namespace {

using zentutv::ByteCursor;
using zentutv::ByteSpan;

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr size_t kEndRecordSize = 22;

bool ReadU16LE(ByteCursor& cursor, uint16_t* out) {
  uint8_t low = 0;
  uint8_t high = 0;
  if (!cursor.ReadU8(&low) || !cursor.ReadU8(&high)) return false;
  *out = static_cast<uint16_t>(low | high << 8);
  return true;
}

std::optional<ByteCursor> CursorAt(ByteSpan archive, size_t offset) {
  ByteCursor cursor(archive);
  if (!cursor.Skip(offset)) return {};
  return cursor;
}

struct EndRecord {
  size_t position = 0;
  uint16_t entries = 0;
  uint32_t directory_size = 0;
  uint32_t directory_offset = 0;
};

// The end record nearest the end whose comment length fits exactly.
std::optional<EndRecord> FindEndRecord(ByteSpan archive) {
  if (archive.size() < kEndRecordSize) return {};
  for (size_t k = 0; k <= 0xFFFF && k + kEndRecordSize <= archive.size(); ++k) {
    const size_t position = archive.size() - kEndRecordSize - k;
    auto cursor = CursorAt(archive, position);
    uint32_t signature = 0;
    uint16_t disk = 0, directory_disk = 0, on_disk = 0, total = 0, comment = 0;
    EndRecord record{position};
    if (!cursor || !cursor->ReadU32LE(&signature) || signature != kEndSignature) continue;
    if (!ReadU16LE(*cursor, &disk) || !ReadU16LE(*cursor, &directory_disk) ||
        !ReadU16LE(*cursor, &on_disk) || !ReadU16LE(*cursor, &total) ||
        !cursor->ReadU32LE(&record.directory_size) ||
        !cursor->ReadU32LE(&record.directory_offset) || !ReadU16LE(*cursor, &comment)) {
      return {};
    }
    if (comment != k) continue;
    if (disk != 0 || directory_disk != 0 || on_disk != total || total == 0 || total == 0xFFFF) {
      return {};
    }
    record.entries = total;
    return record;
  }
  return {};
}

bool ReadEntry(ByteCursor& cursor, ZipEntry* entry) {
  uint32_t signature = 0;
  uint16_t skip16 = 0, name_length = 0, extra_length = 0, comment_length = 0;
  uint32_t skip32 = 0;
  ByteSpan name;
  if (!cursor.ReadU32LE(&signature) || signature != kCentralSignature) return false;
  if (!ReadU16LE(cursor, &skip16) || !ReadU16LE(cursor, &skip16) || !ReadU16LE(cursor, &skip16) ||
      !ReadU16LE(cursor, &entry->method) || !cursor.ReadU32LE(&skip32) ||
      !cursor.ReadU32LE(&entry->crc) || !cursor.ReadU32LE(&entry->compressed_size) ||
      !cursor.ReadU32LE(&entry->size) || !ReadU16LE(cursor, &name_length) ||
      !ReadU16LE(cursor, &extra_length) || !ReadU16LE(cursor, &comment_length) ||
      !ReadU16LE(cursor, &skip16) || !ReadU16LE(cursor, &skip16) || !cursor.ReadU32LE(&skip32) ||
      !cursor.ReadU32LE(&entry->local_header_offset)) {
    return false;
  }
  if (name_length == 0 || !cursor.ReadBytes(name_length, &name)) return false;
  entry->name = std::string(zentutv::AsText(name));
  return cursor.Skip(size_t{extra_length} + comment_length);
}

}  // namespace

std::optional<std::vector<ZipEntry>> ReadZipDirectory(ByteSpan archive) {
  ByteCursor start(archive);
  uint32_t signature = 0;
  if (!start.ReadU32LE(&signature) || signature != kLocalSignature) return {};
  auto end = FindEndRecord(archive);
  if (!end || end->directory_offset > end->position ||
      end->directory_offset + uint64_t{end->directory_size} != end->position) {
    return {};
  }
  auto directory = CursorAt(archive.first(end->position), end->directory_offset);
  if (!directory) return {};
  std::vector<ZipEntry> entries(end->entries);
  for (ZipEntry& entry : entries) {
    if (!ReadEntry(*directory, &entry)) return {};
  }
  if (!directory->empty()) return {};
  return entries;
}

std::optional<ByteSpan> StoredEntryData(ByteSpan archive, const ZipEntry& entry) {
  if (entry.method != 0 || entry.size != entry.compressed_size) return {};
  auto cursor = CursorAt(archive, entry.local_header_offset);
  uint32_t signature = 0;
  uint16_t name_length = 0, extra_length = 0;
  if (!cursor || !cursor->ReadU32LE(&signature) || signature != kLocalSignature) return {};
  // version, flags, method, time, date, crc, sizes: the central directory is authoritative
  if (!cursor->Skip(22) || !ReadU16LE(*cursor, &name_length) ||
      !ReadU16LE(*cursor, &extra_length) || !cursor->Skip(size_t{name_length} + extra_length)) {
    return {};
  }
  ByteSpan data;
  if (!cursor->ReadBytes(entry.size, &data) || Crc32(data) != entry.crc) return {};
  return data;
}

}  // namespace tvsim
