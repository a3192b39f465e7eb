/*
 * Checks which ABI names APKArchitectures reads out of an APK's ZIP directory, and which archives
 * it refuses outright. Each case pairs a function that builds an archive, often a valid one with a
 * few bytes overwritten, with the answer expected for it, and one parameterised test runs the
 * tables. A refusal is nullopt while a valid APK without libraries is an empty list, so the two
 * never compare equal. Where a changed byte would disturb a second value, several cases adjust
 * that value too, so that the named defect decides.
 */
#include "install/apk_architectures.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/zip_archive.h"

namespace zentutv {
namespace {

using ABIs = std::optional<std::vector<std::string>>;
const ABIs kRefused = std::nullopt;

const ZipEntry kManifest{"AndroidManifest.xml"};

// A stand-in-like archive: manifest first, then resources and libraries.
ZipArchive Typical() {
  // Five records, two of them for arm64-v8a, so the result has to fold duplicates. Cases that
  // change the record count or index into `headers` depend on the number five.
  return BuildZip({kManifest,
                   {"classes.dex"},
                   {"lib/arm64-v8a/libz.so"},
                   {"lib/armeabi-v7a/libz.so"},
                   {"lib/arm64-v8a/libw.so"}});
}

// `archive` is taken by value, so the caller's copy stays intact. `field` counts from the start of
// the end record, not from the start of the file.
Bytes WithEndField16(ZipArchive archive, size_t field, uint16_t value) {
  PutU16LE(archive.bytes, archive.end + field, value);
  return archive.bytes;
}

Bytes WithEndField32(ZipArchive archive, size_t field, uint32_t value) {
  PutU32LE(archive.bytes, archive.end + field, value);
  return archive.bytes;
}

// Sets both counts together, since a difference between them is refused on its own and would hide
// what the new count does.
Bytes WithRecordCount(ZipArchive archive, uint16_t count) {
  PutU16LE(archive.bytes, archive.end + kEndRecordsOnDisk, count);
  PutU16LE(archive.bytes, archive.end + kEndRecords, count);
  return archive.bytes;
}

// A fake end record placed as the archive comment, `fake` edited before it goes in.
Bytes WithFakeEndInComment(const std::function<void(Bytes&)>& edit) {
  // The tail from `plain.end` is a whole end record with comment length 0, so it fits exactly at
  // the very end of the outer archive. Its offset and size still describe a directory that ends at
  // the outer end record, not at the fake one.
  ZipArchive plain = BuildZip({kManifest});
  Bytes fake(plain.bytes.begin() + plain.end, plain.bytes.end());
  edit(fake);
  const std::string comment(fake.begin(), fake.end());
  return BuildZip({kManifest}, comment).bytes;
}

struct WalkCase {
  const char* what;
  std::function<Bytes()> archive;
  ABIs expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of a byte dump
// of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.what;
}

class ArchiveWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(ArchiveWalk, ListsABIsOrRefuses) {
  const WalkCase& c = GetParam();
  EXPECT_EQ(APKArchitectures(c.archive()), c.expected) << c.what;
}

const WalkCase kLayouts[] = {
    {"manifest only: an APK without libraries is valid", [] { return BuildZip({kManifest}).bytes; },
     std::vector<std::string>{}},
    {"libraries listed once per ABI, sorted", [] { return Typical().bytes; },
     std::vector<std::string>{"arm64-v8a", "armeabi-v7a"}},
    {"sorted by plain comparison whatever the entry order",
     [] {
       // Byte order puts 'X' (0x58) before 'a' (0x61) and 'a' before 'x' (0x78). The manifest
       // comes third here, so it need not be the first entry.
       return BuildZip({{"lib/x86_64/a.so"}, {"lib/X86/a.so"}, kManifest, {"lib/armeabi/a.so"}})
           .bytes;
     },
     std::vector<std::string>{"X86", "armeabi", "x86_64"}},
    {"only lib/ABI/NAME.so counts",
     [] {
       // Each name breaks the pattern in one place, such as a nested folder, 33 characters or an
       // empty ABI. The manifest keeps the archive valid, so the answer is empty and not a
       // refusal.
       return BuildZip({kManifest,
                        {"lib/arm64-v8a/sub/libz.so"},
                        {"lib/" + std::string(33, 'a') + "/libz.so"},
                        {"lib/x86/.so"},
                        {"lib/x86/libz.so.1"},
                        {"lib/x86/libz.SO"},
                        {"lib//libz.so"},
                        {"lib/x.86/libz.so"},
                        {"assets/lib/x86/libz.so"},
                        {"lib/arm64-v8a/"}})
           .bytes;
     },
     std::vector<std::string>{}},
    {"a 32-character ABI directory is listed",
     [] {
       return BuildZip({kManifest, {"lib/" + std::string(32, 'b') + "/x.so"}}).bytes;
     },
     std::vector<std::string>{std::string(32, 'b')}},
    {"a non-ASCII library name still counts",
     [] {
       return BuildZip({kManifest, {"lib/arm64-v8a/\xE5\xBA\x93.so"}}).bytes;
     },
     std::vector<std::string>{"arm64-v8a"}},
    {"extra fields and entry comments are stepped over",
     [] {
       // A length of 300 needs both bytes of its 16-bit field. A walk that ignored either variable
       // part would land inside a record and not on the next header.
       return BuildZip({{"a", "x", std::string(9, 'e'), std::string(300, 'c')},
                        kManifest,
                        {"lib/mips/x.so", "x", "ee", "c"}})
           .bytes;
     },
     std::vector<std::string>{"mips"}},
    {"local headers and data past the first word are never read",
     [] {
       ZipArchive archive = Typical();
       // Starts at 4 because the first word has to stay a local header signature; everything from
       // there up to the directory becomes junk.
       for (size_t i = 4; i < archive.directory; ++i) archive.bytes[i] = 0xEE;
       return archive.bytes;
     },
     std::vector<std::string>{"arm64-v8a", "armeabi-v7a"}},
};
INSTANTIATE_TEST_SUITE_P(Layouts, ArchiveWalk, testing::ValuesIn(kLayouts));

const WalkCase kManifests[] = {
    {"no manifest", [] { return BuildZip({{"classes.dex"}}).bytes; }, kRefused},
    {"two manifests",
     [] {
       return BuildZip({kManifest, {"a"}, kManifest}).bytes;
     },
     kRefused},
    {"a manifest in a folder is not the manifest",
     [] { return BuildZip({{"assets/AndroidManifest.xml"}}).bytes; }, kRefused},
    {"a manifest name in another case is not the manifest",
     [] { return BuildZip({{"androidmanifest.xml"}}).bytes; }, kRefused},
    {"an undecodable name is no library",
     [] {
       // 0xFF cannot occur in UTF-8. The record is passed over and the archive stays valid, unlike
       // a damaged header, which refuses the whole file.
       return BuildZip({kManifest, {"lib/x86/\xFF.so"}}).bytes;
     },
     std::vector<std::string>{}},
    {"an overlong encoding is undecodable",
     [] {
       // C0 AF is a two-byte spelling of '/', which UTF-8 allows only as the single byte 2F.
       return BuildZip({kManifest, {"lib/x86/\xC0\xAF.so"}}).bytes;
     },
     std::vector<std::string>{}},
    {"an encoded surrogate is undecodable",
     [] {
       return BuildZip({kManifest, {"lib/x86/\xED\xA0\x80.so"}}).bytes;
     },
     std::vector<std::string>{}},
    {"an undecodable name is no manifest either",
     [] { return BuildZip({{"AndroidManifest.xml\x80"}}).bytes; }, kRefused},
};
INSTANTIATE_TEST_SUITE_P(Manifests, ArchiveWalk, testing::ValuesIn(kManifests));

const WalkCase kEndRecords[] = {
    {"shorter than an end record",
     [] {
       return Bytes{0x50, 0x4B, 0x03, 0x04};
     },
     kRefused},
    {"first word is no local header",
     [] {
       ZipArchive archive = Typical();
       archive.bytes[0] = 0x51;
       return archive.bytes;
     },
     kRefused},
    {"a 100-byte comment whose length says 100",
     [] { return BuildZip({kManifest}, std::string(100, 'c')).bytes; }, std::vector<std::string>{}},
    {"a 100-byte comment whose length says 99",
     [] {
       return WithEndField16(BuildZip({kManifest}, std::string(100, 'c')), kEndCommentLength, 99);
     },
     kRefused},
    {"one byte after the end record",
     [] {
       Bytes bytes = Typical().bytes;
       bytes.push_back(0);
       return bytes;
     },
     kRefused},
    {"ZIP64 marker in both counts", [] { return WithRecordCount(Typical(), 0xFFFF); }, kRefused},
    {"no records", [] { return WithRecordCount(Typical(), 0); }, kRefused},
    {"this disk is not 0", [] { return WithEndField16(Typical(), kEndDisk, 1); }, kRefused},
    {"directory disk is not 0", [] { return WithEndField16(Typical(), kEndDirectoryDisk, 1); },
     kRefused},
    {"records on this disk differ from the total",
     [] { return WithEndField16(Typical(), kEndRecordsOnDisk, 4); }, kRefused},
    {"offset + size short of the end record",
     [] {
       // The directory must end exactly where the end record begins. One byte less leaves a gap,
       // and the next case overlaps by one byte.
       ZipArchive archive = Typical();
       const uint32_t size = static_cast<uint32_t>(archive.end - archive.directory);
       return WithEndField32(archive, kEndDirectorySize, size - 1);
     },
     kRefused},
    {"offset + size past the end record",
     [] {
       ZipArchive archive = Typical();
       const uint32_t size = static_cast<uint32_t>(archive.end - archive.directory);
       return WithEndField32(archive, kEndDirectorySize, size + 1);
     },
     kRefused},
    {"offset past the end record with a size that wraps to it",
     [] {
       // offset + size is end + 1 + 0xFFFFFFFF, which is end again in 32 bits. The sum has to be
       // taken in a wider type, or this directory would seem to fit.
       ZipArchive archive = Typical();
       PutU32LE(archive.bytes, archive.end + kEndDirectoryOffset,
                static_cast<uint32_t>(archive.end + 1));
       PutU32LE(archive.bytes, archive.end + kEndDirectorySize, 0xFFFFFFFF);
       return archive.bytes;
     },
     kRefused},
    {"an end signature in the comment whose length does not fit is skipped",
     [] { return WithFakeEndInComment([](Bytes& fake) { PutU16LE(fake, kEndCommentLength, 7); }); },
     std::vector<std::string>{}},
    {"the nearest fitting end record decides even when it fails",
     [] { return WithFakeEndInComment([](Bytes& fake) { PutU16LE(fake, kEndDisk, 1); }); },
     kRefused},
    {"the nearest fitting end record pointing at nothing valid",
     [] {
       return WithFakeEndInComment([](Bytes& fake) { PutU32LE(fake, kEndDirectoryOffset, 0); });
     },
     kRefused},
};
INSTANTIATE_TEST_SUITE_P(EndRecords, ArchiveWalk, testing::ValuesIn(kEndRecords));

const WalkCase kHeaders[] = {
    {"one record more than the directory holds", [] { return WithRecordCount(Typical(), 6); },
     kRefused},
    {"the last header ends short of the end record", [] { return WithRecordCount(Typical(), 4); },
     kRefused},
    {"fewer than 46 bytes left for a header",
     [] {
       // Puts 45 zero bytes between the last header and the end record, then moves `end`, the
       // directory size and the count along with them. The end record is thus consistent, and the
       // sixth header is one byte short of 46.
       ZipArchive archive = Typical();
       archive.bytes.insert(archive.bytes.begin() + archive.end, 45, 0);
       archive.end += 45;
       PutU32LE(archive.bytes, archive.end + kEndDirectorySize,
                static_cast<uint32_t>(archive.end - archive.directory));
       return WithRecordCount(archive, 6);
     },
     kRefused},
    {"a header with a wrong signature",
     [] {
       ZipArchive archive = Typical();
       // Breaks the third of five records: the two good ones before it do not yield a partial
       // list.
       archive.bytes[archive.headers[2]] = 0x51;
       return archive.bytes;
     },
     kRefused},
    {"name length 0, the record size kept by the extra length",
     [] {
       // The name "abc" turns into three bytes of extra field. 0 + 3 takes the same room as 3 + 0,
       // so the walk would still end on the end record and only the empty name is left to refuse.
       ZipArchive archive = BuildZip({kManifest, {"abc"}});
       PutU16LE(archive.bytes, archive.headers[1] + kHeaderNameLength, 0);
       PutU16LE(archive.bytes, archive.headers[1] + kHeaderExtraLength, 3);
       return archive.bytes;
     },
     kRefused},
    {"a header whose extra field runs past the end record",
     [] {
       ZipArchive archive = Typical();
       // The last header ends right at the end record, so one extra byte is enough to cross it.
       PutU16LE(archive.bytes, archive.headers[4] + kHeaderExtraLength, 1);
       return archive.bytes;
     },
     kRefused},
};
INSTANTIATE_TEST_SUITE_P(Headers, ArchiveWalk, testing::ValuesIn(kHeaders));

}  // namespace
}  // namespace zentutv
