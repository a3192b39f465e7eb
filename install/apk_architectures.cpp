#include "install/apk_architectures.h"

#include <set>

#include "platform/cursor.h"
#include "platform/matches.h"
#include "platform/utf8.h"

namespace zentutv {
namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kEndRecordSignature = 0x06054B50;
constexpr uint32_t kDirectoryHeaderSignature = 0x02014B50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kDirectoryHeaderSize = 46;
constexpr size_t kMaxCommentLength = 65535;
constexpr uint16_t kZip64Marker = 0xFFFF;
constexpr char kManifestName[] = "AndroidManifest.xml";
constexpr char kLibraryPattern[] = R"(\Alib/[a-zA-Z0-9_-]{1,32}/[^/]+\.so\z)";

struct EndRecord {
  size_t offset = 0;  // E: where the record starts
  uint16_t disk = 0;
  uint16_t directory_disk = 0;
  uint16_t records_on_disk = 0;
  uint16_t records = 0;
  uint32_t directory_size = 0;
  uint32_t directory_offset = 0;
};

bool StartsWithLocalHeader(ByteSpan bytes) {
  ByteCursor cursor(bytes);
  uint32_t signature = 0;
  return cursor.ReadU32LE(&signature) && signature == kLocalHeaderSignature;
}

bool ReadEndRecordAt(ByteSpan bytes, size_t offset, EndRecord* out) {
  ByteCursor cursor(bytes.subspan(offset));
  uint32_t signature = 0;
  uint16_t comment_length = 0;
  out->offset = offset;
  return cursor.ReadU32LE(&signature) && cursor.ReadU16LE(&out->disk) &&
         cursor.ReadU16LE(&out->directory_disk) && cursor.ReadU16LE(&out->records_on_disk) &&
         cursor.ReadU16LE(&out->records) && cursor.ReadU32LE(&out->directory_size) &&
         cursor.ReadU32LE(&out->directory_offset) && cursor.ReadU16LE(&comment_length) &&
         signature == kEndRecordSignature &&
         comment_length == bytes.size() - offset - kEndRecordSize;
}

// The end record nearest the end of the file whose comment runs exactly to the end. A
// signature whose comment length does not fit is comment text, so the scan goes on past it.
std::optional<EndRecord> FindEndRecord(ByteSpan bytes) {
  for (size_t k = 0; k <= kMaxCommentLength && k + kEndRecordSize <= bytes.size(); ++k) {
    EndRecord record;
    if (ReadEndRecordAt(bytes, bytes.size() - kEndRecordSize - k, &record)) return record;
  }
  return std::nullopt;
}

bool EndRecordHolds(const EndRecord& end) {
  return end.disk == 0 && end.directory_disk == 0 && end.records >= 1 &&
         end.records != kZip64Marker && end.records == end.records_on_disk &&
         end.directory_offset <= end.offset &&
         uint64_t{end.directory_offset} + end.directory_size == end.offset;
}

struct WalkState {
  int manifests = 0;
  std::set<std::string> abis;
};

// Reads one central directory header off the front of `directory`. False when the header is
// damaged or names a second manifest.
bool ReadDirectoryHeader(ByteCursor& directory, WalkState& state) {
  uint32_t signature = 0;
  uint16_t name_length = 0;
  uint16_t extra_length = 0;
  uint16_t comment_length = 0;
  ByteSpan name;
  if (directory.remaining() < kDirectoryHeaderSize) return false;
  if (!directory.ReadU32LE(&signature) || signature != kDirectoryHeaderSignature) return false;
  if (!directory.Skip(24) || !directory.ReadU16LE(&name_length) ||
      !directory.ReadU16LE(&extra_length) || !directory.ReadU16LE(&comment_length) ||
      !directory.Skip(12)) {
    return false;
  }
  if (name_length == 0) return false;
  if (!directory.ReadBytes(name_length, &name) ||
      !directory.Skip(size_t{extra_length} + comment_length)) {
    return false;
  }
  if (!IsWellFormedUTF8(name)) return true;  // neither manifest nor library
  const std::string text(AsText(name));
  if (text == kManifestName && ++state.manifests > 1) return false;
  if (Matches(text, kLibraryPattern)) {
    const size_t slash = text.find('/', 4);
    state.abis.insert(text.substr(4, slash - 4));
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> APKArchitectures(ByteSpan bytes) {
  if (bytes.size() < kEndRecordSize || !StartsWithLocalHeader(bytes)) return std::nullopt;
  const std::optional<EndRecord> end = FindEndRecord(bytes);
  if (!end || !EndRecordHolds(*end)) return std::nullopt;

  ByteCursor directory(bytes.subspan(end->directory_offset, end->directory_size));
  WalkState state;
  for (uint16_t i = 0; i < end->records; ++i) {
    if (!ReadDirectoryHeader(directory, state)) return std::nullopt;
  }
  if (!directory.empty() || state.manifests != 1) return std::nullopt;
  return std::vector<std::string>(state.abis.begin(), state.abis.end());
}

}  // namespace zentutv
