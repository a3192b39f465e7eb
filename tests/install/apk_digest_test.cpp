/*
 * Pins the two ends of the size range InstallAPKSHA256 accepts, from 4 bytes up to and including
 * kMaxAPKBytes, with known digests for both; absent, shorter or longer input gives nullopt.
 */
#include "install/apk_digest.h"

#include <gtest/gtest.h>

#include "install/apk_limits.h"

namespace zentutv {
namespace {

TEST(InstallAPKSHA256, DigestsOnlyBytesWithinTheLimits) {
  struct Case {
    const char* what;
    std::optional<Bytes> bytes;
    std::optional<std::string> expected;
  };
  // The limit plus one fails here and the limit itself passes in the next test, which fixes the
  // bound as inclusive.
  const Case cases[] = {
      {"absent", std::nullopt, std::nullopt},
      {"3 bytes", Bytes{'a', 'b', 'c'}, std::nullopt},
      {"4 bytes", Bytes{'a', 'b', 'c', 'd'},
       "88d4266fd4e6338d13b845fcf289579d209c897823b9217da3e161936f031589"},
      {"one byte over the limit", Bytes(kMaxAPKBytes + 1, 0), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(InstallAPKSHA256(c.bytes), c.expected) << c.what;
}

TEST(InstallAPKSHA256, DigestsAFileOfExactlyTheLimit) {
  const std::optional<std::string> digest = InstallAPKSHA256(Bytes(kMaxAPKBytes, 0));
  ASSERT_TRUE(digest.has_value());
  // 32 MiB of zeros, as sha256sum prints it.
  EXPECT_EQ(*digest, "83ee47245398adee79bd9c0a8bc57b821e92aba10f5f9ade8a5d1fae4d8c4302");
}

}  // namespace
}  // namespace zentutv
