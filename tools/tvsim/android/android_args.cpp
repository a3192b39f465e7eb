#include <algorithm>
#include <charconv>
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

// The installer's switches that take a value; kInvalid with `error` for a bad one.
ArgResult ApplyInstallerValue(const std::string& name, const std::string& value,
                              InstallerAnswers* out, std::string* error) {
  if (name == "--install-confirm") {
    const auto confirm = ParseConfirm(value, &out->confirm_delay);
    if (confirm) out->confirm = *confirm;
    if (!confirm) *error = "--install-confirm takes auto, after=MS, never or reject";
    return confirm ? ArgResult::kTaken : ArgResult::kInvalid;
  }
  auto [end, failure] =
      std::from_chars(value.data(), value.data() + value.size(), out->exit_status);
  const bool good = !value.empty() && failure == std::errc() &&
                    end == value.data() + value.size() && out->exit_status >= 0 &&
                    out->exit_status <= 255;
  if (!good) *error = "--install-exit takes a status from 0 to 255";
  return good ? ArgResult::kTaken : ArgResult::kInvalid;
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
  if (arg == "--install-verification-fail" || arg == "--install-keep-old") {
    (arg == "--install-keep-old" ? out->options.installer.keep_old
                                 : out->options.installer.verification_fails) = true;
    ++*index;
    return ArgResult::kTaken;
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
  for (const char* name : {"--install-confirm", "--install-exit"}) {
    if (auto value = ValueOf(args, *index, name, &consumed, &missing)) {
      const ArgResult result = ApplyInstallerValue(name, *value, &out->options.installer, error);
      if (result == ArgResult::kTaken) *index += consumed;
      return result;
    }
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
         "  --restricted-settings  API 33+: apps the new state starts with may not use\n"
         "                         restricted settings (as if installed from downloaded\n"
         "                         files); \"pm install\" from the shell adds no restriction,\n"
         "                         as on Android 13-14\n"
         "  --crlf                 shell output ends lines with CR LF\n"
         "  --no-cmd-service NAME  \"cmd NAME\" finds no such service (repeatable)\n"
         "the installer (\"pm install\"; applied on every start):\n"
         "  --install-confirm auto|after=MS|never|reject\n"
         "                         how the TV's user answers the install confirmation\n"
         "                         (auto); pm waits meanwhile; reject: \"Failure\n"
         "                         [INSTALL_FAILED_ABORTED: User rejected permissions]\"\n"
         "  --install-verification-fail\n"
         "                         \"Failure [INSTALL_FAILED_VERIFICATION_FAILURE]\"\n"
         "  --install-exit N       pm prints \"Success\", then exits with status N\n"
         "  --install-keep-old     pm prints \"Success\" but the old package stays\n";
}

}  // namespace tvsim
