#include "adb/public_record.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/bytestring.h>
#include <openssl/evp.h>
#include <openssl/mem.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/rsa_key.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

constexpr size_t kTextLength = 700 + 1 + sizeof(kPublicKeyName) - 1 + 1;

// A key made once for the whole file: generation is the slow part.
const RSAKey& TestKey() {
  static const RSAKey key = *RSAKey::Generate(2048);
  return key;
}

Bytes PublicDER(int bits, uint64_t exponent) {
  bssl::UniquePtr<RSA> rsa(RSA_new());
  bssl::UniquePtr<BIGNUM> e(BN_new());
  BN_set_word(e.get(), exponent);
  EXPECT_TRUE(RSA_generate_key_ex(rsa.get(), bits, e.get(), nullptr));
  uint8_t* out = nullptr;
  size_t length = 0;
  EXPECT_TRUE(RSA_public_key_to_bytes(&out, &length, rsa.get()));
  Bytes der(out, out + length);
  OPENSSL_free(out);
  return der;
}

// The record inside the text: base64-decoded 524 bytes.
Bytes RecordOf(const Bytes& text) {
  std::string_view view = AsText(text);
  auto record = Base64Decode(view.substr(0, 700));
  return record.value_or(Bytes{});
}

uint32_t WordAt(const Bytes& record, size_t offset) {
  ByteCursor cursor(ByteSpan(record).subspan(offset, 4));
  uint32_t value = 0;
  cursor.ReadU32LE(&value);
  return value;
}

// The little-endian word array at `offset` as a BIGNUM.
bssl::UniquePtr<BIGNUM> NumberAt(const Bytes& record, size_t offset) {
  Bytes big_endian(256);
  for (size_t i = 0; i < 256; ++i) big_endian[255 - i] = record[offset + i];
  return bssl::UniquePtr<BIGNUM>(BN_bin2bn(big_endian.data(), big_endian.size(), nullptr));
}

TEST(ADBPublicRecord, LaysOutTheRecordAndTheText) {
  const Bytes der = *TestKey().PublicDER();
  auto text = ADBPublicRecord(der);
  ASSERT_TRUE(text);
  ASSERT_EQ(text->size(), kTextLength);
  EXPECT_EQ(AsText(*text).substr(700), std::string(" ZentuTV@iPhone\0", 16));

  const Bytes record = RecordOf(*text);
  ASSERT_EQ(record.size(), 524u);
  EXPECT_EQ(WordAt(record, 0), 64u);
  EXPECT_EQ(WordAt(record, 520), 65537u);
  EXPECT_EQ(WordAt(record, 4) * WordAt(record, 8), 0xFFFFFFFFu) << "n0inv * n0 = -1 mod 2^32";

  const BIGNUM* n = RSA_get0_n(TestKey().get());
  EXPECT_EQ(BN_cmp(NumberAt(record, 8).get(), n), 0);

  // rr = 2^4096 mod n, by BoringSSL's own arithmetic.
  bssl::UniquePtr<BIGNUM> two_4096(BN_new()), expected(BN_new());
  bssl::UniquePtr<BN_CTX> ctx(BN_CTX_new());
  ASSERT_TRUE(BN_set_bit(two_4096.get(), 4096));
  ASSERT_TRUE(BN_mod(expected.get(), two_4096.get(), n, ctx.get()));
  EXPECT_EQ(BN_cmp(NumberAt(record, 264).get(), expected.get()), 0);
}

TEST(ADBPublicRecord, MatchesWhatDebiansAdbWritesForItsOwnKey) {
  TempDir dir;
  const auto key_file = dir.path() / "adbkey";
  const std::string command = "adb keygen '" + key_file.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "adb keygen failed";

  bssl::UniquePtr<BIO> bio(BIO_new_file(key_file.c_str(), "r"));
  ASSERT_TRUE(bio);
  bssl::UniquePtr<EVP_PKEY> pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(pkey);
  uint8_t* der = nullptr;
  size_t der_length = 0;
  ASSERT_TRUE(RSA_public_key_to_bytes(&der, &der_length, EVP_PKEY_get0_RSA(pkey.get())));
  auto text = ADBPublicRecord(ByteSpan(der, der_length));
  OPENSSL_free(der);
  ASSERT_TRUE(text);

  std::ifstream pub(key_file.string() + ".pub");
  std::string adb_base64;
  pub >> adb_base64;
  EXPECT_EQ(AsText(*text).substr(0, 700), adb_base64);
}

