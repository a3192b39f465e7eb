#pragma once

#include <cstdint>

namespace zentutv {

// Where the official packages are published. The shipped values never change for tests: a
// test maps these names to its own server through the network setting.
inline constexpr char kWebsiteHost[] = "zentutv.app";
inline constexpr char kGitHubWebHost[] = "github.com";
inline constexpr char kGitHubRawHost[] = "raw.githubusercontent.com";
inline constexpr const char* kReleaseAssetHosts[] = {"objects.githubusercontent.com",
                                                     "release-assets.githubusercontent.com"};

// The website's update folder, without a trailing slash; catalog and APK files live below it.
inline constexpr char kWebsiteBase[] = "https://zentutv.app/updates";
inline constexpr char kWebsiteCatalogURL[] = "https://zentutv.app/updates/independent.json";
// GitHub release downloads: this prefix, a release tag, "/", the file name.
inline constexpr char kReleasePrefix[] = "https://github.com/Ostrel21/zentu-tv/releases/download/";
// The catalog's mirror: only this exact URL.
inline constexpr char kMirrorCatalogURL[] =
    "https://raw.githubusercontent.com/Ostrel21/zentu-tv/main/website/updates/independent.json";

// Largest accepted bodies.
inline constexpr uint64_t kCatalogByteLimit = 262144;
inline constexpr uint64_t kAPKByteLimit = 33554432;

}  // namespace zentutv
