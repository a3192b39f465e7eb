#include "settings_link/manage_link_store.h"

#include "settings_link/endpoint_store.h"

namespace zentutv {

ManageLinkStore LinkStoreOn(Keychain& keychain) {
  Keychain* store = &keychain;
  return {
      [store] { return ZentuTVReadEndpoint(*store); },
      [store](std::string_view endpoint) { return ZentuTVSaveEndpoint(endpoint, *store); },
      [store] { ZentuTVForgetEndpoint(*store); },
  };
}

}  // namespace zentutv
