#include <map>

#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

std::string Join(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ",") + item;
  return joined;
}

// The values derived from the model, overridden by seeded properties: a test can make getprop
// print anything while the tools keep the profile's behaviour.
std::map<std::string, std::string> Properties(const Model& model) {
  std::map<std::string, std::string> properties;
  properties["ro.build.version.sdk"] = std::to_string(model.api_level);
  properties["ro.build.version.release"] = model.release;
  properties["ro.product.model"] = model.model;
  if (!model.abi.empty()) properties["ro.product.cpu.abi"] = model.abi;
  if (!model.abi2.empty()) properties["ro.product.cpu.abi2"] = model.abi2;
  if (!model.abilist.empty()) properties["ro.product.cpu.abilist"] = Join(model.abilist);
  for (const auto& [key, value] : model.properties) properties[key] = value;
  return properties;
}

}  // namespace

int RunGetprop(ToolRun& run, const Args& args) {
  const auto properties = Properties(run.model());
  if (args.empty()) {
    for (const auto& [key, value] : properties) run.Out("[" + key + "]: [" + value + "]\n");
    return 0;
  }
  auto found = properties.find(args[0]);
  // An unknown property prints its default, or an empty line.
  run.Out((found != properties.end() ? found->second : args.size() > 1 ? args[1] : "") + "\n");
  return 0;
}

}  // namespace tvsim
