#include "install/local_apk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "tests/support/zip_archive.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;

fs::path Write(const TempDir& dir, const std::string& name, const Bytes& bytes) {
  const fs::path path = dir.path() / name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A published record deliberately unlike the file: the record must come from it, not the file.
ZentuTVInstallPackage Published(const std::string& digest) {
  ZentuTVInstallPackage package;
  package.edition = 1;
  package.version = "4.0";
  package.versionCode = 300;
  package.minimumSDK = 21;
  package.architectures = {"mips"};
  package.source = kSourceWebsite;
  package.sha256 = digest;
  package.downloadURLs = {"https://zentutv.app/a.apk"};
  return package;
}

TEST(InspectLocalAPK, BuildsTheRecordFromTheMatchAndTheFile) {
  TempDir dir;
  const Bytes archive = BuildZip({{"AndroidManifest.xml"}, {"lib/x86/libq.so"}}).bytes;
  const fs::path file = Write(dir, "picked.apk", archive);
  std::vector<std::string> asked;
  const LocalAPKInspection found = InspectLocalAPK(file.string(), [&](const std::string& digest) {
    asked.push_back(digest);
    return std::optional(Published(digest));
  });
  ASSERT_TRUE(found.package.has_value());
  ASSERT_EQ(asked.size(), 1u);
  const ZentuTVInstallPackage& package = *found.package;
  EXPECT_EQ(package.edition, 1);
  EXPECT_EQ(package.version, "4.0");
  EXPECT_EQ(package.versionCode, 300);
  EXPECT_EQ(package.minimumSDK, 21);
  EXPECT_EQ(package.architectures, std::vector<std::string>{"x86"}) << "ABIs are the file's";
  EXPECT_EQ(package.sha256, asked[0]);
  EXPECT_EQ(package.source, kSourceLocal);
  EXPECT_TRUE(package.downloadURLs.empty());
  ASSERT_TRUE(package.localBytes);
  EXPECT_EQ(*package.localBytes, archive);
  EXPECT_FALSE(found.message.has_value());
}

TEST(InspectLocalAPK, AsksForADigestOnlyWhenTheArchiveIsIntact) {
  TempDir dir;
  Bytes broken = BuildZip({{"AndroidManifest.xml"}}).bytes;
  broken.push_back(0);
  struct Case {
    const char* what;
    fs::path file;
    bool asked;
    const char* message;
  };
  const Case cases[] = {
      {"intact, nobody published it",
       Write(dir, "unknown.apk", BuildZip({{"AndroidManifest.xml"}}).bytes), true,
       kLocalAPKUnknown},
      {"broken archive", Write(dir, "broken.apk", broken), false, kLocalAPKUnreadable},
      {"empty file", Write(dir, "empty.apk", {}), false, kLocalAPKUnreadable},
  };
  for (const Case& c : cases) {
    bool asked = false;
    const LocalAPKInspection found = InspectLocalAPK(c.file.string(), [&](const std::string&) {
      asked = true;
      return std::optional<ZentuTVInstallPackage>();
    });
    EXPECT_EQ(asked, c.asked) << c.what;
    EXPECT_FALSE(found.package.has_value()) << c.what;
    EXPECT_EQ(found.message, c.message) << c.what;
  }
}

}  // namespace
}  // namespace zentutv
