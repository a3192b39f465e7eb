#pragma once

#include "platform/bytes.h"

namespace zentutv {

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF, no cut-off sequence. Pure; any thread.
bool IsWellFormedUTF8(ByteSpan bytes);

}  // namespace zentutv
