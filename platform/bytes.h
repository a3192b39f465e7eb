#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zentutv {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

inline ByteSpan AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view AsText(ByteSpan bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Standard base64 with padding, no line breaks.
std::string Base64Encode(ByteSpan bytes);
// Strict decoding of the same form; none for anything else.
std::optional<Bytes> Base64Decode(std::string_view text);

std::string HexEncode(ByteSpan bytes);

// Holds a secret and wipes it when destroyed or reassigned. Move-only so no stray copy
// of the secret outlives its owner.
class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(size_t size) : bytes_(size) {}
  explicit SecretBytes(ByteSpan bytes) : bytes_(bytes.begin(), bytes.end()) {}
  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes() { Wipe(); }

  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  ByteSpan span() const { return bytes_; }
  std::span<uint8_t> mutable_span() { return bytes_; }
  // Appends without reallocating behind the owner's back: the old buffer is wiped first.
  void Append(ByteSpan more);
  // Wipes the contents and leaves the owner empty.
  void Wipe();

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace zentutv
