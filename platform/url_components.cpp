#include "platform/url_components.h"

#include <uriparser/Uri.h>

#include "platform/parsed_uri.h"

namespace zentutv {
namespace {

bool IsPresent(const UriTextRangeA& range) {
  return range.first != nullptr;
}

std::string RangeText(const UriTextRangeA& range) {
  if (range.first == nullptr || range.afterLast == nullptr) return {};
  return std::string(range.first, range.afterLast);
}

std::string PercentDecoded(std::string text) {
  // The parser has already checked that every "%" starts a two-digit escape.
  const char* end = uriUnescapeInPlaceExA(text.data(), URI_FALSE, URI_BR_DONT_TOUCH);
  text.resize(static_cast<size_t>(end - text.data()));
  return text;
}

// RFC 3986 allows any number of digits; more than 65535 is no port at all.
bool ReadPort(const std::string& digits, std::optional<uint16_t>* port) {
  if (digits.empty()) return true;
  uint32_t value = 0;
  for (char digit : digits) {
    value = value * 10 + static_cast<uint32_t>(digit - '0');
    if (value > 65535) return false;
  }
  *port = static_cast<uint16_t>(value);
  return true;
}

void ReadUserInfo(const UriTextRangeA& range, URLComponents* url) {
  if (!IsPresent(range)) return;
  std::string info = RangeText(range);
  size_t colon = info.find(':');
  url->user = PercentDecoded(info.substr(0, colon));
  if (colon != std::string::npos) url->password = PercentDecoded(info.substr(colon + 1));
}

// uriparser keeps the path as a list of segments; a URI with an authority or an absolute
// path puts "/" before each one, so "http://h/" is one empty segment and "http://h" none.
std::string EncodedPath(const UriUriA& uri) {
  bool rooted = IsPresent(uri.hostText) || uri.absolutePath == URI_TRUE;
  std::string path;
  for (const UriPathSegmentA* segment = uri.pathHead; segment != nullptr; segment = segment->next) {
    if (rooted || segment != uri.pathHead) path += '/';
    path += RangeText(segment->text);
  }
  return path;
}

std::optional<URLComponents> Components(const UriUriA& uri) {
  URLComponents url;
  url.scheme = RangeText(uri.scheme);
  ReadUserInfo(uri.userInfo, &url);
  if (IsPresent(uri.hostText)) {
    url.percent_encoded_host = RangeText(uri.hostText);
    url.host = PercentDecoded(*url.percent_encoded_host);
  }
  if (!ReadPort(RangeText(uri.portText), &url.port)) return std::nullopt;
  url.percent_encoded_path = EncodedPath(uri);
  url.path = PercentDecoded(url.percent_encoded_path);
  return url;
}

}  // namespace

std::optional<URLComponents> ParseURLComponents(std::string_view reference,
                                                std::optional<std::string_view> base) {
  ParsedURI parsed;
  if (!parsed.Parse(reference)) return std::nullopt;
  // An absolute reference is taken as written: resolving it would also remove its dot
  // segments, which the same-origin rule has to see.
  if (!base || parsed.has_scheme()) return Components(parsed.uri());

  ParsedURI parsed_base;
  ParsedURI resolved;
  if (!parsed_base.Parse(*base) || !resolved.Resolve(parsed, parsed_base)) return std::nullopt;
  return Components(resolved.uri());
}

}  // namespace zentutv
