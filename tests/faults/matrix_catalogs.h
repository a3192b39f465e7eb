#pragma once

// The release hosts as the fault matrix's operations see them: a lite release published on
// the website and GitHub (zentutv-releasesim), or every official host on a closed port, so an
// operation that would ask them fails at once without anything leaving the test's network.

#include <nlohmann/json.hpp>
#include <string>

#include "install/apk_digest.h"
#include "tests/install/release_site.h"

namespace zentutv::faults {

inline constexpr char kWebsiteLite[] = "/updates/ZentuTV-4.2.1-lite.apk";
inline constexpr char kGitHubLitePath[] =
    "/Ostrel21/zentu-tv/releases/download/v4.2.1/ZentuTV-4.2.1-lite.apk";

// `lite` published as lite 4.2.1 (version code 190) in both catalogs.
inline void PublishLite(ReleaseSite& site, const Bytes& lite) {
  const nlohmann::json catalog = {
      {"schema", 1},
      {"distribution", "independent"},
      {"version", "4.2.1"},
      {"packages",
       {{"lite",
         {{"sha256", InstallAPKSHA256(lite).value_or("")},
          {"versionCode", 190},
          {"minSdk", 14},
          {"github", std::string("https://github.com") + kGitHubLitePath}}}}}};
  site.Put("zentutv.app", "/updates/independent.json", catalog.dump());
  site.Put("raw.githubusercontent.com", "/Ostrel21/zentu-tv/main/website/updates/independent.json",
           catalog.dump());
  site.Put("zentutv.app", kWebsiteLite, lite);
  site.Put("github.com", kGitHubLitePath, lite);
}

inline std::string ClosedReleaseHosts() {
  std::string resolve = "ZENTUTV_RESOLVE=";
  for (const char* host :
       {"zentutv.app", "github.com", "raw.githubusercontent.com", "api.github.com",
        "objects.githubusercontent.com", "release-assets.githubusercontent.com"}) {
    resolve += std::string(resolve.back() == '=' ? "" : ",") + host + "=127.0.0.1:1";
  }
  return resolve;
}

}  // namespace zentutv::faults
