#include "tv/tv_names.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace zentutv {
namespace {

// Cc and Cf: line breaks and tabs, but also bidi overrides and zero-width characters that
// would make one TV look like another.
bool IsControlOrFormat(UChar32 c) {
  const int8_t type = u_charType(c);
  return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

icu::UnicodeString WithoutControls(const icu::UnicodeString& text) {
  icu::UnicodeString out;
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    if (!IsControlOrFormat(c)) out.append(c);
    i = text.moveIndex32(i, 1);
  }
  return out;
}

icu::UnicodeString TrimWhiteSpace(const icu::UnicodeString& text) {
  int32_t start = 0;
  int32_t end = text.length();
  while (start < end && u_isUWhiteSpace(text.char32At(start))) start = text.moveIndex32(start, 1);
  while (end > start) {
    const int32_t before = text.moveIndex32(end, -1);
    if (!u_isUWhiteSpace(text.char32At(before))) break;
    end = before;
  }
  return icu::UnicodeString(text, start, end - start);
}

// The first kMaxTVNameUnits units, extended to the end of the grapheme cluster they cut into.
icu::UnicodeString CutOnCluster(const icu::UnicodeString& text) {
  if (text.length() <= kMaxTVNameUnits) return text;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> clusters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !clusters) return icu::UnicodeString(text, 0, kMaxTVNameUnits);
  clusters->setText(text);
  int32_t end = kMaxTVNameUnits;
  if (!clusters->isBoundary(end)) end = clusters->following(end);
  if (end == icu::BreakIterator::DONE) end = text.length();
  return icu::UnicodeString(text, 0, end);
}

bool LooksLikeDefaultName(const icu::UnicodeString& name) {
  icu::UnicodeString lower(name);
  lower.toLower(icu::Locale::getRoot());  // the full mapping, not per code unit
  return lower.startsWith(icu::UnicodeString(u"adb-"));
}

// The user's locale; the C/POSIX locale names no language, and ICU's collation for it is
// code-point order with capitals first, so it gets the language-neutral order instead.
icu::Locale CollationLocale() {
  const icu::Locale& user = icu::Locale::getDefault();
  if (std::string_view(user.getVariant()) == "POSIX" ||
      std::string_view(user.getLanguage()).empty()) {
    return icu::Locale::getRoot();
  }
  return user;
}

}  // namespace

std::string DisplayTVName(std::string_view label) {
  // fromUTF8 checks the bytes first: an invalid sequence becomes U+FFFD.
  const icu::UnicodeString raw = icu::UnicodeString::fromUTF8(
      icu::StringPiece(label.data(), static_cast<int32_t>(label.size())));
  const icu::UnicodeString name = CutOnCluster(TrimWhiteSpace(WithoutControls(raw)));
  if (name.isEmpty() || LooksLikeDefaultName(name)) return kGenericTVName;
  std::string out;
  name.toUTF8String(out);
  return out;
}

int ServiceKindOfType(std::string_view type) {
  if (type == "_adb-tls-pairing._tcp.") return 2;
  if (type == "_adb-tls-connect._tcp.") return 1;
  return 0;
}

std::string ServiceKey(std::string_view domain, std::string_view type, std::string_view name) {
  std::string key;
  key.reserve(domain.size() + type.size() + name.size() + 2);
  key.append(domain).append("\n").append(type).append("\n").append(name);
  return key;
}

void SortInLocalizedOrder(std::vector<std::string>& keys) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(CollationLocale(), status));
  if (U_SUCCESS(status) && collator) {
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    collator->setStrength(icu::Collator::SECONDARY);  // case ignored, accents not
  }
  const bool usable = U_SUCCESS(status) && collator;
  std::sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
    if (usable) {
      UErrorCode compare_status = U_ZERO_ERROR;
      const UCollationResult order = collator->compareUTF8(
          icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
          icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), compare_status);
      if (U_SUCCESS(compare_status) && order != UCOL_EQUAL) return order == UCOL_LESS;
    }
    return a < b;
  });
}

}  // namespace zentutv
