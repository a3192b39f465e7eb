#include "tv/tv_identity.h"

#include <openssl/sha.h>

#include <algorithm>

#include "adb/shell_query.h"
#include "platform/bytes.h"
#include "platform/matches.h"
#include "tv/editions.h"

namespace zentutv {

std::optional<std::string> UsableAndroidID(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string id = *value;
  std::transform(id.begin(), id.end(), id.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  // The all-zero ID and 9774d56d682e549c were shipped on many devices at once.
  if (!Matches(id, "\\A[0-9a-f]{8,32}\\z") || Matches(id, "\\A0+\\z") || id == "9774d56d682e549c") {
    return std::nullopt;
  }
  return id;
}

std::string TVIdentity(int64_t user, const std::string& model, const std::string& android_id) {
  const std::string text = "ZentuTV/iOS/" + std::to_string(user) + "/" + model + "/" + android_id;
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest);
  return Base64Encode(ByteSpan(digest, sizeof(digest)));
}

std::optional<std::string> ReadTVIdentity(TVLink& link, int64_t user, int64_t api,
                                          const std::string& model) {
  std::optional<std::string> id = UsableAndroidID(
      SuccessfulQuery(link, "settings" + UserOption(user, api) + " get secure android_id", 5, 256));
  if (!id) return std::nullopt;
  return TVIdentity(user, model, *id);
}

}  // namespace zentutv
