#pragma once

// The project's stand-in APKs as tests seed them onto simulated TVs. Needs
// ZENTUTV_STANDINS_DIR, the folder the standins target writes.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/bytes.h"

namespace zentutv {

// The bytes of a stand-in APK ("4.2.1-guard", ...).
inline std::string StandInBytes(const std::string& name) {
  std::ifstream in(std::string(ZENTUTV_STANDINS_DIR) + "/ZentuTV-" + name + ".apk",
                   std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty()) << "stand-in " << name << " missing";
  return bytes;
}

// The same bytes in base64, as a seed's "files" takes them.
inline std::string StandIn(const std::string& name) {
  return Base64Encode(AsBytes(StandInBytes(name)));
}

}  // namespace zentutv
