// Writing to a stream against a scripted TV: the simulated TV acknowledges every chunk and
// cannot be told to answer one otherwise.

#include "adb/stream.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "adb/frame.h"
#include "tests/support/link_pair.h"

namespace zentutv {
namespace {

constexpr StreamIds kIds{3, 9};  // host's local id, TV's remote id

struct ChunkCase {
  const char* name;
  std::vector<Bytes> answers;  // the TV's reply to each chunk, in order
  bool written;
  std::vector<std::string> chunks;  // what the TV received
};

void PrintTo(const ChunkCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(WriteChunks, EachChunkWaitsForItsAcknowledgement) {
  const ChunkCase& c = GetParam();
  LinkPair pair;
  pair.link->version = kHostVersion;
  pair.link->maxPayload = 4;
  std::vector<std::string> received;
  std::thread tv([&] {
    for (const Bytes& answer : c.answers) {
      std::optional<PeerFrame> frame = ReadFrameFrom(pair.tv.get());
      if (!frame) return;
      EXPECT_EQ(frame->command, kCommandWRTE);
      EXPECT_EQ(frame->arg0, kIds.local);
      EXPECT_EQ(frame->arg1, kIds.remote);
      received.emplace_back(frame->payload.begin(), frame->payload.end());
      WriteAllTo(pair.tv.get(), answer);
    }
  });
  const std::string text = "abcdefghij";
  EXPECT_EQ(WriteStream(*pair.link, kIds, AsBytes(text)), c.written);
  tv.join();
  EXPECT_EQ(received, c.chunks);
  EXPECT_TRUE(ReadAvailable(pair.tv.get()).empty()) << "no chunk after a refused one";
}

const Bytes kAck = PeerMessage(kCommandOKAY, kIds.remote, kIds.local);

INSTANTIATE_TEST_SUITE_P(
    Table, WriteChunks,
    ::testing::Values(
        ChunkCase{"all_acknowledged", {kAck, kAck, kAck}, true, {"abcd", "efgh", "ij"}},
        ChunkCase{"closed_after_the_first",
                  {kAck, PeerMessage(kCommandCLSE, kIds.remote, kIds.local)},
                  false,
                  {"abcd", "efgh"}},
        ChunkCase{"written_back_instead_of_acknowledged",
                  {PeerMessage(kCommandWRTE, kIds.remote, kIds.local, Bytes{'x'})},
                  false,
                  {"abcd"}},
        ChunkCase{"acknowledged_for_another_stream",
                  {kAck, PeerMessage(kCommandOKAY, kIds.remote + 1, kIds.local)},
                  false,
                  {"abcd", "efgh"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteStream, NothingToWriteSendsNothing) {
  LinkPair pair;
  EXPECT_TRUE(WriteStream(*pair.link, kIds, {}));
  EXPECT_TRUE(ReadAvailable(pair.tv.get()).empty());
}

}  // namespace
}  // namespace zentutv
