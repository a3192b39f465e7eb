#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tools/tvsim/adbd/authorized_keys.h"
#include "tools/tvsim/adbd/device.h"
#include "tools/tvsim/adbd/message.h"
#include "tools/tvsim/adbd/message_writer.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/owner_prompt.h"
#include "tools/tvsim/adbd/wire_log.h"

namespace tvsim {

// The TV's side of connecting: answers the host's "CNXN", challenges it with "AUTH" tokens,
// checks signatures against the authorized keys, shows the owner's prompt for a new key,
// and finally sends the device banner. Owned by the connection thread.
class Handshake {
 public:
  Handshake(const AdbdOptions& options, const Device& device, AuthorizedKeys& keys,
            OwnerPrompt& prompt, WireLog& log, int connection, int wake_fd);
  ~Handshake();
  Handshake(const Handshake&) = delete;
  Handshake& operator=(const Handshake&) = delete;

  // Each returns false when the connection must end.
  bool OnConnect(const Message& message, MessageWriter& writer);
  // The host's "CNXN" came before TLS, whose handshake checked its key: no token, and a
  // later "CNXN" gets the banner at once too.
  bool OnTlsConnect(const Message& message, MessageWriter& writer);
  bool OnAuth(const Message& message, MessageWriter& writer);
  // The owner prompt signalled the wake fd: a key may have been approved meanwhile.
  bool OnWake(MessageWriter& writer);

  bool online() const { return state_ == State::kOnline; }
  uint32_t version() const { return version_; }
  uint32_t host_max_payload() const { return host_max_payload_; }

 private:
  enum class State { kWaitingForHost, kTokenSent, kAwaitingOwner, kOnline };

  bool SendToken(MessageWriter& writer);
  bool SendBanner(MessageWriter& writer);
  bool OnSignature(const Message& message, MessageWriter& writer);
  bool OnPublicKey(const Message& message, MessageWriter& writer);
  void Event(const std::string& text);
  void HostError(const std::string& text);

  const AdbdOptions& options_;
  const Device& device_;
  AuthorizedKeys& keys_;
  OwnerPrompt& prompt_;
  WireLog& log_;
  const int connection_;
  const int wake_fd_;
  State state_ = State::kWaitingForHost;
  bool authorized_by_tls_ = false;
  uint32_t version_ = kVersionWithChecksums;
  uint32_t host_max_payload_ = 0;
  std::array<uint8_t, 20> token_{};
  std::string pending_key_;  // base64 of the key the owner is asked about
};

}  // namespace tvsim
