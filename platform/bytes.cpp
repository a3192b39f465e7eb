#include "platform/bytes.h"

#include <openssl/base64.h>
#include <openssl/mem.h>

namespace zentutv {

std::string Base64Encode(ByteSpan bytes) {
  size_t length = 0;
  if (!EVP_EncodedLength(&length, bytes.size())) return {};
  std::string out(length, '\0');
  size_t written =
      EVP_EncodeBlock(reinterpret_cast<uint8_t*>(out.data()), bytes.data(), bytes.size());
  out.resize(written);
  return out;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  size_t max_length = 0;
  if (!EVP_DecodedLength(&max_length, text.size())) return std::nullopt;
  Bytes out(max_length);
  size_t length = 0;
  if (!EVP_DecodeBase64(out.data(), &length, out.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::string HexEncode(ByteSpan bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
  }
  return out;
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept : bytes_(std::move(other.bytes_)) {
  other.bytes_.clear();
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    Wipe();
    bytes_ = std::move(other.bytes_);
    other.bytes_.clear();
  }
  return *this;
}

void SecretBytes::Append(ByteSpan more) {
  std::vector<uint8_t> grown;
  grown.reserve(bytes_.size() + more.size());
  grown.insert(grown.end(), bytes_.begin(), bytes_.end());
  grown.insert(grown.end(), more.begin(), more.end());
  Wipe();
  bytes_ = std::move(grown);
}

void SecretBytes::Wipe() {
  if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
  bytes_.clear();
}

}  // namespace zentutv
