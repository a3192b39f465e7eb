// The readers of component names in TV output, fed anything: the first byte picks the reader
// ("resolve-activity" / "query-activities" lines, the resumed activity of "dumpsys activity
// activities", a colon-separated secure setting). Every component handed back is already in
// full form and reads back as itself, so it can be compared and used as a name.

#include <cstdint>
#include <string>

#include "tv/editions.h"
#include "tv/verify_original_home.h"

using namespace zentutv;

namespace {

void CheckFullForm(const std::string& component) {
  if (component.empty() || component.find('\n') != std::string::npos) __builtin_trap();
  if (ExactComponent(component) != component) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t reader = data[0];
  const std::string output(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (reader % 4) {
    case 0:
      for (const std::string& component : ComponentsInOutput(output)) CheckFullForm(component);
      break;
    case 1:
      if (std::optional<std::string> line = ExactComponent(output)) CheckFullForm(*line);
      break;
    case 2:
      if (std::optional<std::string> resumed = ResumedComponent(output, reader & 4 ? 10 : 0)) {
        CheckFullForm(*resumed);
      }
      break;
    default:
      if (auto services = GuardServices(std::optional<std::string>(output))) {
        for (const std::string& service : *services) CheckFullForm(service);
      }
      break;
  }
  return 0;
}
