#include "cli/host_port.h"

#include <charconv>

namespace zentutv {

bool SplitHostPort(const std::string& text, std::string* host, int64_t* port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  int64_t value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || value < 1 || value > 65535) return false;
  *host = text.substr(0, colon);
  *port = value;
  return true;
}

CLI::Validator HostPortValidator() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        std::string host;
        int64_t port = 0;
        if (SplitHostPort(text, &host, &port)) return {};
        return "\"" + text + "\" is not HOST:PORT with a port from 1 to 65535";
      },
      "");
}

}  // namespace zentutv
