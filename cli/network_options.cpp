#include "cli/network_options.h"

#include <cstdio>

#include "platform/network_setting.h"

namespace zentutv {

std::shared_ptr<NetworkOptions> AddNetworkOptions(CLI::App& command) {
  auto options = std::make_shared<NetworkOptions>();
  command
      .add_option("--resolve", options->resolve,
                  "HOST=ADDR:PORT: connect there for HOST (repeatable; tests and demos)")
      ->check(CLI::Validator([](std::string& entry) { return CheckHostMappingEntry(entry); },
                             "HOST=ADDR:PORT"));
  command
      .add_option("--cacert", options->cacert,
                  "FILE: one more trusted CA (PEM), beside the system's")
      ->check(CLI::Validator([](std::string& path) { return CheckExtraCAFile(path); }, "FILE"));
  return options;
}

bool ApplyNetworkOptions(const NetworkOptions& options, const std::string& command_path) {
  NetworkSettingResult result = MakeNetworkSetting(options.resolve, options.cacert);
  if (!result.setting) {
    std::fprintf(stderr, "%s\nsee %s --help\n", result.message.c_str(), command_path.c_str());
    return false;
  }
  InstallNetworkSetting(std::move(*result.setting));
  return true;
}

}  // namespace zentutv