TEST(DoubleModulo, ReducesWhenTwiceTheValueReachesTheModulus) {
  ModulusWords m{};
  m[0] = 7;  // a small odd modulus keeps the cases readable
  struct Case {
    uint32_t v, expected;
  };
  for (Case c : {Case{0, 0}, Case{3, 6}, Case{4, 1}, Case{6, 5}}) {
    ModulusWords v{};
    v[0] = c.v;
    DoubleModulo(v, m);
    EXPECT_EQ(v[0], c.expected) << "2*" << c.v << " mod 7";
  }
  // The top-bit carry case: v = m - 1 with m close to 2^2048.
  ModulusWords big{};
  big.fill(0xFFFFFFFF);
  big[0] = 0xFFFFFFF1;
  ModulusWords v = big;
  v[0] -= 1;  // m - 1
  DoubleModulo(v, big);
  ModulusWords expected = big;
  expected[0] -= 2;  // 2(m-1) mod m = m - 2
  EXPECT_EQ(v, expected);
}

// Rewrites a DER length field the way strict DER forbids.
Bytes WithLongFormLength(const Bytes& der) {
  // Replace the exponent INTEGER 02 03 01 00 01 by 02 81 03 01 00 01.
  Bytes out(der.begin(), der.end() - 5);
  for (uint8_t b : {0x02, 0x81, 0x03, 0x01, 0x00, 0x01}) out.push_back(b);
  out[2] = 0x01;  // outer length grows by one: 30 82 01 0a -> 01 0b
  out[3] = static_cast<uint8_t>(out[3] + 1);
  return out;
}

TEST(ADBPublicRecord, RefusesAnythingButStrictDerOf2048BitKeysWithExponent65537) {
  const Bytes good = *TestKey().PublicDER();
  ASSERT_EQ(good.size(), 270u);
  ASSERT_EQ(good[1], 0x82);

  Bytes trailing = good;
  trailing.push_back(0);
  Bytes indefinite = good;
  indefinite[1] = 0x80;
  Bytes clear_top_bit = good;
  clear_top_bit[9] &= 0x7F;  // 30 82 01 0a 02 82 01 01 00, then the modulus's first byte
  Bytes even_modulus = good;
  even_modulus[8 + 256] &= 0xFE;  // the modulus's last byte

  struct Case {
    const char* name;
    Bytes der;
  };
  const Case cases[] = {
      {"trailing_byte", trailing},
      {"indefinite_length", indefinite},
      {"long_form_for_short_length", WithLongFormLength(good)},
      {"modulus_2047_bits_in_257_bytes", clear_top_bit},
      {"even_modulus", even_modulus},
      {"key_1024_bits", PublicDER(1024, 65537)},
      {"key_3072_bits", PublicDER(3072, 65537)},
      {"exponent_3", PublicDER(2048, 3)},
      {"empty", Bytes{}},
  };
  for (const Case& c : cases) EXPECT_FALSE(ADBPublicRecord(c.der)) << c.name;
  EXPECT_TRUE(ADBPublicRecord(good));
}

TEST(ReadDER, LengthEncodings) {
  struct Case {
    const char* name;
    Bytes der;
    bool accepted;
    size_t content_length;
  };
  Bytes long_200 = {0x02, 0x81, 200};
  long_200.resize(3 + 200, 0x11);
  Bytes two_byte = {0x02, 0x82, 0x01, 0x00};
  two_byte.resize(4 + 256, 0x11);
  const Case cases[] = {
      {"short_form", {0x02, 0x01, 0x05}, true, 1},
      {"empty_content", {0x02, 0x00}, true, 0},
      {"long_form_one_byte", long_200, true, 200},
      {"long_form_two_bytes", two_byte, true, 256},
      {"long_form_for_value_under_128", {0x02, 0x81, 0x05, 1, 2, 3, 4, 5}, false, 0},
      {"two_bytes_with_leading_zero", {0x02, 0x82, 0x00, 0x90}, false, 0},
      {"three_length_bytes", {0x02, 0x83, 0x01, 0x00, 0x00}, false, 0},
      {"indefinite", {0x02, 0x80, 0x00, 0x00}, false, 0},
      {"content_past_end", {0x02, 0x05, 1, 2}, false, 0},
      {"missing_length_bytes", {0x02, 0x82, 0x01}, false, 0},
      {"wrong_tag", {0x30, 0x01, 0x05}, false, 0},
      {"one_byte_only", {0x02}, false, 0},
  };
  for (const Case& c : cases) {
    ByteCursor cursor(c.der);
    ByteSpan content;
    const bool accepted = ReadDER(cursor, 0x02, &content);
    EXPECT_EQ(accepted, c.accepted) << c.name;
    if (accepted) {
      EXPECT_EQ(content.size(), c.content_length) << c.name;
      EXPECT_TRUE(cursor.empty()) << c.name;
    } else {
      EXPECT_EQ(cursor.remaining(), c.der.size()) << c.name << ": cursor must not move";
    }
  }
}

}  // namespace
}  // namespace zentutv
