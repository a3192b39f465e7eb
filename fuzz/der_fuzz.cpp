// Arbitrary bytes as a public key for the Android record, and as a DER element.

#include <cstdint>

#include "adb/public_record.h"

using namespace zentutv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteSpan input(data, size);
  if (auto text = ADBPublicRecord(input)) {
    if (text->size() != 716 || text->back() != 0) __builtin_trap();
  }
  ByteCursor cursor(input);
  for (uint8_t tag : {0x30, 0x02}) {
    ByteSpan content;
    const size_t before = cursor.remaining();
    if (ReadDER(cursor, tag, &content)) {
      if (content.size() >= before || cursor.remaining() + content.size() >= before) {
        __builtin_trap();
      }
    } else if (cursor.remaining() != before) {
      __builtin_trap();
    }
  }
  return 0;
}
