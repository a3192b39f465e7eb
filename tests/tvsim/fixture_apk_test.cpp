#include "tools/tvsim/android/fixture_apk.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/cursor.h"
#include "tests/support/temp_dir.h"
#include "tools/tvsim/android/file_io.h"
#include "tools/tvsim/android/zip_reader.h"
#include "tools/tvsim/android/zip_writer.h"

namespace tvsim {
namespace {

using zentutv::Bytes;

FixtureAPK ZentuTV() {
  FixtureAPK apk;
  apk.manifest.package = "app.zentutv.launcher";
  apk.manifest.version_code = 348;
  apk.manifest.version_name = "4.2.1";
  apk.manifest.min_sdk = 21;
  apk.manifest.signer = "zentutv-release";
  apk.manifest.abis = {"armeabi-v7a", "arm64-v8a"};
  apk.manifest.home_activities = {"app.vintrel.tv.MainActivity"};
  apk.manifest.activities = {".Settings"};
  apk.manifest.accessibility_services = {".guard.HomeGuardService"};
  return apk;
}

TEST(FixtureAPK, TheSameManifestAlwaysGivesTheSameBytesAndAnyChangeOtherBytes) {
  const Bytes apk = BuildFixtureAPK(ZentuTV());
  EXPECT_EQ(BuildFixtureAPK(ZentuTV()), apk);
  FixtureAPK other_name = ZentuTV();
  other_name.manifest.version_name = "4.2.1-b";
  FixtureAPK bigger = ZentuTV();
  bigger.filler_bytes = 5 << 20;
  EXPECT_NE(BuildFixtureAPK(other_name), apk);
  // 5 << 20 is 5242880. The archive must exceed that, because the headers and the other entries
  // come on top of the filler.
  EXPECT_GT(BuildFixtureAPK(bigger).size(), size_t{5 << 20});
}

TEST(FixtureAPK, ReadsBackWhatWasBuiltWithABIsFromTheLibraryEntries) {
  const auto manifest = ReadFixtureAPK(BuildFixtureAPK(ZentuTV()));
  ASSERT_TRUE(manifest.has_value());
  EXPECT_EQ(manifest->package, "app.zentutv.launcher");
  EXPECT_EQ(manifest->version_code, 348);
  EXPECT_EQ(manifest->version_name, "4.2.1");
  EXPECT_EQ(manifest->min_sdk, 21);
  EXPECT_EQ(manifest->signer, "zentutv-release");
  EXPECT_EQ(manifest->abis, (std::vector<std::string>{"arm64-v8a", "armeabi-v7a"}));
  EXPECT_EQ(manifest->home_activities, std::vector<std::string>{"app.vintrel.tv.MainActivity"});
  EXPECT_EQ(manifest->activities, std::vector<std::string>{".Settings"});
  EXPECT_EQ(ManifestComponent(manifest->package, manifest->accessibility_services.at(0)),
            "app.zentutv.launcher/app.zentutv.launcher.guard.HomeGuardService");
}

// The layout an APK reader on the phone walks: a local header first, an end record with no
// comment right at the end, and a central directory ending exactly at it.
TEST(FixtureAPK, IsAZipWhoseCentralDirectoryEndsAtTheEndRecord) {
  const Bytes apk = BuildFixtureAPK(ZentuTV());
  zentutv::ByteCursor start(apk);
  uint32_t signature = 0;
  // Zip numbers are little-endian: 0x04034B50 lies in the archive as the bytes 50 4B 03 04, the
  // first two being "PK".
  ASSERT_TRUE(start.ReadU32LE(&signature));
  EXPECT_EQ(signature, 0x04034B50u);
  // An end record without a comment is exactly 22 bytes, so it can be taken from the tail without
  // searching for its signature.
  zentutv::ByteCursor end(zentutv::ByteSpan(apk).last(22));
  uint32_t end_signature = 0, directory_size = 0, directory_offset = 0;
  // After the 4-byte signature, Skip(8) passes the two disk numbers and two entry counts, 2 bytes
  // each. The directory's size is then at offset 12 and its start at offset 16.
  ASSERT_TRUE(end.ReadU32LE(&end_signature) && end.Skip(8) && end.ReadU32LE(&directory_size) &&
              end.ReadU32LE(&directory_offset));
  EXPECT_EQ(end_signature, 0x06054B50u);
  EXPECT_EQ(directory_offset + directory_size, apk.size() - 22);

  const auto entries = ReadZipDirectory(apk);
  ASSERT_TRUE(entries.has_value());
  std::vector<std::string> names;
  for (const ZipEntry& entry : *entries) names.push_back(entry.name);
  // The comparison covers order as well as names: a library entry that moves would change the
  // archive's bytes even with the same content.
  EXPECT_EQ(names,
            (std::vector<std::string>{"AndroidManifest.xml", "classes.dex",
                                      "lib/arm64-v8a/libtvsim.so", "lib/armeabi-v7a/libtvsim.so"}));
}

// Takes the bytes by value, so the good archive stays intact for the other cases. An offset past
// the end throws instead of growing the archive.
Bytes Changed(Bytes bytes, size_t offset, uint8_t value) {
  bytes.at(offset) = value;
  return bytes;
}

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

TEST(FixtureAPK, DamagedOrForeignArchivesAreNoAPK) {
  const Bytes good = BuildFixtureAPK(ZentuTV());
  // A local header has 30 fixed bytes, then the name, here 19 characters. With no extra field
  // between them, the manifest's first byte is at offset 49.
  const size_t manifest_data = 30 + std::string("AndroidManifest.xml").size();
  // The first four cases damage the bytes of an archive or leave none at all. The rest are
  // well-formed zips whose entries or manifest text are unacceptable, so they get past the zip
  // layer and test the checks above it.
  struct Case {
    const char* name;
    Bytes archive;
  } cases[] = {
      {"empty", {}},
      {"truncated", Bytes(good.begin(), good.end() - 1)},
      {"no local header first", Changed(good, 0, 'X')},
      {"manifest bytes not matching their CRC", Changed(good, manifest_data, 'Q')},
      {"two manifests", WriteStoredZip({{"AndroidManifest.xml", Text("package=a\n")},
                                        {"AndroidManifest.xml", Text("package=b\n")}})},
      {"no manifest", WriteStoredZip({{"assets/AndroidManifest.xml", Text("package=a\n")}})},
      {"manifest without a package",
       WriteStoredZip({{"AndroidManifest.xml", Text("versionCode=3\n")}})},
      {"manifest with a bad version code",
       WriteStoredZip({{"AndroidManifest.xml", Text("package=a\nversionCode=x\n")}})},
  };
  for (const Case& c : cases) EXPECT_FALSE(ReadFixtureAPK(c.archive).has_value()) << c.name;
}

TEST(FixtureAPK, CompressedManifestIsUnreadable) {
  Bytes apk = WriteStoredZip({{"AndroidManifest.xml", Text("package=a\n")}});
  // method 8 (deflate) in both headers; the bytes are not deflated, which must not matter
  const size_t directory = apk.size() - 22 - (46 + 19);
  // The archive is 30 + 19 + 10 bytes of local entry, 46 + 19 of directory and 22 of end record,
  // 146 in all, so the directory starts at 59. The method field is at offset 8 of a local header
  // but at offset 10 of a directory header; both are changed so that the two headers still agree.
  apk.at(8) = 8;
  apk.at(directory + 10) = 8;
  // The directory must still parse, which shows that the refusal below comes from reading the
  // manifest entry and not from a broken archive.
  ASSERT_TRUE(ReadZipDirectory(apk).has_value());
  EXPECT_FALSE(ReadFixtureAPK(apk).has_value());
}

// Runs args[0] with the test's own environment and waits for it to end. posix_spawn does not
// search PATH, so args[0] must be a path. Gives the exit code, or -1 if the program could not be
// started or was ended by a signal.
int RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  // The pointers refer into args, which must therefore stay unchanged until the spawn; the null
  // pointer after them marks the end of the list.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FixtureAPK, TheCommandWritesWhatTheLibraryBuilds) {
  zentutv::TempDir dir;
  const std::string out = (dir.path() / "z.apk").string();
  ASSERT_EQ(RunProgram({TVSIM_MAKE_APK,
                        "--package",
                        "app.zentutv.launcher",
                        "--version-code",
                        "348",
                        "--version-name",
                        "4.2.1",
                        "--min-sdk",
                        "21",
                        "--signer",
                        "zentutv-release",
                        "--abi",
                        "armeabi-v7a",
                        "--abi",
                        "arm64-v8a",
                        "--home",
                        "app.vintrel.tv.MainActivity",
                        "--activity",
                        ".Settings",
                        "--accessibility",
                        ".guard.HomeGuardService",
                        "-o",
                        out}),
            0);
  const Bytes expected = BuildFixtureAPK(ZentuTV());
  EXPECT_EQ(ReadWholeFile(out), std::string(zentutv::AsText(expected)));
  EXPECT_EQ(RunProgram({TVSIM_MAKE_APK, "--package", "a.b", "--version-code", "x", "-o", out}), 2);
  EXPECT_EQ(RunProgram({TVSIM_MAKE_APK, "--version-code", "3", "-o", out}), 2);
}

// A definition file gives the same APK as the options it stands for; options after it add to
// it; a line it cannot read refuses the whole file and writes nothing.
TEST(FixtureAPK, TheCommandReadsADefinitionFile) {
  zentutv::TempDir dir;
  const auto definition = dir.path() / "z.standin";
  const std::string out = (dir.path() / "z.apk").string();
  const std::string text =
      "# ZentuTV 4.2.1\npackage=app.zentutv.launcher\nversionCode=348\nversionName=4.2.1\n"
      "minSdkVersion=21\nsigner=zentutv-release\n\nabi=armeabi-v7a\nabi=arm64-v8a\n"
      "home=app.vintrel.tv.MainActivity\nactivity=.Settings\n";
  ASSERT_TRUE(WriteFileAtomically(definition, text, 0644));
  ASSERT_EQ(RunProgram({TVSIM_MAKE_APK, "--manifest", definition.string(), "--accessibility",
                        ".guard.HomeGuardService", "-o", out}),
            0);
  EXPECT_EQ(ReadWholeFile(out), std::string(zentutv::AsText(BuildFixtureAPK(ZentuTV()))));

  const struct {
    const char* name;
    std::string text;
  } kBad[] = {
      {"a line without =", text + "listener\n"},
      {"an unknown key", text + "colour=blue\n"},
      {"a version code that is no number", text + "versionCode=34x\n"},
  };
  for (const auto& bad : kBad) {
    const auto bad_out = dir.path() / "bad.apk";
    ASSERT_TRUE(WriteFileAtomically(definition, bad.text, 0644));
    EXPECT_EQ(
        RunProgram({TVSIM_MAKE_APK, "--manifest", definition.string(), "-o", bad_out.string()}), 2)
        << bad.name;
    EXPECT_FALSE(std::filesystem::exists(bad_out)) << bad.name;
  }
  EXPECT_EQ(RunProgram({TVSIM_MAKE_APK, "--manifest", (dir.path() / "absent").string(), "-o", out}),
            2);
}

}  // namespace
}  // namespace tvsim
