#include "tools/tvsim/adbd/start_tls_connection.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <optional>

#include "tools/tvsim/adbd/message_reader.h"
#include "tools/tvsim/adbd/read_exactly.h"
#include "tools/tvsim/adbd/tls_transport.h"

namespace tvsim {
namespace {

// "STLS" carries the TLS protocol version of ADB's wireless debugging.
constexpr uint32_t kStartTlsVersion = 0x01000000;

std::string Refusal(MessageReader::Status status) {
  switch (status) {
    case MessageReader::Status::kBadMagic:
      return "wrong magic";
    case MessageReader::Status::kTooLong:
      return "payload exceeding the maximum";
    default:
      return "wrong checksum";
  }
}

// The plain part of the connection, on the connection thread.
class PlainStart {
 public:
  PlainStart(TlsTransport& transport, const StartTlsContext& context, int number)
      : transport_(transport), context_(context), number_(number) {}

  // The next message, read without taking a byte beyond it: the TLS handshake follows.
  std::optional<Message> Receive() {
    MessageHeader header;
    Message message;
    const AdbdOptions& options = context_.connection.options;
    zentutv::Bytes bytes(kHeaderSize);
    if (!Read(bytes)) return std::nullopt;
    reader_.Append(bytes);
    MessageReader::Status status = reader_.Next(options.max_payload, true, &header, &message);
    if (status == MessageReader::Status::kNeedMore) {
      bytes.assign(header.data_length, 0);
      if (!Read(bytes)) return std::nullopt;
      reader_.Append(bytes);
      status = reader_.Next(options.max_payload, true, &header, &message);
    }
    if (status != MessageReader::Status::kMessage) {
      HostError(Refusal(status) + " on " + CommandName(header.command) + " before TLS");
      return std::nullopt;
    }
    context_.connection.log.Message(WireEntry::Kind::kReceived, number_, header, message.payload);
    return message;
  }

  bool SendStartTls() {
    const MessageHeader header{
        kCommandStartTls, kStartTlsVersion, 0, 0, 0, kCommandStartTls ^ 0xFFFFFFFF};
    context_.connection.log.Message(WireEntry::Kind::kSent, number_, header, {});
    return transport_.WriteAll(EncodeHeader(header), context_.connection.stop_fd);
  }

  // Reads until the host closes or the simulator stops, answering nothing.
  void Drain() {
    uint8_t sink[4096];
    while (ReadExactly(transport_, sink, context_.connection.stop_fd)) {
    }
  }

  void Event(const std::string& text) {
    context_.connection.log.Note(WireEntry::Kind::kEvent, number_, text);
  }
  void HostError(const std::string& text) {
    context_.connection.log.Note(WireEntry::Kind::kHostError, number_, text);
  }

 private:
  bool Read(std::span<uint8_t> bytes) {
    if (ReadExactly(transport_, bytes, context_.connection.stop_fd)) return true;
    Event("host closed the connection before TLS");
    return false;
  }

  TlsTransport& transport_;
  const StartTlsContext& context_;
  const int number_;
  MessageReader reader_;
};

// Lets in a client certificate whose RSA key is authorized for wireless debugging.
bool CheckClientKey(X509* certificate, const AuthorizedKeys& keys, PlainStart& start) {
  bssl::UniquePtr<EVP_PKEY> key(X509_get_pubkey(certificate));
  const RSA* rsa = key ? EVP_PKEY_get0_RSA(key.get()) : nullptr;
  const std::optional<std::string> name = rsa ? keys.Find(*rsa) : std::nullopt;
  if (!name) {
    start.Event(rsa ? "TLS client key not authorized" : "TLS client key is not an RSA key");
    return false;
  }
  start.Event("TLS client key " + *name + " authorized");
  return true;
}

// Everything before the banner; the host's "CNXN" when TLS is up, else none.
std::optional<Message> StartTls(TlsTransport& transport, const StartTlsContext& context,
                                PlainStart& start) {
  std::optional<Message> hello = start.Receive();
  if (!hello) return std::nullopt;
  if (context.connection.options.faults.never_answer) {
    start.Drain();
    return std::nullopt;
  }
  if (hello->command != kCommandConnect) {
    start.HostError(CommandName(hello->command) + " before \"CNXN\"");
    return std::nullopt;
  }
  if (!start.SendStartTls()) return std::nullopt;
  const std::optional<Message> answer = start.Receive();
  if (!answer) return std::nullopt;
  if (answer->command != kCommandStartTls) {
    start.HostError(CommandName(answer->command) + " where \"STLS\" was due");
    return std::nullopt;
  }
  const PeerCheck check = [&](X509* certificate) {
    return CheckClientKey(certificate, context.wireless_keys, start);
  };
  std::string why;
  if (!transport.StartTls(context.tls, check, context.connection.stop_fd, &why)) {
    start.Event("TLS handshake failed: " + why);
    return std::nullopt;
  }
  start.Event("TLS handshake done");
  return hello;
}

}  // namespace

void ServeStartTlsConnection(zentutv::UniqueFd socket, const StartTlsContext& context, int number,
                             const std::string& peer) {
  auto transport = std::make_unique<TlsTransport>(std::move(socket));
  PlainStart start(*transport, context, number);
  start.Event("connection from " + peer + " on the wireless-debugging port");
  const std::optional<Message> hello = StartTls(*transport, context, start);
  if (!hello) {
    start.Event("connection closed");
    return;
  }
  Connection(std::move(transport), context.connection, number, peer).RunAfterStartTls(*hello);
}

}  // namespace tvsim
