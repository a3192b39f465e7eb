/*
 * Runs the ADB handshake on a new link and decides by the TV's first reply which way it goes on.
 * Authorize sends "CNXN"; an "STLS" reply leads to AuthorizeWireless, which moves the link into
 * TLS and checks or saves the TV's key, while a token leads to AuthorizeLegacy, which signs it and
 * may offer the public key. Both ways must end in a valid "CNXN" from the TV, and only then does
 * AdoptTVLimits change the link's version and payload limit. Failures with no text of their own
 * leave `message` untouched.
 */
#include "adb/authorize.h"

#include <algorithm>

#include "adb/frame.h"
#include "adb/host_key.h"
#include "adb/pairing_handover.h"
#include "adb/tls_connect.h"
#include "adb/wireless_pin.h"

namespace zentutv {
namespace {

constexpr int kReplySeconds = 8;
constexpr int kApprovalSeconds = 60;
constexpr uint32_t kAuthToken = 1;
constexpr uint32_t kAuthSignature = 2;
constexpr uint32_t kAuthPublicKey = 3;
constexpr size_t kTokenSize = 20;

constexpr char kPlainOnWirelessPort[] =
    "这个已配对端口未使用无线调试加密。请重新确认电视显示的连接端口。";
constexpr char kNoAuthentication[] =
    "这个调试入口没有开启 ADB 认证。请使用会在电视上显示授权提示的连接方式。";
constexpr char kApproveOnTV[] = "请在电视上确认「允许调试」，然后等连接完成。";
constexpr char kNoApproval[] = "未收到电视的调试授权，请在电视上确认后重试。";
constexpr char kVerifyingWireless[] = "正在验证电视的无线调试连接…";
constexpr char kPairFirst[] = "此电视需要先用「使用配对码」配对，再输入无线调试首页上的连接端口。";
constexpr char kKeyChanged[] = "电视的无线调试密钥已变化，请在电视上生成新配对码后重新配对。";
constexpr char kTLSIncomplete[] =
    "电视未完成加密连接。请确认使用无线调试首页的连接端口，必要时重新配对。";

struct Reply {
  FrameHeader header;
  Bytes payload;
};

std::optional<Reply> Receive(TVLink& link, int header_seconds) {
  Reply reply;
  std::optional<Bytes> payload = ReceiveFrame(link, &reply.header, header_seconds);
  if (!payload) return std::nullopt;
  reply.payload = std::move(*payload);
  return reply;
}

bool IsToken(const Reply& reply) {
  return reply.header.command == kCommandAUTH && reply.header.arg0 == kAuthToken &&
         reply.payload.size() == kTokenSize;
}

// In a "CNXN", arg0 is the peer's version and arg1 its largest payload. A zero limit is refused
// because SendFrame would then reject every non-empty payload.
bool IsConnect(const Reply& reply) {
  return reply.header.command == kCommandCNXN && reply.header.arg0 >= kChecksumVersion &&
         reply.header.arg1 != 0;
}

// Takes the smaller of each side's values. A TV announcing 0x01000000 and 4096 gives a link that
// still sends checksums and at most 4096 bytes per message. Until this runs the version is 0, so
// SendFrame computes checksums throughout the handshake.
void AdoptTVLimits(TVLink& link, const FrameHeader& connect) {
  link.maxPayload = std::min(connect.arg1, kMaxPayload);
  link.version = std::min(connect.arg0, kHostVersion);
}

// The TV answered "STLS": the rest of the connection runs inside TLS with the TV's key pinned.
bool AuthorizeWireless(TVLink& link, const std::string& host, int64_t port, const Reply& stls,
                       const Progress& progress, std::optional<std::string>* message,
                       HostStores stores, AuthorizeScope scope) {
  progress(kVerifyingWireless);
  if (!stls.payload.empty()) return false;
  const WirelessPin pin = ReadWirelessPin(*stores.store, host);
  // Only kFull looks at the hand-over, so under kKnownOnly a host without a stored pin fails
  // below, before anything is sent.
  const bool just_paired = scope == AuthorizeScope::kFull && HostWasJustPaired(host);
  if (!just_paired && !pin.key) {
    *message = kPairFirst;
    return false;
  }
  if (stls.header.arg0 != kChecksumVersion || stls.header.arg1 != 0) return false;
  // This answer must go out before link.tls is set, because the TV expects it in the clear and
  // starts TLS after it.
  if (!SendFrame(link, kCommandSTLS, kChecksumVersion, 0)) return false;
  std::optional<RSAKey> key = CopyAuthKey(*stores.keychain);
  if (!key) {
    *message = kKeyUnreadable;
    return false;
  }

  TVKeyCheck check;
  check.acceptAnyKey = just_paired;
  if (pin.key) check.pinnedDigest = *pin.key;
  link.tls = ConnectTLS(link.fd.get(), *key, check);
  if (!link.tls) {
    *message = check.keyChanged ? kKeyChanged : kTLSIncomplete;
    return false;
  }
  // The first message inside TLS is the TV's own "CNXN"; no second one is sent from here, and no
  // token or approval follows.
  std::optional<Reply> connect = Receive(link, kReplySeconds);
  if (!connect || !IsConnect(*connect)) {
    *message = kTLSIncomplete;
    return false;
  }
  // The hand-over stays when the pin is not saved, so a retry within its window still works.
  if (scope == AuthorizeScope::kFull &&
      !StoreWirelessPin(*stores.store, host, check.seenDigest, port)) {
    *message = kPinNotStored;
    return false;
  }
  if (just_paired) ClearHandover();
  AdoptTVLimits(link, connect->header);
  return true;
}

// Signs the token; when the TV does not know our key, offers it and waits for the owner.
std::optional<Reply> AuthorizeLegacy(TVLink& link, const Reply& token, const Progress& progress,
                                     std::optional<std::string>* message, HostStores stores,
                                     AuthorizeScope scope) {
  std::optional<RSAKey> key = CopyAuthKey(*stores.keychain);
  if (!key) {
    *message = kKeyUnreadable;
    return std::nullopt;
  }
  // The 20-byte token is signed as though it were a SHA-1 digest, without being hashed again,
  // which is why IsToken insists on exactly that size.
  std::optional<Bytes> signature = key->SignSHA1Digest(token.payload);
  if (!signature || !SendFrame(link, kCommandAUTH, kAuthSignature, 0, *signature)) {
    return std::nullopt;
  }
  std::optional<Reply> reply = Receive(link, kReplySeconds);
  if (!reply) return std::nullopt;
  // Anything but a new token ends the exchange here. It is a "CNXN" if the TV knows the key;
  // Authorize checks that with IsConnect.
  if (reply->header.command != kCommandAUTH || reply->header.arg0 != kAuthToken) return reply;
  if (reply->payload.size() != kTokenSize) return std::nullopt;
  // A second token means the signature was not recognised. Stop before the public key is sent,
  // since sending it is what brings up the prompt on the TV.
  if (scope == AuthorizeScope::kKnownOnly) return std::nullopt;

  std::optional<Bytes> public_key = HostPublicKeyText(*key);
  if (!public_key || !SendFrame(link, kCommandAUTH, kAuthPublicKey, 0, *public_key)) {
    return std::nullopt;
  }
  progress(kApproveOnTV);
  // The wait is 60 seconds rather than 8 because a person has to answer.
  reply = Receive(link, kApprovalSeconds);
  if (!reply || reply->header.command != kCommandCNXN) *message = kNoApproval;
  return reply;
}

}  // namespace

HostStores UserStores() {
  return HostStores{&SystemKeychain(), &KeyValueStore::User()};
}

bool Authorize(TVLink& link, const std::string& host, int64_t port, const Progress& progress,
               std::optional<std::string>* message, HostStores stores, AuthorizeScope scope) {
  if (!SendFrame(link, kCommandCNXN, kHostVersion, kMaxPayload, CStringData("host::"))) {
    return false;
  }
  std::optional<Reply> reply = Receive(link, kReplySeconds);
  if (!reply) return false;
  if (reply->header.command == kCommandSTLS) {
    return AuthorizeWireless(link, host, port, *reply, progress, message, stores, scope);
  }
  // Reached only when the TV did not ask for TLS. A port remembered for this host's wireless
  // debugging must not fall back to plain traffic, so it is refused before any token is signed.
  if (ReadWirelessPin(*stores.store, host).port == port) {
    *message = kPlainOnWirelessPort;
    return false;
  }
  // A "CNXN" straight away means the TV accepts anyone without a key; such a link is refused
  // although it would work.
  if (reply->header.command == kCommandCNXN) {
    *message = kNoAuthentication;
    return false;
  }
  if (!IsToken(*reply)) return false;
  std::optional<Reply> last = AuthorizeLegacy(link, *reply, progress, message, stores, scope);
  if (!last || !IsConnect(*last)) return false;
  AdoptTVLimits(link, last->header);
  return true;
}

}  // namespace zentutv
