#include "tools/tvsim/adbd/pairing_session.h"

#include "tools/tvsim/adbd/pairing_crypto.h"
#include "tools/tvsim/adbd/pairing_packet.h"
#include "tools/tvsim/adbd/peer_info.h"
#include "tools/tvsim/adbd/read_exactly.h"

namespace tvsim {

using zentutv::Bytes;
using zentutv::ByteSpan;
using zentutv::SecretBytes;

void PairingSession::Note(WireEntry::Kind kind, const std::string& text) {
  context_.log.Note(kind, number_, text);
}

void PairingSession::Run(zentutv::UniqueFd socket, const std::string& peer) {
  Note(WireEntry::Kind::kEvent, "pairing connection from " + peer);
  TlsTransport transport(std::move(socket));
  if (context_.options.pair_faults.no_tls) {
    Note(WireEntry::Kind::kFault, "pairing port answers in plain text, without TLS");
    transport.WriteAll(zentutv::AsBytes("no TLS on this port\r\n"), context_.stop_fd);
  } else {
    std::string why;
    // Any client certificate will do: the pairing code is what proves the host.
    const PeerCheck any = [](X509*) { return true; };
    if (transport.StartTls(context_.tls, any, context_.stop_fd, &why)) {
      Note(WireEntry::Kind::kEvent, "pairing TLS handshake done");
      Pair(transport);
    } else {
      Note(WireEntry::Kind::kEvent, "pairing TLS handshake failed: " + why);
    }
  }
  Note(WireEntry::Kind::kEvent, "connection closed");
}

void PairingSession::Pair(TlsTransport& transport) {
  const std::optional<SecretBytes> key = AgreeOnKey(transport);
  if (key && AuthorizeHost(transport, *key)) SendDeviceInfo(transport, *key);
}

std::optional<SecretBytes> PairingSession::AgreeOnKey(TlsTransport& transport) {
  SecretBytes exported(kPairingExportedSize);
  if (!SSL_export_keying_material(transport.ssl(), exported.data(), exported.size(),
                                  kPairingExportLabel, sizeof kPairingExportLabel, nullptr, 0, 0)) {
    return std::nullopt;
  }
  std::optional<Spake2Server> spake2 =
      Spake2Server::Start(context_.options.pair_code, exported.span());
  exported.Wipe();
  if (!spake2) return std::nullopt;
  const std::optional<Bytes> client_message = ReadPacket(transport, kPairingSpake2Message);
  if (!client_message || !SendPacket(transport, kPairingSpake2Message, spake2->message())) {
    return std::nullopt;
  }
  const std::optional<SecretBytes> shared = spake2->Finish(*client_message);
  if (!shared) {
    Note(WireEntry::Kind::kHostError, "SPAKE2 refused the host's message");
    return std::nullopt;
  }
  return DerivePairingKey(*shared);
}

bool PairingSession::AuthorizeHost(TlsTransport& transport, const SecretBytes& key) {
  const std::optional<Bytes> sealed = ReadPacket(transport, kPairingPeerInfo);
  if (!sealed) return false;
  const std::optional<Bytes> info = OpenPairingRecord(key, *sealed);
  if (!info) {
    Note(WireEntry::Kind::kEvent, "pairing failed: wrong code (the peer info does not decrypt)");
    return false;
  }
  std::string why;
  const std::optional<AdbPublicKey> host_key = ParseHostPeerInfo(*info, &why);
  if (!host_key) {
    Note(WireEntry::Kind::kHostError, "unusable peer info: " + why);
    return false;
  }
  if (!context_.wireless_keys.Add(*host_key)) {
    Note(WireEntry::Kind::kEvent, "cannot store the paired key");
    return false;
  }
  Note(WireEntry::Kind::kEvent, "paired: key " + host_key->name + " (" + KeyFingerprint(*host_key) +
                                    ") authorized for wireless debugging");
  return true;
}

bool PairingSession::SendDeviceInfo(TlsTransport& transport, const SecretBytes& key) {
  const PairingFaults& faults = context_.options.pair_faults;
  if (faults.empty_guid) Note(WireEntry::Kind::kFault, "empty GUID in the peer info");
  if (faults.guid_without_nul) Note(WireEntry::Kind::kFault, "GUID without a terminating NUL");
  const std::optional<Bytes> sealed = SealPairingRecord(key, DevicePeerInfo(context_.guid, faults));
  if (!sealed) return false;
  uint8_t type = kPairingPeerInfo;
  if (faults.reply_wrong_type) {
    type = kPairingSpake2Message;
    Note(WireEntry::Kind::kFault, "peer info sent as a SPAKE2 packet");
  }
  return SendPacket(transport, type, *sealed);
}

std::optional<Bytes> PairingSession::ReadPacket(TlsTransport& transport, uint8_t type) {
  uint8_t header_bytes[kPairingHeaderSize];
  if (!ReadExactly(transport, header_bytes, context_.stop_fd)) {
    Note(WireEntry::Kind::kEvent, "host closed the pairing connection");
    return std::nullopt;
  }
  std::string why;
  const std::optional<PairingHeader> header = ParsePairingHeader(header_bytes, &why);
  if (!header) {
    Note(WireEntry::Kind::kHostError, why);
    return std::nullopt;
  }
  Bytes payload(header->size);
  if (!ReadExactly(transport, payload, context_.stop_fd)) {
    Note(WireEntry::Kind::kEvent, "host closed the pairing connection");
    return std::nullopt;
  }
  Note(WireEntry::Kind::kEvent, "pairing recv type " + std::to_string(header->type) + " len " +
                                    std::to_string(header->size));
  if (header->type != type) {
    Note(WireEntry::Kind::kHostError, "pairing packet of type " + std::to_string(header->type) +
                                          " where type " + std::to_string(type) + " was due");
    return std::nullopt;
  }
  return payload;
}

bool PairingSession::SendPacket(TlsTransport& transport, uint8_t type, ByteSpan payload) {
  Note(WireEntry::Kind::kEvent,
       "pairing send type " + std::to_string(type) + " len " + std::to_string(payload.size()));
  return transport.WriteAll(EncodePairingPacket(type, payload), context_.stop_fd);
}

}  // namespace tvsim
