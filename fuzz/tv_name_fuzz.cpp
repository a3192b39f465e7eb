// Feeds arbitrary bytes to the cleaning of announced TV names and to the service key, kind and
// order. A display name must be well-formed UTF-8 without control or format characters or white
// space at its start, and a cut must end on a grapheme-cluster boundary of the cleaned name.

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "tv/tv_names.h"

using namespace zentutv;

namespace {

// The name with controls and format characters gone and white space trimmed, uncut.
icu::UnicodeString Cleaned(std::string_view label) {
  const icu::UnicodeString raw = icu::UnicodeString::fromUTF8(
      icu::StringPiece(label.data(), static_cast<int32_t>(label.size())));
  icu::UnicodeString kept;
  for (int32_t i = 0; i < raw.length(); i = raw.moveIndex32(i, 1)) {
    const UChar32 c = raw.char32At(i);
    const int8_t type = u_charType(c);
    if (type != U_CONTROL_CHAR && type != U_FORMAT_CHAR) kept.append(c);
  }
  int32_t start = 0;
  int32_t end = kept.length();
  while (start < end && u_isUWhiteSpace(kept.char32At(start))) start = kept.moveIndex32(start, 1);
  while (end > start && u_isUWhiteSpace(kept.char32At(kept.moveIndex32(end, -1)))) {
    end = kept.moveIndex32(end, -1);
  }
  return icu::UnicodeString(kept, start, end - start);
}

void CheckName(std::string_view label) {
  const std::string shown = DisplayTVName(label);
  if (!IsWellFormedUTF8(AsBytes(shown))) __builtin_trap();
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(shown);
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const int8_t type = u_charType(text.char32At(i));
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) __builtin_trap();
  }
  if (!text.isEmpty() && u_isUWhiteSpace(text.char32At(0))) __builtin_trap();
  if (shown == kGenericTVName) return;
  const icu::UnicodeString full = Cleaned(label);
  if (!full.startsWith(text)) __builtin_trap();
  if (text.length() == full.length()) return;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> clusters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return;
  clusters->setText(full);
  if (text.length() < kMaxTVNameUnits || !clusters->isBoundary(text.length())) __builtin_trap();
  // Cut at the first boundary at or after the limit, not later.
  if (clusters->preceding(text.length()) >= kMaxTVNameUnits) __builtin_trap();
}

void CheckKeyAndKind(std::string_view a, std::string_view b, std::string_view c) {
  const std::string key = ServiceKey(a, b, c);
  if (key.size() != a.size() + b.size() + c.size() + 2 || key.compare(0, a.size(), a) != 0) {
    __builtin_trap();
  }
  const int kind = ServiceKindOfType(b);
  if (kind < 0 || kind > 2) __builtin_trap();
  std::vector<std::string> keys = {std::string(a), std::string(b), std::string(c), key};
  std::vector<std::string> reversed(keys.rbegin(), keys.rend());
  SortInLocalizedOrder(keys);
  SortInLocalizedOrder(reversed);
  if (keys != reversed) __builtin_trap();  // one order whatever the arrival
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckName(input);
  // Three fields split at the first two zero bytes.
  const size_t first = std::min(input.find('\0'), input.size());
  const std::string_view rest = input.substr(std::min(first + 1, input.size()));
  const size_t second = std::min(rest.find('\0'), rest.size());
  CheckKeyAndKind(input.substr(0, first), rest.substr(0, second),
                  rest.substr(std::min(second + 1, rest.size())));
  return 0;
}
