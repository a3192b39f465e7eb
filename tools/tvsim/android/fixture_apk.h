#pragma once

// The fixture APK format of the simulated TV: a real ZIP archive whose "AndroidManifest.xml"
// entry is a text form of the few manifest facts the TV needs ("key=value" lines), with one
// "lib/ABI/libtvsim.so" entry per native ABI and a filler "classes.dex". Building is
// deterministic: the same manifest and filler size always give the same bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace tvsim {

struct FixtureManifest {
  std::string package;
  int64_t version_code = 1;
  std::string version_name = "1.0";
  int min_sdk = 14;
  int target_sdk = 30;
  std::string signer = "tvsim";
  std::vector<std::string> abis;  // written as lib/ABI/ entries, not into the manifest text
  // class names, absolute or starting with "." (relative to the package)
  std::vector<std::string> home_activities;
  std::vector<std::string> activities;  // exported, not homes: "am start -n" opens them
  std::vector<std::string> accessibility_services;
  std::vector<std::string> notification_listeners;
};

struct FixtureAPK {
  FixtureManifest manifest;
  size_t filler_bytes = 64;  // size of classes.dex, to make APKs of a wanted size
};

zentutv::Bytes BuildFixtureAPK(const FixtureAPK& apk);

// The manifest text and its reading; ReadFixtureManifest fills `abis` from the lib entries.
std::string ManifestText(const FixtureManifest& manifest);
std::optional<FixtureManifest> ParseManifestText(std::string_view text);
// None when the bytes are no readable fixture APK (broken ZIP, no or compressed manifest,
// bad manifest).
std::optional<FixtureManifest> ReadFixtureAPK(zentutv::ByteSpan apk);

// "pkg/class" for a manifest class name.
std::string ManifestComponent(const std::string& package, const std::string& cls);

}  // namespace tvsim
