#include "tools/tvsim/android/fixture_apk.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "tools/tvsim/android/zip_reader.h"
#include "tools/tvsim/android/zip_writer.h"

namespace tvsim {
namespace {

using zentutv::Bytes;

constexpr char kManifestName[] = "AndroidManifest.xml";

Bytes TextBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Deterministic filler that does not compress away, derived from the manifest.
Bytes Filler(const std::string& seed_text, size_t size) {
  uint64_t state = 0xcbf29ce484222325ull;
  for (char c : seed_text) state = (state ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
  Bytes bytes(size);
  for (uint8_t& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    byte = static_cast<uint8_t>(state);
  }
  return bytes;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number* out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ApplyLine(std::string_view key, std::string_view value, FixtureManifest* manifest) {
  if (key == "package") {
    manifest->package = value;
  } else if (key == "versionCode") {
    return ParseNumber(value, &manifest->version_code) && manifest->version_code >= 0;
  } else if (key == "versionName") {
    manifest->version_name = value;
  } else if (key == "minSdkVersion") {
    return ParseNumber(value, &manifest->min_sdk);
  } else if (key == "targetSdkVersion") {
    return ParseNumber(value, &manifest->target_sdk);
  } else if (key == "signer") {
    manifest->signer = value;
  } else if (key == "home") {
    manifest->home_activities.emplace_back(value);
  } else if (key == "activity") {
    manifest->activities.emplace_back(value);
  } else if (key == "accessibility") {
    manifest->accessibility_services.emplace_back(value);
  } else if (key == "listener") {
    manifest->notification_listeners.emplace_back(value);
  }
  return true;  // unknown keys are ignored, as Android ignores unknown manifest attributes
}

// "lib/ABI/name.so" → ABI
std::optional<std::string> LibraryABI(const std::string& name) {
  if (name.rfind("lib/", 0) != 0 || name.size() < 8 ||
      name.compare(name.size() - 3, 3, ".so") != 0) {
    return {};
  }
  const size_t slash = name.find('/', 4);
  if (slash == std::string::npos || slash == 4 || name.find('/', slash + 1) != std::string::npos) {
    return {};
  }
  return name.substr(4, slash - 4);
}

}  // namespace

std::string ManifestText(const FixtureManifest& manifest) {
  std::string text = "package=" + manifest.package + "\n";
  text += "versionCode=" + std::to_string(manifest.version_code) + "\n";
  text += "versionName=" + manifest.version_name + "\n";
  text += "minSdkVersion=" + std::to_string(manifest.min_sdk) + "\n";
  text += "targetSdkVersion=" + std::to_string(manifest.target_sdk) + "\n";
  text += "signer=" + manifest.signer + "\n";
  for (const auto& cls : manifest.home_activities) text += "home=" + cls + "\n";
  for (const auto& cls : manifest.activities) text += "activity=" + cls + "\n";
  for (const auto& cls : manifest.accessibility_services) text += "accessibility=" + cls + "\n";
  for (const auto& cls : manifest.notification_listeners) text += "listener=" + cls + "\n";
  return text;
}

std::optional<FixtureManifest> ParseManifestText(std::string_view text) {
  FixtureManifest manifest;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    if (!ApplyLine(line.substr(0, equals), line.substr(equals + 1), &manifest)) return {};
  }
  if (manifest.package.empty()) return {};
  return manifest;
}

Bytes BuildFixtureAPK(const FixtureAPK& apk) {
  const std::string manifest = ManifestText(apk.manifest);
  std::vector<ZipInput> entries;
  entries.push_back({kManifestName, TextBytes(manifest)});
  entries.push_back({"classes.dex", Filler(manifest, apk.filler_bytes)});
  std::set<std::string> abis(apk.manifest.abis.begin(), apk.manifest.abis.end());
  for (const std::string& abi : abis) {
    entries.push_back({"lib/" + abi + "/libtvsim.so", TextBytes("\x7f"
                                                                "ELF " +
                                                                abi + "\n")});
  }
  return WriteStoredZip(entries);
}

std::optional<FixtureManifest> ReadFixtureAPK(zentutv::ByteSpan apk) {
  auto entries = ReadZipDirectory(apk);
  if (!entries) return {};
  std::optional<FixtureManifest> manifest;
  std::set<std::string> abis;
  for (const ZipEntry& entry : *entries) {
    if (auto abi = LibraryABI(entry.name)) abis.insert(*abi);
    if (entry.name != kManifestName) continue;
    auto data = StoredEntryData(apk, entry);
    if (manifest || !data) return {};
    manifest = ParseManifestText(zentutv::AsText(*data));
    if (!manifest) return {};
  }
  if (!manifest) return {};
  manifest->abis.assign(abis.begin(), abis.end());
  return manifest;
}

std::string ManifestComponent(const std::string& package, const std::string& cls) {
  return package + "/" + (cls.rfind('.', 0) == 0 ? package + cls : cls);
}

}  // namespace tvsim
