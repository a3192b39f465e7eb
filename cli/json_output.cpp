#include "cli/json_output.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdio>

#include "cli/terminal_text.h"

namespace zentutv {
namespace {

void AppendUnit(std::string* out, uint16_t unit) {
  char buffer[8];
  const int length = std::snprintf(buffer, sizeof buffer, "\\u%04x", unit);
  if (length > 0) out->append(buffer, static_cast<size_t>(length));
}

// JSON spells a code point above U+FFFF as its UTF-16 surrogate pair.
void AppendJSONEscape(std::string* out, UChar32 c) {
  if (c <= 0xFFFF) {
    AppendUnit(out, static_cast<uint16_t>(c));
    return;
  }
  AppendUnit(out, U16_LEAD(c));
  AppendUnit(out, U16_TRAIL(c));
}

}  // namespace

std::string TerminalSafeJSON(const nlohmann::json& value) {
  // nlohmann escapes only what JSON requires (below U+0020); DEL, C1 and format characters
  // would reach the terminal raw. The dump is valid UTF-8 and hidden characters can only sit
  // inside strings, so escaping them over the whole text keeps it valid JSON.
  const std::string dumped = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const char* bytes = dumped.data();
  const int32_t length = static_cast<int32_t>(dumped.size());
  std::string safe;
  safe.reserve(dumped.size());
  int32_t next = 0;
  while (next < length) {
    const int32_t start = next;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    if (c >= 0x7F && IsHiddenCharacter(c)) {
      AppendJSONEscape(&safe, c);
    } else {
      safe.append(bytes + start, static_cast<size_t>(next - start));
    }
  }
  return safe;
}

}  // namespace zentutv
