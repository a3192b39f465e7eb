#pragma once

// Builds small stored ZIP archives for tests, and remembers where each central directory
// header and the end record start so a test can damage exactly one field.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes.h"

namespace zentutv {

struct ZipEntry {
  ZipEntry(std::string name_, std::string data_ = "x", std::string extra_ = "",
           std::string comment_ = "")
      : name(std::move(name_)),
        data(std::move(data_)),
        extra(std::move(extra_)),
        comment(std::move(comment_)) {}
  std::string name;     // raw bytes: may be any byte string, also not UTF-8
  std::string data;     // stored as is
  std::string extra;    // written in the central header only
  std::string comment;  // the entry's file comment
};

struct ZipArchive {
  Bytes bytes;
  std::vector<size_t> headers;  // offsets of the central directory headers
  size_t directory = 0;         // offset of the central directory
  size_t end = 0;               // offset of the end record
};

inline void PutU16LE(Bytes& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutU32LE(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

namespace zip_detail {

inline uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

inline void U16(Bytes& out, uint64_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void U32(Bytes& out, uint64_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void Text(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace zip_detail

// Local headers and data, then the central directory, then the end record with `comment`.
inline ZipArchive BuildZip(const std::vector<ZipEntry>& entries, const std::string& comment = "") {
  using namespace zip_detail;
  ZipArchive archive;
  Bytes& out = archive.bytes;
  std::vector<size_t> locals;
  for (const ZipEntry& entry : entries) {
    locals.push_back(out.size());
    U32(out, 0x04034B50);
    U16(out, 10);
    U16(out, 0);
    U16(out, 0);
    U16(out, 0);
    U16(out, 0x21);
    U32(out, Crc32(entry.data));
    U32(out, entry.data.size());
    U32(out, entry.data.size());
    U16(out, entry.name.size());
    U16(out, 0);
    Text(out, entry.name);
    Text(out, entry.data);
  }
  archive.directory = out.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const ZipEntry& entry = entries[i];
    archive.headers.push_back(out.size());
    U32(out, 0x02014B50);
    U16(out, 10);
    U16(out, 10);
    U16(out, 0);
    U16(out, 0);
    U16(out, 0);
    U16(out, 0x21);
    U32(out, Crc32(entry.data));
    U32(out, entry.data.size());
    U32(out, entry.data.size());
    U16(out, entry.name.size());
    U16(out, entry.extra.size());
    U16(out, entry.comment.size());
    U16(out, 0);
    U16(out, 0);
    U32(out, 0);
    U32(out, locals[i]);
    Text(out, entry.name);
    Text(out, entry.extra);
    Text(out, entry.comment);
  }
  archive.end = out.size();
  U32(out, 0x06054B50);
  U16(out, 0);
  U16(out, 0);
  U16(out, entries.size());
  U16(out, entries.size());
  U32(out, archive.end - archive.directory);
  U32(out, archive.directory);
  U16(out, comment.size());
  Text(out, comment);
  return archive;
}

// Field offsets inside the records, for damaging one of them.
inline constexpr size_t kEndDisk = 4;
inline constexpr size_t kEndDirectoryDisk = 6;
inline constexpr size_t kEndRecordsOnDisk = 8;
inline constexpr size_t kEndRecords = 10;
inline constexpr size_t kEndDirectorySize = 12;
inline constexpr size_t kEndDirectoryOffset = 16;
inline constexpr size_t kEndCommentLength = 20;
inline constexpr size_t kHeaderNameLength = 28;
inline constexpr size_t kHeaderExtraLength = 30;

}  // namespace zentutv
