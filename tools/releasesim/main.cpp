// zentutv-releasesim: a real HTTPS server standing in for the official website and GitHub in
// tests and demos. Everything runs on the main thread's GLib loop.
#include <glib-unix.h>
#include <libsoup/soup.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/releasesim/faults.h"
#include "tools/releasesim/release_server.h"

namespace {

using zentutv::releasesim::Fault;
using zentutv::releasesim::Faults;
using zentutv::releasesim::SplitFaultEntry;

// The whole text must be a number: "200x" fails because parsing stops before its end, as do an
// empty text, a sign on an unsigned type and a value out of range. `*value` may already be written
// when it fails ("200x" leaves 200), so the callers below parse into a local and store it on
// success.
template <typename Number>
bool ParseNumber(const std::string& text, Number* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

// The entries as typed, one list per option; BuildFaults checks and converts them after parsing.
struct FaultOptions {
  std::vector<std::string> redirect, status, length, truncate, chunked, endless, stall, rate;
};

// Applies one KEY=VALUE list; false with the bad entry named on stderr.
template <typename Apply>
bool ApplyEach(const char* option, const std::vector<std::string>& entries, Faults& faults,
               Apply apply) {
  for (const std::string& entry : entries) {
    const auto split = SplitFaultEntry(entry);
    // Looking up the key creates its Fault when there is none, so different options for one path
    // add up in the same Fault, and a repeated option overwrites its earlier value. A refused
    // value can leave an empty Fault behind, but main exits then.
    if (!split || !apply(faults[split->first], split->second)) {
      std::fprintf(stderr, "zentutv-releasesim: bad %s entry: %s\n", option, entry.c_str());
      return false;
    }
  }
  return true;
}

// The two flag lists hold bare keys, so they are not split and cannot fail. The others are chained
// with &&, so the first bad entry ends the work and is the one reported. In the lambdas the comma
// operator stores the value and then yields true.
bool BuildFaults(const FaultOptions& options, Faults& faults) {
  for (const std::string& key : options.chunked) faults[key].chunked = true;
  for (const std::string& key : options.endless) faults[key].endless = true;
  return ApplyEach("--redirect", options.redirect, faults,
                   [](Fault& f, const std::string& v) { return f.redirect = v, true; }) &&
         ApplyEach("--status", options.status, faults,
                   [](Fault& f, const std::string& v) {
                     unsigned code = 0;
                     // Accepts 100 to 599; 99 and 600 are refused.
                     return ParseNumber(v, &code) && code >= 100 && code <= 599 &&
                            (f.status = code, true);
                   }) &&
         ApplyEach("--length", options.length, faults,
                   [](Fault& f, const std::string& v) {
                     uint64_t n = 0;
                     return ParseNumber(v, &n) && (f.length = n, true);
                   }) &&
         ApplyEach("--truncate", options.truncate, faults,
                   [](Fault& f, const std::string& v) {
                     uint64_t n = 0;
                     return ParseNumber(v, &n) && (f.truncate = n, true);
                   }) &&
         ApplyEach("--stall", options.stall, faults,
                   [](Fault& f, const std::string& v) {
                     unsigned ms = 0;
                     return ParseNumber(v, &ms) && (f.stall_ms = ms, true);
                   }) &&
         ApplyEach("--rate", options.rate, faults, [](Fault& f, const std::string& v) {
           uint64_t n = 0;
           // A rate of 0 is refused, as no byte would ever be due. For length, truncate and stall
           // 0 is a valid value.
           return ParseNumber(v, &n) && n > 0 && (f.rate = n, true);
         });
}

// Splits at the last colon, because an IPv6 address holds colons itself: "[A]:8443" gives "[A]"
// and 8443, and the brackets come off. The host has to be a numeric address, since GLib does no
// name lookup here. Null on bad input; otherwise the caller owns the result.
GSocketAddress* ListenAddress(const std::string& text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return nullptr;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  unsigned port = 0;
  // ParseNumber would accept 70000 as an unsigned, so the port's range is checked here.
  if (!ParseNumber(text.substr(colon + 1), &port) || port > 65535) return nullptr;
  return g_inet_socket_address_new_from_string(host.c_str(), port);
}

// Global because Quit is registered without user data; set in main before the signal sources are
// added.
GMainLoop* loop = nullptr;

// GLib calls this from the main loop and not from the signal handler itself, so ordinary GLib
// calls are allowed. Returning G_SOURCE_REMOVE drops the source after its first signal.
gboolean Quit(gpointer) {
  g_main_loop_quit(loop);
  return G_SOURCE_REMOVE;
}

}  // namespace

// Checks the options, starts the server, prints its port and then serves until SIGTERM or SIGINT.
// Exit code 2 means a bad fault entry, log, certificate or address, 1 that listening failed, and 0
// a normal stop; errors in parsing the command line get the code CLI11 chooses.
int main(int argc, char** argv) {
  CLI::App app("HTTPS release server for ZentuTV tests", "zentutv-releasesim");
  std::string listen, root, cert, key, log_path;
  FaultOptions faults;
  app.add_option("--listen", listen, "ADDR:PORT to listen on")->required();
  app.add_option("--root", root, "serve https://HOST/PATH from DIR/HOST/PATH")->required();
  app.add_option("--cert", cert, "server certificate chain (PEM)")->required();
  app.add_option("--key", key, "server private key (PEM)")->required();
  app.add_option("--log", log_path, "append a JSON line per request");
  app.add_option("--redirect", faults.redirect, "HOST/PATH=URL: answer 302 to URL");
  app.add_option("--status", faults.status, "HOST/PATH=CODE: this status, the file as body");
  app.add_option("--length", faults.length, "HOST/PATH=N: announce N bytes");
  app.add_option("--truncate", faults.truncate, "HOST/PATH=N: send N bytes, then close");
  app.add_option("--chunked", faults.chunked, "HOST/PATH: no length announced");
  app.add_option("--endless", faults.endless, "HOST/PATH: a body that never ends");
  app.add_option("--stall", faults.stall, "HOST/PATH=MS: answer only after MS");
  app.add_option("--rate", faults.rate, "HOST/PATH=BYTES_PER_S: send slowly");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error);
  }

  zentutv::releasesim::ServerConfig config;
  config.root = root;
  if (!BuildFaults(faults, config.faults)) return 2;
  if (!log_path.empty()) {
    // Append mode keeps the lines of earlier runs.
    config.log = std::fopen(log_path.c_str(), "a");
    if (config.log == nullptr) {
      std::fprintf(stderr, "zentutv-releasesim: cannot open log %s\n", log_path.c_str());
      return 2;
    }
  }
  // GLib expects the error to be null on entry. It is still null at the listen call below, because
  // a failure here returns.
  GError* error = nullptr;
  GTlsCertificate* certificate =
      g_tls_certificate_new_from_files(cert.c_str(), key.c_str(), &error);
  if (certificate == nullptr) {
    std::fprintf(stderr, "zentutv-releasesim: certificate: %s\n", error->message);
    g_error_free(error);
    return 2;
  }
  GSocketAddress* address = ListenAddress(listen);
  if (address == nullptr) {
    std::fprintf(stderr, "zentutv-releasesim: bad --listen %s\n", listen.c_str());
    return 2;
  }
  SoupServer* server =
      SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "tls-certificate", certificate, nullptr));
  // The handler is in place before the port opens, so the first request already finds it.
  zentutv::releasesim::AddReleaseHandler(server, config);
  if (!soup_server_listen(server, address, SOUP_SERVER_LISTEN_HTTPS, &error)) {
    std::fprintf(stderr, "zentutv-releasesim: listen %s: %s\n", listen.c_str(), error->message);
    g_error_free(error);
    return 1;
  }
  // The real port (for --listen ADDR:0), so a test can start several servers without a race.
  GSList* uris = soup_server_get_uris(server);
  const int port = uris != nullptr ? g_uri_get_port(static_cast<GUri*>(uris->data)) : -1;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  std::printf("listening on port %d\n", port);
  // Into a pipe stdout is buffered in blocks, and a parent waiting for the port would not see the
  // line without this flush.
  std::fflush(stdout);

  loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGTERM, Quit, nullptr);
  g_unix_signal_add(SIGINT, Quit, nullptr);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  // Disconnecting closes the listener and its connections before the server is released. The log
  // is closed last, when no request can need it any more.
  soup_server_disconnect(server);
  g_object_unref(server);
  g_object_unref(address);
  g_object_unref(certificate);
  if (config.log != nullptr) std::fclose(config.log);
  return 0;
}
