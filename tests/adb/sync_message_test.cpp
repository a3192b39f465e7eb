// The sync messages and the parsers of the TV's replies, without a TV.

#include "adb/sync_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adb/digest_line.h"

namespace zentutv {
namespace {

Bytes Message(std::string_view id, uint32_t value, std::string_view payload = {}) {
  return SyncMessage(id, value, AsBytes(payload));
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(SyncMessage, IdValueLittleEndianThenPayload) {
  EXPECT_EQ(HexEncode(Message("SEND", 0x01020304, "/p,33188")),
            "53454e4404030201" + HexEncode(AsBytes("/p,33188")));
  EXPECT_EQ(HexEncode(Message("DONE", 0)), "444f4e4500000000");
  EXPECT_TRUE(Message("DON", 0).empty()) << "an id is exactly four letters";
}

TEST(UploadAnswer, OnlyOkayWithValueZeroAndNothingMore) {
  struct Row {
    const char* why;
    Bytes answer;
    bool stored;
  };
  const Row rows[] = {
      {"stored", Message("OKAY", 0), true},
      {"a failure with its reason", Message("FAIL", 10, "disk full!"), false},
      {"okay with a value", Message("OKAY", 1), false},
      {"okay followed by more", Join({Message("OKAY", 0), Bytes{0}}), false},
      {"short", Bytes{'O', 'K', 'A', 'Y', 0, 0, 0}, false},
      {"another id", Message("DONE", 0), false},
  };
  for (const Row& row : rows) EXPECT_EQ(UploadAnswerStored(row.answer), row.stored) << row.why;
}

// Feeds `stream` to the parser in pieces of the given sizes (the last size repeats).
PullProgress Feed(const Bytes& stream, const std::vector<size_t>& cuts, Bytes* file) {
  Bytes received;
  PullProgress progress = PullProgress::kNeedMore;
  size_t at = 0;
  for (size_t i = 0; at < stream.size(); ++i) {
    const size_t count = std::min(cuts[std::min(i, cuts.size() - 1)], stream.size() - at);
    received.insert(received.end(), stream.begin() + static_cast<ptrdiff_t>(at),
                    stream.begin() + static_cast<ptrdiff_t>(at + count));
    at += count;
    progress = ParsePullStream(received, *file);
    if (progress != PullProgress::kNeedMore) {
      EXPECT_EQ(at, stream.size()) << "decided before all bytes arrived";
      return progress;
    }
    EXPECT_LT(received.size(), 8 + kMaxPulledChunkBytes) << "parsed bytes stay in the buffer";
  }
  return progress;
}

TEST(PullStream, SameFileWhereverThePayloadsAreCut) {
  const Bytes stream = Join({Message("DATA", 5, "hello"), Message("DATA", 1, " "),
                             Message("DATA", 5, "world"), Message("DONE", 0)});
  const std::vector<std::vector<size_t>> cuts = {
      {stream.size()}, {1}, {3, 5}, {8, 5, 9}, {13, 100}, {7}, {stream.size() - 8, 8}};
  for (const auto& cut : cuts) {
    Bytes file;
    EXPECT_EQ(Feed(stream, cut, &file), PullProgress::kComplete) << "first cut " << cut[0];
    EXPECT_EQ(std::string(file.begin(), file.end()), "hello world");
  }
}

TEST(PullStream, BadStreamsAreErrors) {
  struct Row {
    const char* why;
    Bytes stream;
    PullProgress end;
  };
  const Bytes big(kMaxPulledChunkBytes + 1, 'x');
  const Row rows[] = {
      {"a failure", Message("FAIL", 6, "denied"), PullProgress::kError},
      {"DONE with a value", Join({Message("DATA", 1, "a"), Message("DONE", 3)}),
       PullProgress::kError},
      {"bytes after DONE", Join({Message("DONE", 0), Message("DATA", 1, "a")}),
       PullProgress::kError},
      {"an empty chunk", Message("DATA", 0), PullProgress::kError},
      {"a chunk over 65536", SyncMessage("DATA", static_cast<uint32_t>(big.size()), big),
       PullProgress::kError},
      {"an unknown id", Message("DENT", 0), PullProgress::kError},
      {"a header cut short", Bytes{'D', 'A', 'T'}, PullProgress::kNeedMore},
      {"a payload cut short", Bytes{'D', 'A', 'T', 'A', 4, 0, 0, 0, 'a'}, PullProgress::kNeedMore},
  };
  for (const Row& row : rows) {
    Bytes file;
    Bytes received = row.stream;
    EXPECT_EQ(ParsePullStream(received, file), row.end) << row.why;
  }
}

TEST(PullStream, StopsAt32MiB) {
  const Bytes chunk(kMaxPulledChunkBytes, 'z');
  const Bytes message = SyncMessage("DATA", kMaxPulledChunkBytes, chunk);
  Bytes file;
  Bytes received;
  for (size_t i = 0; i < kMaxPulledFileBytes / kMaxPulledChunkBytes; ++i) {
    received = message;
    ASSERT_EQ(ParsePullStream(received, file), PullProgress::kNeedMore);
  }
  EXPECT_EQ(file.size(), kMaxPulledFileBytes);
  received = Join({Message("DATA", 1, "z")});
  EXPECT_EQ(ParsePullStream(received, file), PullProgress::kError) << "one byte too many";
  received = Message("DONE", 0);
  EXPECT_EQ(ParsePullStream(received, file), PullProgress::kComplete) << "exactly 32 MiB";
}

constexpr char kDigest[] = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr char kPath[] = "/data/app/app.zentutv.launcher-1/base.apk";

TEST(DigestLine, ToolOutputsForThePathAsked) {
  const std::string upper = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
  struct Row {
    const char* why;
    std::string output;
    bool found;
  };
  const Row rows[] = {
      {"two blanks", std::string(kDigest) + "  " + kPath, true},
      {"blank and asterisk", std::string(kDigest) + " *" + kPath, true},
      {"a tab", std::string(kDigest) + "\t" + kPath, true},
      {"upper case", upper + "  " + kPath, true},
      {"another path", std::string(kDigest) + "  /data/app/other.apk", false},
      {"a longer path", std::string(kDigest) + "  " + kPath + ".bak", false},
      {"63 digits", std::string(kDigest).substr(1) + "  " + kPath, false},
      {"no separator", std::string(kDigest) + kPath, false},
      {"two lines", std::string(kDigest) + "  " + kPath + "\n" + kDigest + "  " + kPath, false},
      {"an error", "sha256sum: /data/app/x: No such file or directory", false},
  };
  for (const Row& row : rows) {
    const std::optional<std::string> digest = DigestFromToolLine(row.output, kPath);
    EXPECT_EQ(digest.has_value(), row.found) << row.why;
    if (digest) {
      EXPECT_EQ(*digest, kDigest) << row.why << ": digits in lower case";
    }
  }
  EXPECT_FALSE(DigestFromToolLine(std::nullopt, kPath)) << "no output";
}

TEST(DigestLine, PathsThatWouldChangeTheCommandAreRefused) {
  EXPECT_TRUE(QuotablePath(kPath));
  EXPECT_TRUE(QuotablePath("/data/local/tmp/zentutv-install-0123456789abcdef.apk"));
  EXPECT_TRUE(QuotablePath("/mnt/expand/1b2c-33/app/a b/base.apk")) << "blanks are quoted";
  for (std::string_view bad :
       {std::string_view("relative/base.apk"), std::string_view(""),
        std::string_view("/data/a'; rm -rf /'"), std::string_view("/data/a\nb"),
        std::string_view("/data/a\rb"), std::string_view("/data/a\0b", 9)}) {
    EXPECT_FALSE(QuotablePath(bad)) << bad;
  }
}

}  // namespace
}  // namespace zentutv
