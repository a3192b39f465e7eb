// tvsim-make-apk: writes a fixture APK for the simulated TV.
//   tvsim-make-apk --package NAME --version-code N [--version-name TEXT] [--min-sdk N]
//       [--target-sdk N] [--signer NAME] [--abi ABI]... [--home CLASS]...
//       [--accessibility CLASS]... [--listener CLASS]... [--filler BYTES] -o FILE.apk
//   tvsim-make-apk --manifest FILE [other options] -o FILE.apk
// A --manifest FILE holds "key=value" lines (blank and "#" lines skipped) with the keys of the
// manifest text (package, versionCode, versionName, minSdkVersion, targetSdkVersion, signer,
// home, accessibility, listener) and abi, filler; options after it override or add to it.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tools/tvsim/android/file_io.h"
#include "tools/tvsim/android/fixture_apk.h"

namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number* out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool Apply(std::string_view option, const std::string& value, tvsim::FixtureAPK* apk,
           std::string* output) {
  tvsim::FixtureManifest& manifest = apk->manifest;
  if (option == "--package")
    manifest.package = value;
  else if (option == "--version-code")
    return ParseNumber(value, &manifest.version_code);
  else if (option == "--version-name")
    manifest.version_name = value;
  else if (option == "--min-sdk")
    return ParseNumber(value, &manifest.min_sdk);
  else if (option == "--target-sdk")
    return ParseNumber(value, &manifest.target_sdk);
  else if (option == "--signer")
    manifest.signer = value;
  else if (option == "--abi")
    manifest.abis.push_back(value);
  else if (option == "--home")
    manifest.home_activities.push_back(value);
  else if (option == "--activity")
    manifest.activities.push_back(value);
  else if (option == "--accessibility")
    manifest.accessibility_services.push_back(value);
  else if (option == "--listener")
    manifest.notification_listeners.push_back(value);
  else if (option == "--filler")
    return ParseNumber(value, &apk->filler_bytes);
  else if (option == "-o")
    *output = value;
  else
    return false;
  return true;
}

// Definition keys and the option each one stands for.
constexpr std::pair<std::string_view, std::string_view> kDefinitionKeys[] = {
    {"package", "--package"},
    {"versionCode", "--version-code"},
    {"versionName", "--version-name"},
    {"minSdkVersion", "--min-sdk"},
    {"targetSdkVersion", "--target-sdk"},
    {"signer", "--signer"},
    {"abi", "--abi"},
    {"home", "--home"},
    {"activity", "--activity"},
    {"accessibility", "--accessibility"},
    {"listener", "--listener"},
    {"filler", "--filler"},
};

bool ApplyDefinitionLine(std::string_view line, tvsim::FixtureAPK* apk, std::string* output) {
  if (line.empty() || line.front() == '#') return true;
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = line.substr(0, equals);
  for (const auto& [name, option] : kDefinitionKeys) {
    if (key == name) return Apply(option, std::string(line.substr(equals + 1)), apk, output);
  }
  return false;
}

bool ApplyDefinition(const std::string& path, tvsim::FixtureAPK* apk, std::string* output) {
  const std::optional<std::string> text = tvsim::ReadWholeFile(path);
  if (!text) return false;
  std::string_view rest = *text;
  int line_number = 0;
  while (!rest.empty()) {
    ++line_number;
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!ApplyDefinitionLine(line, apk, output)) {
      fprintf(stderr, "tvsim-make-apk: %s:%d: not a definition line\n", path.c_str(), line_number);
      return false;
    }
  }
  return true;
}

int Usage() {
  fputs(
      "usage: tvsim-make-apk --package NAME --version-code N [--version-name TEXT]\n"
      "       [--min-sdk N] [--target-sdk N] [--signer NAME] [--abi ABI]... [--home CLASS]...\n"
      "       [--activity CLASS]... [--accessibility CLASS]... [--listener CLASS]...\n"
      "       [--filler BYTES] -o FILE.apk\n"
      "   or: tvsim-make-apk --manifest FILE [options] -o FILE.apk\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tvsim::FixtureAPK apk;
  std::string output;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return Usage();
    if (std::string_view(argv[i]) == "--manifest") {
      if (!ApplyDefinition(argv[i + 1], &apk, &output)) return Usage();
    } else if (!Apply(argv[i], argv[i + 1], &apk, &output)) {
      return Usage();
    }
  }
  if (apk.manifest.package.empty() || output.empty()) return Usage();
  const zentutv::Bytes bytes = tvsim::BuildFixtureAPK(apk);
  if (!tvsim::WriteFileAtomically(output, zentutv::AsText(bytes), 0644)) {
    fprintf(stderr, "tvsim-make-apk: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
