/*
 * Checks how the simulated TV parses the public key text an ADB host offers. The accepting test
 * compares the parsed name, text and modulus with the shared host key. The refusing test damages a
 * good record one field at a time and looks for a word of the reason, so a row cannot pass by
 * failing elsewhere.
 */
#include "tools/tvsim/adbd/adb_public_key.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <functional>

#include "tests/tvsim/host_key.h"

namespace tvsim {
namespace {

using tvsim_test::AndroidKeyRecord;
using tvsim_test::SharedHostKey;
using zentutv::Bytes;

TEST(AdbPublicKey, TheTextAHostOffersGivesItsKeyAndName) {
  const tvsim_test::HostKey& host = SharedHostKey();
  // ADB hosts end the text with a zero byte, so both forms must parse alike.
  for (const std::string& text : {host.public_text, host.public_text + '\0'}) {
    std::string why;
    std::optional<AdbPublicKey> key = ParseAdbPublicKey(text, &why);
    ASSERT_TRUE(key) << why;
    EXPECT_EQ(key->name, "tester@host");
    EXPECT_EQ(key->base64 + " " + key->name, host.public_text);
    EXPECT_EQ(BN_cmp(RSA_get0_n(key->rsa.get()), RSA_get0_n(host.key.get())), 0);
  }
  std::string why;
  // 524 bytes make 700 base64 characters (175 groups of 4), so the cut falls just before the space
  // and the name.
  std::optional<AdbPublicKey> bare = ParseAdbPublicKey(host.public_text.substr(0, 700), &why);
  ASSERT_TRUE(bare) << why;
  EXPECT_EQ(bare->name, "");
}

TEST(AdbPublicKey, RecordsADeviceCouldNotUseAreRefused) {
  const Bytes good = AndroidKeyRecord(SharedHostKey().key.get());
  struct Case {
    const char* name;
    std::function<std::string()> text;
    const char* reason;  // part of the reason given
  };
  auto mutated = [&](std::function<void(Bytes&)> change) {
    return [=] {
      Bytes record = good;
      change(record);
      return zentutv::Base64Encode(record) + " x@y";
    };
  };
  // The little-endian record holds the word count at 0, n0inv at 4, the modulus at 8, rr at 264
  // and the exponent at 520. Byte 300 therefore lies in rr, and clearing the lowest bit of byte 8
  // makes the modulus even.
  const Case cases[] = {
      {"word count 63", mutated([](Bytes& r) { r[0] = 63; }), "word count"},
      {"n0inv off by one", mutated([](Bytes& r) { r[4] ^= 1; }), "n0inv"},
      {"rr with one bit flipped", mutated([](Bytes& r) { r[300] ^= 0x10; }), "rr"},
      {"exponent 5", mutated([](Bytes& r) { r[520] = 5, r[521] = 0, r[522] = 0; }), "exponent"},
      {"even modulus", mutated([](Bytes& r) { r[8] &= 0xFE; }), "modulus"},
      {"523 bytes", [&] { return zentutv::Base64Encode(Bytes(good.begin(), good.end() - 1)); },
       "524"},
      {"not base64", [] { return std::string(700, '!') + " x@y"; }, "524"},
      {"text after the zero byte",
       [&] { return zentutv::Base64Encode(good) + " x@y" + std::string(1, '\0') + "more"; },
       "zero byte"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseAdbPublicKey(c.text(), &why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
}  // namespace tvsim
