#include "settings_link/endpoint_store.h"

#include "platform/bytes.h"
#include "settings_link/settings_endpoint.h"

namespace zentutv {

EndpointItemQuery ZentuTVEndpointQuery() {
  return {.service = "app.zentutv.assistant.ios", .account = "settings-endpoint-v1"};
}

std::optional<std::string> ZentuTVReadEndpoint(Keychain& keychain) {
  const EndpointItemQuery query = ZentuTVEndpointQuery();
  SecretBytes value;
  if (keychain.FindPassword(query.service, query.account, &value) != KeychainStatus::kSuccess) {
    return std::nullopt;
  }
  // Parsing refuses bytes that are not UTF-8, so a corrupt value reads as none too.
  return ZentuTVParseEndpoint(AsText(value.span()));
}

bool ZentuTVSaveEndpoint(std::string_view endpoint, Keychain& keychain) {
  std::optional<std::string> normalized = ZentuTVParseEndpoint(endpoint);
  if (!normalized) return false;
  const EndpointItemQuery query = ZentuTVEndpointQuery();
  KeychainStatus status =
      keychain.UpdatePassword(query.service, query.account, AsBytes(*normalized));
  if (status == KeychainStatus::kItemNotFound) {
    status = keychain.AddPassword(query.service, query.account, AsBytes(*normalized));
  }
  return status == KeychainStatus::kSuccess;
}

KeychainStatus ZentuTVForgetEndpoint(Keychain& keychain) {
  const EndpointItemQuery query = ZentuTVEndpointQuery();
  return keychain.DeletePassword(query.service, query.account);
}

}  // namespace zentutv
