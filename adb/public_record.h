#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/bytes.h"
#include "platform/cursor.h"

namespace zentutv {

// The name under which a TV lists this host's key.
inline constexpr char kPublicKeyName[] = "ZentuTV@iPhone";

using ModulusWords = std::array<uint32_t, 64>;  // least significant word first

// Reads one strict-DER element with tag `tag` from `cursor`: short or minimal 1- or 2-byte
// long-form length, content within the input. On success `content` spans the content and the
// cursor has moved past it; on failure the cursor is unchanged.
bool ReadDER(ByteCursor& cursor, uint8_t tag, ByteSpan* content);

// v = 2·v mod m, for v < m.
void DoubleModulo(ModulusWords& v, const ModulusWords& m);

// Android's public-key text for a PKCS#1 RSAPublicKey DER of a 2048-bit key with exponent
// 65537: base64 of the 524-byte record, " ZentuTV@iPhone" and one zero byte. None otherwise.
std::optional<Bytes> ADBPublicRecord(ByteSpan public_key_der);

}  // namespace zentutv
