#include "adb/frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "adb/transfer.h"
#include "tests/support/link_pair.h"

namespace zentutv {
namespace {

using Clock = std::chrono::steady_clock;

Bytes Message(uint32_t command, uint32_t arg0, uint32_t arg1, ByteSpan payload, uint32_t check) {
  Bytes out = RawHeader(command, arg0, arg1, static_cast<uint32_t>(payload.size()), check,
                        command ^ 0xFFFFFFFFu);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

TEST(ReceiveFrame, SilentPeerFailsAtTheHeaderTimeoutNotLater) {
  LinkPair pair;
  FrameHeader header;
  const auto start = Clock::now();
  EXPECT_FALSE(ReceiveFrame(*pair.link, &header, 1));
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(990));
  EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST(TransferLink, TricklingPeerCannotHoldTheCallPastItsTimeout) {
  LinkPair pair;
  std::atomic<bool> stop{false};
  std::thread trickler([&] {
    const uint8_t byte = 0x42;
    while (!stop) {
      if (send(pair.tv.get(), &byte, 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(600));  // 24 bytes take 14 s
    }
  });
  Bytes buffer(24);
  const auto start = Clock::now();
  EXPECT_FALSE(TransferLink(*pair.link, buffer, Direction::kReceive, 2));
  const auto elapsed = Clock::now() - start;
  stop = true;
  trickler.join();
  EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
  EXPECT_LT(elapsed, std::chrono::seconds(7)) << "the deadline covers the whole call";
}

TEST(ReceiveFrame, ClosedConnectionFails) {
  LinkPair pair;
  pair.tv.reset();
  FrameHeader header;
  EXPECT_FALSE(ReceiveFrame(*pair.link, &header, 5));
}

TEST(ReceiveFrame, BadHeaderIsRefusedBeforeAnyPayloadByteIsRead) {
  struct Case {
    const char* name;
    uint32_t length;
    uint32_t magic;
  };
  for (const Case& c : {Case{"wrong_magic", 4, 0x12345678u},
                        Case{"length_65537", 65537, kCommandWRTE ^ 0xFFFFFFFFu}}) {
    SCOPED_TRACE(c.name);
    LinkPair pair;
    const Bytes payload = {1, 2, 3, 4};
    ASSERT_TRUE(WriteAllTo(pair.tv.get(), RawHeader(kCommandWRTE, 1, 2, c.length, 10, c.magic)));
    ASSERT_TRUE(WriteAllTo(pair.tv.get(), payload));
    FrameHeader header;
    EXPECT_FALSE(ReceiveFrame(*pair.link, &header, 2));
    EXPECT_EQ(ReadAvailable(pair.link->fd.get()), payload) << "the payload stays unread";
  }
}

TEST(ReceiveFrame, LargestPayloadIsRead) {
  LinkPair pair;
  Bytes payload(kMaxPayload);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
  std::thread tv(
      [&] { WriteAllTo(pair.tv.get(), Message(kCommandWRTE, 5, 6, payload, Checksum(payload))); });
  FrameHeader header;
  auto received = ReceiveFrame(*pair.link, &header, 2);
  tv.join();
  ASSERT_TRUE(received);
  EXPECT_EQ(*received, payload);
  EXPECT_EQ(header.command, kCommandWRTE);
  EXPECT_EQ(header.arg0, 5u);
  EXPECT_EQ(header.arg1, 6u);
}

TEST(ReceiveFrame, EmptyPayloadComesBackEmptyNotAsNothing) {
  LinkPair pair;
  ASSERT_TRUE(WriteAllTo(pair.tv.get(), Message(kCommandOKAY, 1, 1, {}, 0)));
  FrameHeader header;
  auto received = ReceiveFrame(*pair.link, &header, 2);
  ASSERT_TRUE(received);
  EXPECT_TRUE(received->empty());
}

struct ChecksumCase {
  const char* name;
  uint32_t link_version;
  uint32_t command;
  uint32_t arg0;
  uint32_t arg1;
  size_t payload_size;
  enum { kZero, kRight, kWrong } check;
  bool accepted;
};

void PrintTo(const ChecksumCase& c, std::ostream* out) {
  *out << c.name;
}

class ChecksumRule : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumRule, DecidesWhetherAZeroCheckMayStand) {
  const ChecksumCase& c = GetParam();
  LinkPair pair;
  pair.link->version = c.link_version;
  Bytes payload(c.payload_size, 0x5A);
  const uint32_t right = Checksum(payload);
  const uint32_t check = c.check == ChecksumCase::kZero    ? 0
                         : c.check == ChecksumCase::kRight ? right
                                                           : right + 1;
  ASSERT_TRUE(WriteAllTo(pair.tv.get(), Message(c.command, c.arg0, c.arg1, payload, check)));
  FrameHeader header;
  EXPECT_EQ(ReceiveFrame(*pair.link, &header, 2).has_value(), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChecksumRule,
    ::testing::Values(
        ChecksumCase{"cnxn_v1000001_zero_before_handshake", 0, kCommandCNXN, 0x01000001, 65536, 20,
                     ChecksumCase::kZero, true},
        ChecksumCase{"cnxn_v1000000_zero_before_handshake", 0, kCommandCNXN, 0x01000000, 65536, 20,
                     ChecksumCase::kZero, false},
        ChecksumCase{"wrte_zero_before_handshake", 0, kCommandWRTE, 1, 1, 10, ChecksumCase::kZero,
                     false},
        ChecksumCase{"auth_token_zero_before_handshake", 0, kCommandAUTH, 1, 0, 20,
                     ChecksumCase::kZero, true},
        ChecksumCase{"auth_token_wrong_nonzero", 0, kCommandAUTH, 1, 0, 20, ChecksumCase::kWrong,
                     false},
        ChecksumCase{"auth_token_right", 0, kCommandAUTH, 1, 0, 20, ChecksumCase::kRight, true},
        ChecksumCase{"auth_19_bytes_zero", 0, kCommandAUTH, 1, 0, 19, ChecksumCase::kZero, false},
        ChecksumCase{"wrte_zero_after_v1000001", 0x01000001, kCommandWRTE, 1, 1, 10,
                     ChecksumCase::kZero, true},
        ChecksumCase{"wrte_wrong_after_v1000001", 0x01000001, kCommandWRTE, 1, 1, 10,
                     ChecksumCase::kWrong, false},
        ChecksumCase{"wrte_zero_after_v1000000", 0x01000000, kCommandWRTE, 1, 1, 10,
                     ChecksumCase::kZero, false},
        ChecksumCase{"wrte_right_after_v1000000", 0x01000000, kCommandWRTE, 1, 1, 10,
                     ChecksumCase::kRight, true},
        ChecksumCase{"empty_payload_zero_is_the_sum", 0x01000000, kCommandOKAY, 1, 1, 0,
                     ChecksumCase::kZero, true}),
    [](const auto& info) { return info.param.name; });

TEST(SendFrame, HeaderCarriesTheChecksumOnlyUpToVersion1000000) {
  const Bytes payload = CStringData("host::");
  ASSERT_EQ(payload.size(), 7u);
  EXPECT_EQ(payload.back(), 0);
  for (auto [version, expected_check] : {std::pair<uint32_t, uint32_t>{0, Checksum(payload)},
                                         {0x01000000, Checksum(payload)},
                                         {0x01000001, 0}}) {
    LinkPair pair;
    pair.link->version = version;
    ASSERT_TRUE(SendFrame(*pair.link, kCommandCNXN, kHostVersion, kMaxPayload, payload));
    Bytes wire = ReadAvailable(pair.tv.get());
    EXPECT_EQ(wire, Message(kCommandCNXN, kHostVersion, kMaxPayload, payload, expected_check))
        << "version " << std::hex << version;
  }
}

TEST(SendFrame, PayloadAboveMaxPayloadSendsNothing) {
  LinkPair pair;
  pair.link->maxPayload = 4096;
  EXPECT_FALSE(SendFrame(*pair.link, kCommandWRTE, 1, 2, Bytes(4097, 1)));
  EXPECT_TRUE(ReadAvailable(pair.tv.get()).empty());
  EXPECT_TRUE(SendFrame(*pair.link, kCommandWRTE, 1, 2, Bytes(4096, 1)));
  EXPECT_EQ(ReadAvailable(pair.tv.get()).size(), 24u + 4096u);
}

}  // namespace
}  // namespace zentutv
