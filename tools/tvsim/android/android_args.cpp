#include <algorithm>
#include <cstring>

#include "tools/tvsim/android/android_tv.h"
#include "tools/tvsim/android/profiles.h"

namespace tvsim {
namespace {

struct Flag {
  const char* name;
  bool AndroidOptions::*field;
};

constexpr Flag kFlags[] = {
    {"--multi-user", &AndroidOptions::multi_user},
    {"--no-sha256sum", &AndroidOptions::no_sha256sum},
    {"--crlf", &AndroidOptions::crlf_output},
    {"--restricted-settings", &AndroidOptions::restricted_settings},
    {"--device-policy", &AndroidOptions::device_policy_restricted},
};

// The value of "--name VALUE" or "--name=VALUE"; none when `arg` is not this switch.
// `consumed` tells how many arguments the switch took.
std::optional<std::string> ValueOf(std::span<char* const> args, size_t index, const char* name,
                                   size_t* consumed, bool* missing) {
  const std::string_view arg = args[index];
  const size_t length = strlen(name);
  if (arg.compare(0, length, name) != 0) return {};
  if (arg.size() == length) {
    if (index + 1 >= args.size()) {
      *missing = true;
      return {};
    }
    *consumed = 2;
    return std::string(args[index + 1]);
  }
  if (arg[length] != '=') return {};
  *consumed = 1;
  return std::string(arg.substr(length + 1));
}

}  // namespace

ArgResult ParseAndroidArg(std::span<char* const> args, size_t* index, AndroidArgs* out,
                          std::string* error) {
  if (*index >= args.size()) return ArgResult::kNotMine;
  const std::string_view arg = args[*index];
  for (const Flag& flag : kFlags) {
    if (arg == flag.name) {
      out->options.*flag.field = true;
      ++*index;
      return ArgResult::kTaken;
    }
  }
  if (arg == "--dump") {
    out->dump = true;
    ++*index;
    return ArgResult::kTaken;
  }
  size_t consumed = 0;
  bool missing = false;
  if (auto profile = ValueOf(args, *index, "--profile", &consumed, &missing)) {
    const auto& names = ProfileNames();
    if (std::find(names.begin(), names.end(), *profile) == names.end()) {
      *error = "unknown profile " + *profile;
      return ArgResult::kInvalid;
    }
    out->options.profile = *profile;
    *index += consumed;
    return ArgResult::kTaken;
  }
  if (auto service = ValueOf(args, *index, "--no-cmd-service", &consumed, &missing)) {
    if (service->empty()) {
      *error = "--no-cmd-service needs a service name";
      return ArgResult::kInvalid;
    }
    out->options.missing_cmd_services.push_back(*service);
    *index += consumed;
    return ArgResult::kTaken;
  }
  if (auto seed = ValueOf(args, *index, "--seed", &consumed, &missing)) {
    out->seed = *seed;
    *index += consumed;
    return ArgResult::kTaken;
  }
  if (missing) {
    *error = std::string(arg) + " needs a value";
    return ArgResult::kInvalid;
  }
  return ArgResult::kNotMine;
}

std::string AndroidUsage() {
  std::string profiles;
  for (const std::string& name : ProfileNames()) profiles += (profiles.empty() ? "" : "|") + name;
  return "  --profile " + profiles +
         "\n"
         "                         Android version of a new state (default api34)\n"
         "  --seed FILE.json       lay this state over the profile's when the state is new\n"
         "  --dump                 print the state as JSON\n"
         "  --multi-user           a second user (10) besides the owner\n"
         "  --no-sha256sum         no sha256sum command (toybox sha256sum stays)\n"
         "  --device-policy        a device admin restricts accessibility and listeners\n"
         "  --restricted-settings  API 33+: installed apps may not use restricted settings\n"
         "  --crlf                 shell output ends lines with CR LF\n"
         "  --no-cmd-service NAME  \"cmd NAME\" finds no such service (repeatable)\n";
}

}  // namespace tvsim
