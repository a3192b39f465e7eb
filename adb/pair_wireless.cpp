#include "adb/pair_wireless.h"

#include <algorithm>
#include <memory>

#include "adb/address.h"
#include "adb/host_key.h"
#include "adb/operation_flag.h"
#include "adb/pair_packet.h"
#include "adb/pairing_cipher.h"
#include "adb/pairing_handover.h"
#include "adb/socket.h"
#include "adb/tls_connect.h"
#include "platform/cursor.h"
#include "platform/main_queue.h"
#include "platform/worker_queue.h"

namespace zentutv {
namespace {

constexpr char kBadForm[] = "请填写电视配对窗口的局域网 IPv4 地址、端口和六位配对码。";
constexpr char kBusy[] = "请等当前电视操作完成后再试。";
constexpr char kConnecting[] = "正在连接电视的无线调试配对端口…";
constexpr char kCannotConnect[] = "连不上配对端口。请保持电视的配对码窗口打开，并核对地址和端口。";
constexpr char kNoTLS[] = "电视没有完成加密配对，请核对配对端口并刷新电视上的配对码。";
constexpr char kVerifyingCode[] = "正在验证电视显示的配对码…";
constexpr char kNotPassed[] = "配对未通过。请在电视上重新打开配对码窗口，核对新的端口和六位码。";
constexpr char kPaired[] = "配对成功。请返回电视的无线调试首页，连接首页显示的端口。";

constexpr size_t kPeerInfoSize = 8192;
constexpr uint8_t kPeerInfoPublicKey = 0;
constexpr uint8_t kPeerInfoGuid = 1;
constexpr uint32_t kMaxSpake2Reply = 32;
constexpr uint32_t kSealedPeerInfoSize = kPeerInfoSize + 16;

struct PairResult {
  bool ok = false;
  std::string message;
};

// Shared by the accepting task and the worker, each of which must be copyable.
using SharedCode = std::shared_ptr<SecretBytes>;

bool IsSixDigitCode(const SecretBytes& code) {
  const ByteSpan digits = code.span();
  return digits.size() == 6 &&
         std::all_of(digits.begin(), digits.end(), [](uint8_t c) { return c >= '0' && c <= '9'; });
}

// Our public-key text (with its zero byte) behind a type byte, padded with zeros.
Bytes PeerInfo(const Bytes& public_key_text) {
  Bytes info(kPeerInfoSize, 0);
  info[0] = kPeerInfoPublicKey;
  std::copy(public_key_text.begin(), public_key_text.end(), info.begin() + 1);
  return info;
}

// The TV's answer: a GUID record, a non-empty text terminated within its 8191 data bytes.
bool IsGuidRecord(ByteSpan info) {
  ByteCursor cursor(info);
  uint8_t type = 0, first = 0;
  if (info.size() != kPeerInfoSize || !cursor.ReadU8(&type) || type != kPeerInfoGuid ||
      !cursor.PeekU8(&first) || first == 0) {
    return false;
  }
  const ByteSpan data = cursor.rest();
  return std::find(data.begin(), data.end(), 0) != data.end();
}

// After TLS: prove the code with SPAKE2, which takes it over, then swap encrypted peer
// information.
bool VerifyCodeAndExchangeKeys(SSL* tls, SecretBytes code, const Bytes& public_key_text) {
  PairingCipher cipher;
  const bool established = cipher.Establish(tls, std::move(code), [tls](ByteSpan message) {
    return ExchangePairPacket(tls, kPairPacketSpake2, message, kMaxSpake2Reply);
  });
  if (!established || public_key_text.empty() || public_key_text.size() >= kPeerInfoSize) {
    return false;
  }
  std::optional<Bytes> sealed = cipher.Seal(PeerInfo(public_key_text));
  if (!sealed) return false;
  std::optional<Bytes> answer =
      ExchangePairPacket(tls, kPairPacketPeerInfo, *sealed, kSealedPeerInfoSize);
  if (!answer || answer->size() != kSealedPeerInfoSize) return false;
  std::optional<Bytes> info = cipher.Open(*answer);
  return info && IsGuidRecord(*info);
}

// Worker: the whole exchange; every resource is released when this returns.
PairResult Pair(const std::string& host, int64_t port, SecretBytes code, const Progress& forward,
                HostStores stores) {
  UniqueFd socket = OpenTVSocket(host, port);
  if (!socket.valid()) return {false, kCannotConnect};
  std::optional<Bytes> public_key_text;
  bssl::UniquePtr<SSL> tls;
  {
    std::optional<RSAKey> key = CopyAuthKey(*stores.keychain);
    if (key) public_key_text = HostPublicKeyText(*key);
    if (public_key_text) {
      TVKeyCheck check;
      check.acceptAnyKey = true;
      tls = ConnectTLS(socket.get(), *key, check);
    }
  }
  if (!public_key_text) return {false, kKeyUnreadable};
  if (!tls) return {false, kNoTLS};
  forward(kVerifyingCode);
  if (!VerifyCodeAndExchangeKeys(tls.get(), std::move(code), *public_key_text)) {
    return {false, kNotPassed};
  }
  return {true, kPaired};
}

// Main queue: the flag is cleared before the caller hears of the end.
void Complete(const PairCompletion& completion, const PairResult& result) {
  TVOperationActive() = false;
  completion(result.ok, result.message);
}

void Accept(const std::string& host, int64_t port, SharedCode code, Progress progress,
            PairCompletion completion, HostStores stores) {
  if (!ZentuTVValidInstallAddress(host, port) || !IsSixDigitCode(*code)) {
    completion(false, kBadForm);
    return;
  }
  if (TVOperationActive()) {
    completion(false, kBusy);
    return;
  }
  TVOperationActive() = true;
  if (progress) progress(kConnecting);
  Progress forward = [progress](const std::string& text) {
    if (progress) PostToMain([progress, text] { progress(text); });
  };
  // Shared with the worker task so that a worker that never starts can still be reported.
  auto finish = std::make_shared<PairCompletion>(std::move(completion));
  const bool started =
      RunOnWorker([host, port, code = std::move(code), forward, finish, stores]() mutable {
        PairResult result = Pair(host, port, std::move(*code), forward, stores);
        // Moved on, so the caller's completion is released on the main queue, not here.
        PostToMain([host, result, finish = std::move(finish)] {
          if (result.ok) RecordPairing(host);
          Complete(*finish, result);
        });
      });
  if (!started) {
    PostToMain([finish] { Complete(*finish, {false, kWorkerUnavailableMessage}); });
  }
}

}  // namespace

void ZentuTVPairWireless(const std::string& host, int64_t port, SecretBytes code, Progress progress,
                         PairCompletion completion, HostStores stores) {
  auto shared_code = std::make_shared<SecretBytes>(std::move(code));
  PostToMain([host, port, shared_code, progress = std::move(progress),
              completion = std::move(completion), stores]() mutable {
    Accept(host, port, std::move(shared_code), std::move(progress), std::move(completion), stores);
  });
}

}  // namespace zentutv
