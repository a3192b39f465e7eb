#include "cli/terminal_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace zentutv {
namespace {

void AppendFormatted(std::string* out, const char* format, unsigned value) {
  char buffer[16];
  const int length = std::snprintf(buffer, sizeof buffer, format, value);
  if (length > 0) out->append(buffer, static_cast<size_t>(length));
}

void AppendEscape(std::string* out, UChar32 c) {
  switch (c) {
    case '\\':
      out->append("\\\\");
      return;
    case '\n':
      out->append("\\n");
      return;
    case '\r':
      out->append("\\r");
      return;
    case '\t':
      out->append("\\t");
      return;
    default:
      break;
  }
  const unsigned value = static_cast<unsigned>(c);
  if (c < 0x80) {
    AppendFormatted(out, "\\x%02x", value);
  } else if (c <= 0xFFFF) {
    AppendFormatted(out, "\\u%04x", value);
  } else {
    AppendFormatted(out, "\\U%08x", value);
  }
}

}  // namespace

bool IsHiddenCharacter(UChar32 c) {
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return false;
  }
}

std::string ShowTVText(std::string_view text) {
  // ICU indexes with int32_t; a TV text is never near 2 GiB, and anything past that is cut.
  const int32_t length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
  const char* bytes = text.data();
  std::string shown;
  shown.reserve(text.size());
  int32_t next = 0;
  while (next < length) {
    const int32_t start = next;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    if (c < 0) {
      for (int32_t i = start; i < next; ++i)
        AppendFormatted(&shown, "\\x%02x", static_cast<unsigned char>(bytes[i]));
    } else if (c == '\\' || IsHiddenCharacter(c)) {
      AppendEscape(&shown, c);
    } else {
      shown.append(bytes + start, static_cast<size_t>(next - start));
    }
  }
  return shown;
}

}  // namespace zentutv
