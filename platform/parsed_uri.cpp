#include "platform/parsed_uri.h"

namespace zentutv {

ParsedURI::~ParsedURI() {
  if (owns_members_) uriFreeUriMembersA(&uri_);
}

bool ParsedURI::Parse(std::string_view text) {
  if (owns_members_) return false;
  text_.assign(text);
  const char* error_position = nullptr;
  const char* first = text_.data();
  owns_members_ =
      uriParseSingleUriExA(&uri_, first, first + text_.size(), &error_position) == URI_SUCCESS;
  return owns_members_;
}

bool ParsedURI::Resolve(const ParsedURI& reference, const ParsedURI& base) {
  if (owns_members_) return false;
  owns_members_ =
      uriAddBaseUriExA(&uri_, &reference.uri_, &base.uri_, URI_RESOLVE_STRICTLY) == URI_SUCCESS;
  return owns_members_;
}

}  // namespace zentutv
