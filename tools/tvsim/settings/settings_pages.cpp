#include "tools/tvsim/settings/settings_pages.h"

#include <iterator>

namespace tvsim {
namespace {

// A 1x1 opaque PNG, so the page shows a real decoded image.
constexpr unsigned char kPixelPNG[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0x58, 0x76, 0xea, 0x3f, 0x00, 0x04, 0x89, 0x02, 0x70, 0x73, 0xdb, 0x5e,
    0x5b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::string Origin(const std::string& scheme, const std::string& host, unsigned port) {
  return scheme + "://" + host + ":" + std::to_string(port);
}

SiteAnswer Html(unsigned status, std::string body) {
  return SiteAnswer{status, "text/html; charset=utf-8", std::move(body), std::nullopt};
}

std::string Link(const std::string& id, const std::string& href, const std::string& extra = "") {
  return "<p><a id=\"" + id + "\" href=\"" + href + "\"" + extra + ">" + id + "</a></p>\n";
}

std::string MainPage(const SiteLayout& site) {
  const std::string base = "/" + site.key + "/";
  std::string body =
      "<!doctype html><html><head><meta charset=\"utf-8\"><title>ZentuTV settings</title>"
      "</head><body style=\"background:#0B111B;color:#fff\">\n<h1>ZentuTV</h1>\n";
  body += Link("same", base + "second");
  body += Link("blank", base + "second?via=blank", " target=\"_blank\"");
  body += Link("other-port", Origin("http", site.host, site.port + 1u) + base);
  body += Link("other-host", Origin("http", "127.0.0.1", site.port) + base);
  body += Link("https", Origin("https", site.host, site.port + 2u) + base);
  body += Link("outside-key", "/zz" + site.key + "/");
  body += Link("bare-key", "/" + site.key);
  body += Link("tls", base + "tls");
  body += "<img id=\"image\" src=\"" + base + "pixel.png\" width=\"8\" height=\"8\">\n";
  body += "<img id=\"missing\" src=\"" + base + "missing.png\" width=\"8\" height=\"8\">\n";
  body += "<form id=\"upload\" method=\"post\" enctype=\"multipart/form-data\" action=\"" + base +
          "wallpaper\"><input id=\"file\" type=\"file\" name=\"wallpaper\">"
          "<input type=\"submit\" value=\"upload\"></form>\n</body></html>\n";
  return body;
}

std::string SecondPage(const SiteLayout& site) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>second</title></head>"
         "<body><p id=\"second\">second page</p>" +
         Link("back", "/" + site.key + "/") + "</body></html>\n";
}

// A page of the site showing an image from https on port + 2: a certificate the phone may not
// trust makes the engine look at it, which must not pull any other TLS library in.
std::string TlsImagePage(const SiteLayout& site) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>tls</title></head><body>"
         "<img id=\"tls-image\" src=\"" +
         Origin("https", site.host, site.port + 2u) + "/" + site.key +
         "/pixel.png\" width=\"8\" height=\"8\"></body></html>\n";
}

SiteAnswer MainAnswer(const SiteLayout& site, const SettingsSiteOptions& options) {
  if (options.redirect) {
    return SiteAnswer{302, "text/plain", "moved\n", options.redirect};
  }
  if (options.status && *options.status != 200) {
    return Html(*options.status, "<!doctype html><html><body><p id=\"status\">status " +
                                     std::to_string(*options.status) + "</p></body></html>\n");
  }
  return Html(200, MainPage(site));
}

}  // namespace

std::string SettingsLink(const SiteLayout& site) {
  return Origin("http", site.host, site.port) + "/" + site.key + "/";
}

SiteAnswer AnswerSettingsRequest(const SiteLayout& site, const SettingsSiteOptions& options,
                                 const SiteRequest& request) {
  const std::string base = "/" + site.key + "/";
  if (request.path == base && request.method == "GET") return MainAnswer(site, options);
  if (request.path == base + "second" && request.method == "GET") {
    return Html(200, SecondPage(site));
  }
  if (request.path == base + "tls" && request.method == "GET") {
    return Html(200, TlsImagePage(site));
  }
  if (request.path == base + "pixel.png" && request.method == "GET") {
    return SiteAnswer{200, "image/png", std::string(std::begin(kPixelPNG), std::end(kPixelPNG)),
                      std::nullopt};
  }
  if (request.path == base + "wallpaper" && request.method == "POST") {
    return Html(200, "<!doctype html><html><body><p id=\"uploaded\">received " +
                         std::to_string(request.body_size) + " bytes</p></body></html>\n");
  }
  return Html(404, "<!doctype html><html><body><p>not found</p></body></html>\n");
}

}  // namespace tvsim
