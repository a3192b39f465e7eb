#include "settings_link/endpoint_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

constexpr std::string_view kLink = "http://192.168.1.20:8790/abcd1234/";

// A file keychain that also records which password calls reached it.
class RecordingKeychain : public Keychain {
 public:
  explicit RecordingKeychain(std::string directory) : real_(MakeFileKeychain(directory)) {}

  std::vector<std::string> calls;

  KeychainStatus FindRSAKey(std::string_view tag, std::optional<RSAKey>* key) override {
    return real_->FindRSAKey(tag, key);
  }
  KeychainStatus CreateRSAKey(std::string_view tag, int bits, std::optional<RSAKey>* key) override {
    return real_->CreateRSAKey(tag, bits, key);
  }
  std::optional<KeychainLock> LockItemCreation() override { return real_->LockItemCreation(); }
  KeychainStatus AddPassword(std::string_view service, std::string_view account,
                             ByteSpan value) override {
    calls.push_back("add");
    return real_->AddPassword(service, account, value);
  }
  KeychainStatus UpdatePassword(std::string_view service, std::string_view account,
                                ByteSpan value) override {
    calls.push_back("update");
    return real_->UpdatePassword(service, account, value);
  }
  KeychainStatus FindPassword(std::string_view service, std::string_view account,
                              SecretBytes* value) override {
    calls.push_back("find");
    return real_->FindPassword(service, account, value);
  }
  KeychainStatus DeletePassword(std::string_view service, std::string_view account) override {
    calls.push_back("delete");
    return real_->DeletePassword(service, account);
  }

 private:
  std::unique_ptr<Keychain> real_;
};

class EndpointStore : public ::testing::Test {
 protected:
  // The stored item as the keychain holds it, bypassing the link rules.
  std::optional<std::string> StoredText() {
    const EndpointItemQuery query = ZentuTVEndpointQuery();
    SecretBytes value;
    if (keychain_->FindPassword(query.service, query.account, &value) != KeychainStatus::kSuccess) {
      return std::nullopt;
    }
    return std::string(AsText(value.span()));
  }
  void Store(std::string_view text) {
    const EndpointItemQuery query = ZentuTVEndpointQuery();
    ASSERT_EQ(keychain_->AddPassword(query.service, query.account, AsBytes(text)),
              KeychainStatus::kSuccess);
  }

  TempDir dir_;
  std::string keychain_dir_ = (dir_.path() / "keychain").string();
  std::unique_ptr<Keychain> keychain_ = MakeFileKeychain(keychain_dir_);
};

TEST_F(EndpointStore, ItemIsTheAssistantsSettingsLinkPassword) {
  EXPECT_EQ(ZentuTVEndpointQuery().service, "app.zentutv.assistant.ios");
  EXPECT_EQ(ZentuTVEndpointQuery().account, "settings-endpoint-v1");
}

TEST_F(EndpointStore, SavingCreatesTheItemThenUpdatesOnlyItsValue) {
  RecordingKeychain recording(keychain_dir_);
  EXPECT_FALSE(ZentuTVReadEndpoint(recording));

  ASSERT_TRUE(ZentuTVSaveEndpoint("扫码结果 http://192.168.1.20:8790/abcd1234?from=qr", recording));
  EXPECT_EQ(StoredText(), kLink) << "the normalized text, nothing else";

  recording.calls.clear();
  ASSERT_TRUE(ZentuTVSaveEndpoint("http://10.0.0.7:8799/0123456789abcdef/", recording));
  EXPECT_EQ(recording.calls, std::vector<std::string>{"update"});
  EXPECT_EQ(ZentuTVReadEndpoint(recording), "http://10.0.0.7:8799/0123456789abcdef/");
}

TEST_F(EndpointStore, FirstSaveAddsAfterTheUpdateFindsNothing) {
  RecordingKeychain recording(keychain_dir_);
  ASSERT_TRUE(ZentuTVSaveEndpoint(kLink, recording));
  EXPECT_EQ(recording.calls, (std::vector<std::string>{"update", "add"}));
}

TEST_F(EndpointStore, InvalidLinkIsRefusedWithoutTouchingTheKeychain) {
  ASSERT_TRUE(ZentuTVSaveEndpoint(kLink, *keychain_));
  RecordingKeychain recording(keychain_dir_);
  for (std::string_view invalid :
       {"", "http://8.8.8.8:8790/abcd1234/",
        "http://192.168.1.20:8790/abcd1234/ http://10.0.0.7:8790/x1234567/"}) {
    EXPECT_FALSE(ZentuTVSaveEndpoint(invalid, recording)) << invalid;
  }
  EXPECT_TRUE(recording.calls.empty());
  EXPECT_EQ(StoredText(), kLink);
}

TEST_F(EndpointStore, StoredValueThatNoLongerParsesReadsAsNothingAndStays) {
  for (std::string_view stale :
       {"http://192.168.1.20:8790/abcd1234/ extra http://10.0.0.7:8790/a1234567/",
        "http://192.168.1.20:8780/abcd1234/", "\xFF\xFE"}) {
    SCOPED_TRACE(stale);
    Store(stale);
    EXPECT_FALSE(ZentuTVReadEndpoint(*keychain_));
    EXPECT_EQ(StoredText(), stale) << "reading must not delete it";
    ASSERT_EQ(ZentuTVForgetEndpoint(*keychain_), KeychainStatus::kSuccess);
  }
}

TEST_F(EndpointStore, StoredValueIsNormalizedOnReading) {
  Store("http://192.168.1.20:08790/abcd1234");
  EXPECT_EQ(ZentuTVReadEndpoint(*keychain_), kLink);
}

TEST_F(EndpointStore, ForgettingDeletesAndAMissingItemIsHarmless) {
  ASSERT_TRUE(ZentuTVSaveEndpoint(kLink, *keychain_));
  EXPECT_EQ(ZentuTVForgetEndpoint(*keychain_), KeychainStatus::kSuccess);
  EXPECT_FALSE(ZentuTVReadEndpoint(*keychain_));
  EXPECT_EQ(ZentuTVForgetEndpoint(*keychain_), KeychainStatus::kItemNotFound);
}

// The file keychain refuses a folder that others may open, with a real failure status (as a
// locked Secret Service collection gives): the link then reads as nothing and cannot be saved.
TEST_F(EndpointStore, UnreadableKeychainReadsAsNothingAndSavesNothing) {
  ASSERT_TRUE(ZentuTVSaveEndpoint(kLink, *keychain_));
  ASSERT_EQ(chmod(keychain_dir_.c_str(), 0755), 0);

  const EndpointItemQuery query = ZentuTVEndpointQuery();
  SecretBytes value;
  ASSERT_EQ(keychain_->FindPassword(query.service, query.account, &value), KeychainStatus::kFailure)
      << "the fixture must produce a real failure, not item-not-found";
  EXPECT_FALSE(ZentuTVReadEndpoint(*keychain_));
  EXPECT_FALSE(ZentuTVSaveEndpoint("http://10.0.0.7:8799/0123456789abcdef/", *keychain_));

  ASSERT_EQ(chmod(keychain_dir_.c_str(), 0700), 0);
  EXPECT_EQ(ZentuTVReadEndpoint(*keychain_), kLink) << "the item survived unchanged";
}

}  // namespace
}  // namespace zentutv
