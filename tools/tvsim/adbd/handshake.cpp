#include "tools/tvsim/adbd/handshake.h"

#include <algorithm>

#include "platform/random.h"

namespace tvsim {

using zentutv::AsBytes;
using zentutv::AsText;

Handshake::Handshake(const AdbdOptions& options, const Device& device, AuthorizedKeys& keys,
                     OwnerPrompt& prompt, WireLog& log, int connection, int wake_fd)
    : options_(options),
      device_(device),
      keys_(keys),
      prompt_(prompt),
      log_(log),
      connection_(connection),
      wake_fd_(wake_fd) {}

Handshake::~Handshake() {
  prompt_.Forget(wake_fd_);
}

void Handshake::Event(const std::string& text) {
  log_.Note(WireEntry::Kind::kEvent, connection_, text);
}

void Handshake::HostError(const std::string& text) {
  log_.Note(WireEntry::Kind::kHostError, connection_, text);
}

bool Handshake::OnConnect(const Message& message, MessageWriter& writer) {
  if (message.arg1 == 0) {
    HostError("\"CNXN\" with a maximum payload of 0");
    return false;
  }
  version_ = std::min(message.arg0, options_.version);
  host_max_payload_ = message.arg1;
  writer.set_checksums(UsesChecksums(version_));
  writer.set_host_max_payload(host_max_payload_);
  if (!options_.require_auth || authorized_by_tls_) return SendBanner(writer);
  return SendToken(writer);
}

bool Handshake::OnTlsConnect(const Message& message, MessageWriter& writer) {
  authorized_by_tls_ = true;
  return OnConnect(message, writer);
}

bool Handshake::SendToken(MessageWriter& writer) {
  if (!zentutv::RandomBytes(token_)) return false;
  state_ = State::kTokenSent;
  return writer.Send(kCommandAuth, kAuthToken, 0, token_);
}

bool Handshake::SendBanner(MessageWriter& writer) {
  state_ = State::kOnline;
  Event("online, protocol version " + std::to_string(version_));
  std::string banner = device_.Banner();
  for (size_t i = 0; i < options_.features.size(); ++i) {
    banner += (i == 0 ? "features=" : ",") + options_.features[i];
  }
  return writer.Send(kCommandConnect, options_.version, options_.max_payload, AsBytes(banner));
}

bool Handshake::OnAuth(const Message& message, MessageWriter& writer) {
  if (state_ == State::kWaitingForHost || state_ == State::kOnline) {
    HostError(state_ == State::kOnline ? "\"AUTH\" on an authorized connection"
                                       : "\"AUTH\" before \"CNXN\"");
    return true;
  }
  switch (message.arg0) {
    case kAuthSignature:
      return OnSignature(message, writer);
    case kAuthPublicKey:
      return OnPublicKey(message, writer);
    default:
      HostError("\"AUTH\" of type " + std::to_string(message.arg0));
      return true;
  }
}

bool Handshake::OnSignature(const Message& message, MessageWriter& writer) {
  if (std::optional<std::string> name = keys_.Verify(token_, message.payload)) {
    Event("signature accepted from key " + *name);
    return SendBanner(writer);
  }
  Event("signature refused");
  return SendToken(writer);
}

bool Handshake::OnPublicKey(const Message& message, MessageWriter& writer) {
  std::string why;
  std::optional<AdbPublicKey> key = ParseAdbPublicKey(AsText(message.payload), &why);
  if (!key) {
    HostError("unusable public key: " + why);
    return true;
  }
  if (keys_.Contains(key->base64)) {
    Event("public key already allowed");
    return SendBanner(writer);
  }
  pending_key_ = key->base64;
  state_ = State::kAwaitingOwner;
  prompt_.Show(std::move(*key), connection_, wake_fd_);
  return OnWake(writer);
}

bool Handshake::OnWake(MessageWriter& writer) {
  // As on Android, an approval lets the host in even if it signed another token meanwhile.
  if (state_ == State::kOnline || pending_key_.empty() || !keys_.Contains(pending_key_)) {
    return true;
  }
  return SendBanner(writer);
}

}  // namespace tvsim
