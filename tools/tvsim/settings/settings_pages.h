#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/tvsim/settings/settings_options.h"

namespace tvsim {

// Where the site lives: its address as the link names it, and its key.
struct SiteLayout {
  std::string host;
  uint16_t port = 0;
  std::string key;
};

struct SiteRequest {
  std::string_view method;  // "GET", "POST", ...
  std::string_view path;    // as sent, percent-encoded, without query
  size_t body_size = 0;     // for a POST
};

struct SiteAnswer {
  unsigned status = 200;
  std::string content_type;
  std::string body;
  std::optional<std::string> location;  // for a redirect
};

// "http://HOST:PORT/KEY/": the link the TV shows.
std::string SettingsLink(const SiteLayout& site);

// What the site answers. Under the key: the main page (with the faults of `options`), a second
// page, an image, an upload form's target; anything else is 404. The main page links to a
// second page plainly and with target=_blank, and to places a phone must not open: the same
// site on another port (port + 1), another host (127.0.0.1), https (port + 2), a path outside
// the key and the bare key without its "/". It shows the image, a missing one, and a form that
// uploads a file. Pure; safe from any thread.
SiteAnswer AnswerSettingsRequest(const SiteLayout& site, const SettingsSiteOptions& options,
                                 const SiteRequest& request);

}  // namespace tvsim
