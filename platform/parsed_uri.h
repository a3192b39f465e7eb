#pragma once

#include <uriparser/Uri.h>

#include <string>
#include <string_view>

namespace zentutv {

// Owns one uriparser result and the text its ranges point into; frees it with
// uriFreeUriMembersA. Pinned in place (no copy, no move) because those ranges point into
// this object's own string or into the sources it was resolved from, which must outlive it.
// Used by one thread at a time.
class ParsedURI {
 public:
  ParsedURI() = default;
  ~ParsedURI();
  ParsedURI(const ParsedURI&) = delete;
  ParsedURI& operator=(const ParsedURI&) = delete;

  // Parses `text` as a URI reference. Call at most one of Parse and Resolve, once.
  bool Parse(std::string_view text);
  // Resolves the relative `reference` against the absolute `base` (RFC 3986 section 5.2).
  bool Resolve(const ParsedURI& reference, const ParsedURI& base);

  bool has_scheme() const { return uri_.scheme.first != nullptr; }
  const UriUriA& uri() const { return uri_; }

 private:
  std::string text_;
  UriUriA uri_{};
  bool owns_members_ = false;
};

}  // namespace zentutv
