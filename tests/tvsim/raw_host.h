#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "platform/unique_fd.h"

namespace tvsim_test {

using namespace std::chrono_literals;

inline constexpr uint32_t kCNXN = 0x4E584E43;
inline constexpr uint32_t kAUTH = 0x48545541;
inline constexpr uint32_t kOPEN = 0x4E45504F;
inline constexpr uint32_t kOKAY = 0x59414B4F;
inline constexpr uint32_t kWRTE = 0x45545257;
inline constexpr uint32_t kCLSE = 0x45534C43;

// One message as it came over the wire, header fields unchecked.
struct Frame {
  uint32_t command = 0;
  uint32_t arg0 = 0;
  uint32_t arg1 = 0;
  uint32_t data_length = 0;
  uint32_t data_check = 0;
  uint32_t magic = 0;
  zentutv::Bytes payload;

  std::string text() const { return std::string(payload.begin(), payload.end()); }
};

// A frame-level ADB host for tests. It sends exactly what a test asks for and hands back
// what the TV sent without judging it, so tests can look at the TV's faults on the wire.
// Owned by one test thread.
class RawHost {
 public:
  static std::optional<RawHost> Connect(uint16_t port, const std::string& address = "127.0.0.1");
  // A host on a socket connected elsewhere (e.g. a relay into a TLS session).
  static RawHost Adopt(zentutv::UniqueFd socket) { return RawHost(std::move(socket)); }

  // `checksum`: fill in data_check (the byte sum) or leave it 0.
  bool Send(uint32_t command, uint32_t arg0, uint32_t arg1, zentutv::ByteSpan payload = {},
            bool checksum = true);
  bool Send(uint32_t command, uint32_t arg0, uint32_t arg1, std::string_view payload,
            bool checksum = true) {
    return Send(command, arg0, arg1, zentutv::AsBytes(payload), checksum);
  }
  // Bytes as they are, for frames no correct host would send.
  bool SendBytes(zentutv::ByteSpan bytes);
  // The next message; none if nothing whole arrives within `limit` or the TV closed.
  // A header whose data_length exceeds `max_payload` comes back without its payload.
  std::optional<Frame> Receive(std::chrono::milliseconds limit = 5s,
                               uint32_t max_payload = 1 << 24);
  // True when the TV closes the connection within `limit`, reading past anything it sends.
  bool ClosedWithin(std::chrono::milliseconds limit);
  // True when no byte at all arrives within `limit`.
  bool SilentFor(std::chrono::milliseconds limit);

  // "CNXN" with the given version and maximum payload, host banner as Debian's adb sends.
  bool SendConnect(uint32_t version = 0x01000001, uint32_t max_payload = 65536);
  // Connects to a TV that needs no authorization; its "CNXN" or none.
  std::optional<Frame> ConnectWithoutAuth(uint32_t version = 0x01000001,
                                          uint32_t max_payload = 65536);

  // Streams, one at a time, local ids 1, 2, 3, ...
  // "OPEN"; the TV's answer ("OKAY" or "CLSE"), skipping nothing.
  std::optional<Frame> Open(const std::string& service);
  uint32_t local_id() const { return local_id_; }
  // Reads the stream's output, acknowledging each "WRTE", until the TV's "CLSE"; none on
  // anything else.
  std::optional<std::string> ReadUntilClose(uint32_t remote_id,
                                            std::chrono::milliseconds limit = 10s);
  // Writes on the stream and waits for the TV's "OKAY".
  bool Write(uint32_t remote_id, zentutv::ByteSpan bytes);

 private:
  explicit RawHost(zentutv::UniqueFd socket) : socket_(std::move(socket)) {}
  bool ReadExactly(uint8_t* out, size_t count, std::chrono::steady_clock::time_point deadline);

  zentutv::UniqueFd socket_;
  uint32_t local_id_ = 0;
};

// A sync request or reply: four letters, a little-endian word, the payload.
zentutv::Bytes SyncMessage(std::string_view id, uint32_t value, zentutv::ByteSpan payload = {});
inline zentutv::Bytes SyncMessage(std::string_view id, std::string_view text) {
  return SyncMessage(id, static_cast<uint32_t>(text.size()), zentutv::AsBytes(text));
}

}  // namespace tvsim_test
