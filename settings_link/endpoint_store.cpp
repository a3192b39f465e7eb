#include "settings_link/endpoint_store.h"

#include "platform/bytes.h"
#include "settings_link/settings_endpoint.h"

namespace zentutv {

EndpointItemQuery ZentuTVEndpointQuery() {
  return {.service = "app.zentutv.assistant.ios", .account = "settings-endpoint-v1"};
}

std::optional<std::string> ZentuTVReadEndpoint(Keychain& keychain) {
  return ZentuTVReadEndpointStatus(keychain).endpoint;
}

EndpointRead ZentuTVReadEndpointStatus(Keychain& keychain) {
  const EndpointItemQuery query = ZentuTVEndpointQuery();
  SecretBytes value;
  EndpointRead read;
  read.status = keychain.FindPassword(query.service, query.account, &value);
  // Parsing refuses bytes that are not UTF-8, so a corrupt value reads as none too.
  if (read.status == KeychainStatus::kSuccess)
    read.endpoint = ZentuTVParseEndpoint(AsText(value.span()));
  return read;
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
