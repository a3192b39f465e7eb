/*
 * Feeds hand-made byte streams to MessageReader and checks what Next reports. One test gives a
 * single message with one property varied at a time, along with the limit and checksum setting;
 * the other splits two messages at many places and expects both to come out in order. Encode makes
 * the input for both and can put errors into the header.
 */
#include "tools/tvsim/adbd/message_reader.h"

#include <gtest/gtest.h>

#include "platform/cursor.h"

namespace tvsim {
namespace {

using zentutv::Bytes;
using Status = MessageReader::Status;

// With the defaults the magic and length are right. magic_flip inverts chosen bits of the magic,
// and length_extra makes the header claim more payload than follows. data_check is used as given,
// so the caller decides whether it matches.
Bytes Encode(uint32_t command, std::string_view payload, uint32_t data_check,
             uint32_t magic_flip = 0, uint32_t length_extra = 0) {
  Bytes out = EncodeHeader({command, 1, 2, static_cast<uint32_t>(payload.size()) + length_extra,
                            data_check, (command ^ 0xFFFFFFFF) ^ magic_flip});
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

TEST(MessageReader, RefusesWhatADeviceRefuses) {
  const uint32_t sum = ByteSum(zentutv::AsBytes("abc"));
  struct Case {
    const char* name;
    Bytes bytes;
    uint32_t max_payload;
    bool verify;
    Status expected;
  };
  const Case cases[] = {
      {"good with checksum", Encode(kCommandWrite, "abc", sum), 4096, true, Status::kMessage},
      {"zero checksum when none is used", Encode(kCommandWrite, "abc", 0), 4096, false,
       Status::kMessage},
      {"zero checksum when one is used", Encode(kCommandWrite, "abc", 0), 4096, true,
       Status::kBadChecksum},
      {"wrong checksum", Encode(kCommandWrite, "abc", sum + 1), 4096, true, Status::kBadChecksum},
      {"wrong magic", Encode(kCommandWrite, "abc", sum, 0x100), 4096, true, Status::kBadMagic},
      {"payload at the maximum", Encode(kCommandWrite, "abc", sum), 3, true, Status::kMessage},
      {"payload above the maximum", Encode(kCommandWrite, "abcd", 0), 3, false, Status::kTooLong},
      {"length claims more than came", Encode(kCommandWrite, "abc", sum, 0, 1), 4096, true,
       Status::kNeedMore},
      {"half a header", Bytes(23, 0), 4096, true, Status::kNeedMore},
  };
  // A length of 4 with 3 bytes present, or 23 bytes of a 24-byte header, is no error but a wait
  // for more.
  for (const Case& c : cases) {
    MessageReader reader;
    reader.Append(c.bytes);
    MessageHeader header;
    Message message;
    EXPECT_EQ(reader.Next(c.max_payload, c.verify, &header, &message), c.expected) << c.name;
  }
}

TEST(MessageReader, MessagesCutAnywhereComeOutWhole) {
  // The explicit length 9 keeps the closing NUL, which a string made from the bare literal would
  // lose.
  Bytes stream = Encode(kCommandOpen, std::string("shell:ls\0", 9),
                        ByteSum(zentutv::AsBytes(std::string("shell:ls\0", 9))));
  const Bytes second = Encode(kCommandOkay, "", 0);
  stream.insert(stream.end(), second.begin(), second.end());
  // The stream is 33 + 24 = 57 bytes, so cuts run from 1 to 56. Cut 31 falls in the first payload,
  // cut 36 in the second header.
  for (size_t cut = 1; cut < stream.size(); cut += 5) {
    MessageReader reader;
    MessageHeader header;
    Message message;
    reader.Append({stream.data(), cut});
    std::vector<uint32_t> commands;
    while (reader.Next(4096, true, &header, &message) == Status::kMessage)
      commands.push_back(message.command);
    reader.Append({stream.data() + cut, stream.size() - cut});
    while (reader.Next(4096, true, &header, &message) == Status::kMessage)
      commands.push_back(message.command);
    EXPECT_EQ(commands, (std::vector<uint32_t>{kCommandOpen, kCommandOkay})) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace tvsim
