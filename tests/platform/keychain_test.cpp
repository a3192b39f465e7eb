// The file keychain and the once-per-user choice of backend.

#include "platform/keychain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/keychain_lookup.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;

constexpr char kService[] = "app.zentutv.assistant.ios";
constexpr char kAccount[] = "settings-endpoint-v1";
constexpr char kTag[] = "app.zentutv.assistant.ios.legacy-tv";

using Status = KeychainStatus;

// Every path under `root`, relative to it.
std::set<std::string> PathsUnder(const fs::path& root) {
  // The error_code overloads make a missing or unreadable root give an empty set instead of
  // throwing, since the iterator then equals the end iterator. Folders are listed as well as
  // files: root/a/b yields both "a" and "a/b".
  std::set<std::string> paths;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    paths.insert(fs::relative(it->path(), root).string());
  }
  return paths;
}

// Uses lstat, so a link reports its own mode and not that of its target. The mask 07777 keeps the
// setuid, setgid and sticky bits, which makes a comparison with 0700 fail if one of them is set.
// The failure value 0xFFFF lies above 07777, so it can't be mistaken for a real mode.
unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0xFFFF;
}

// The temporary stream closes at the end of the statement, so the text is in the file before the
// next line runs. The parent folder must already exist, because ofstream doesn't create it, and a
// failed write is not reported.
void WriteText(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// --- File keychain -------------------------------------------------------------------------

TEST(FileKeychain, PasswordAddFindUpdateDelete) {
  TempDir dir;
  // The test doesn't create this folder, so the three calls below also cover a keychain that has
  // never held an item. They must say kItemNotFound, not kFailure.
  auto keychain = MakeFileKeychain((dir.path() / "keychain").string());
  const std::string link = "http://192.168.1.20:8790/k3y";

  EXPECT_EQ(FindPassword(*keychain, kService, kAccount), kNotFound);
  EXPECT_EQ(keychain->UpdatePassword(kService, kAccount, AsBytes(link)), Status::kItemNotFound);
  EXPECT_EQ(keychain->DeletePassword(kService, kAccount), Status::kItemNotFound);

  ASSERT_EQ(keychain->AddPassword(kService, kAccount, AsBytes(link)), Status::kSuccess);
  EXPECT_EQ(FindPassword(*keychain, kService, kAccount), Found(link));
  EXPECT_EQ(keychain->AddPassword(kService, kAccount, AsBytes("other")), Status::kFailure)
      << "adding an existing item fails";
  EXPECT_EQ(FindPassword(*keychain, kService, kAccount), Found(link)) << "and keeps the value";

  // The length 10 is needed: 3 + 1 + 5 + 1 bytes. Without it the string would end at the NUL and
  // hold only "new". The NUL and the byte 0xff, which is never valid in UTF-8, show that a value
  // is kept as raw bytes.
  const std::string binary("new\0value\xff", 10);
  ASSERT_EQ(keychain->UpdatePassword(kService, kAccount, AsBytes(binary)), Status::kSuccess);
  EXPECT_EQ(FindPassword(*keychain, kService, kAccount), Found(binary));
  // A second instance on the same folder has none of the first one's memory, so it can find the
  // value only if the update reached the disk.
  auto reopened = MakeFileKeychain((dir.path() / "keychain").string());
  EXPECT_EQ(FindPassword(*reopened, kService, kAccount), Found(binary));

  ASSERT_EQ(keychain->DeletePassword(kService, kAccount), Status::kSuccess);
  EXPECT_EQ(FindPassword(*keychain, kService, kAccount), kNotFound);
  EXPECT_EQ(keychain->DeletePassword(kService, kAccount), Status::kItemNotFound);
}

TEST(FileKeychain, ServiceAndAccountTogetherNameOneItem) {
  // Pairs that a careless joining of the two names would confuse.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"ab", "c"}, {"a", "bc"}, {"a-", "b"}, {"a", "-b"}, {"", "abc"}, {"abc", ""},
  };
  TempDir dir;
  auto keychain = MakeFileKeychain((dir.path() / "keychain").string());
  // All the pairs are added before any is read. If two of them shared an item, the second add
  // would fail as a duplicate, or the loop below would read the wrong pair's text.
  for (const auto& [service, account] : pairs) {
    ASSERT_EQ(keychain->AddPassword(service, account, AsBytes(service + "|" + account)),
              Status::kSuccess)
        << service << " / " << account;
  }
  for (const auto& [service, account] : pairs) {
    EXPECT_EQ(FindPassword(*keychain, service, account), Found(service + "|" + account))
        << service << " / " << account;
  }
}

TEST(FileKeychain, CreatedRSAKeyIsFoundAgainAndNeverReplaced) {
  TempDir dir;
  const std::string folder = (dir.path() / "keychain").string();
  auto keychain = MakeFileKeychain(folder);
  std::optional<RSAKey> key;
  ASSERT_EQ(keychain->FindRSAKey(kTag, &key), Status::kItemNotFound);
  ASSERT_EQ(keychain->CreateRSAKey(kTag, 2048, &key), Status::kSuccess);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->bits(), 2048);
  const std::optional<Bytes> created = key->PublicDER();
  // This has to be asserted, because the checks below compare optionals. Two empty ones are equal,
  // so they would pass without any key.
  ASSERT_TRUE(created.has_value());

  EXPECT_EQ(StoredPublicKey(*keychain, kTag), created);
  EXPECT_EQ(StoredPublicKey(*MakeFileKeychain(folder), kTag), created) << "after a restart";

  std::optional<RSAKey> second;
  // Creating under a tag that is taken fails and leaves the output empty, so a caller can't go on
  // with a key that was never stored.
  EXPECT_EQ(keychain->CreateRSAKey(kTag, 2048, &second), Status::kFailure);
  EXPECT_FALSE(second.has_value());
  EXPECT_EQ(StoredPublicKey(*keychain, kTag), created) << "the first key stays";
  EXPECT_EQ(StoredPublicKey(*keychain, "another.tag"), std::nullopt);
}

TEST(FileKeychain, FolderAndItemsAreOwnerOnlyWhateverTheUmask) {
  TempDir dir;
  const fs::path folder = dir.path() / "data" / "keychain";
  // With a umask of 0 the system removes no mode bits, so the 0700 and 0600 expected below must
  // come from the keychain itself. Under a umask of 077, a folder made with 0777 would end up as
  // 0700 and hide the mistake. The umask belongs to the whole process, hence the old value is kept
  // for restoring.
  const mode_t old_umask = umask(0);
  auto keychain = MakeFileKeychain(folder.string());
  std::optional<RSAKey> key;
  EXPECT_EQ(keychain->AddPassword(kService, kAccount, AsBytes("secret")), Status::kSuccess);
  EXPECT_EQ(keychain->CreateRSAKey(kTag, 1024, &key), Status::kSuccess);
  // An update may write a new file in place of the old one, so its mode has to be checked as well
  // as that of a fresh add.
  ASSERT_EQ(keychain->UpdatePassword(kService, kAccount, AsBytes("changed")), Status::kSuccess);
  umask(old_umask);

  EXPECT_EQ(ModeOf(folder), 0700u);
  const std::set<std::string> files = PathsUnder(folder);
  // One password and one key make at least two files. The bound is not exact because a lock file
  // may be there too, and without it the loop below would pass on an empty folder.
  EXPECT_GE(files.size(), 2u);
  for (const std::string& file : files) {
    EXPECT_EQ(ModeOf(folder / file), 0600u) << file;
  }
}

TEST(FileKeychain, RefusesAFolderSomeoneElseCouldReach) {
  struct Case {
    const char* name;
    // Puts the folder into the bad state and returns false if that didn't work. `elsewhere` is a
    // free path in the same temporary folder, for cases that move the folder away.
    std::function<bool(const fs::path& folder, const fs::path& elsewhere)> spoil;
    bool needs_root = false;
  };
  // The first three modes each add a single bit to 0700: 0740 group read, 0720 group write, 0701
  // entry for others. One such bit must be enough for a refusal.
  const std::vector<Case> cases = {
      {"group can read", [](auto& f, auto&) { return chmod(f.c_str(), 0740) == 0; }},
      {"group can write", [](auto& f, auto&) { return chmod(f.c_str(), 0720) == 0; }},
      {"others can enter", [](auto& f, auto&) { return chmod(f.c_str(), 0701) == 0; }},
      {"open to all", [](auto& f, auto&) { return chmod(f.c_str(), 0777) == 0; }},
      {"owned by another user", [](auto& f, auto&) { return chown(f.c_str(), 65534, 65534) == 0; },
       true},
      {"a link to a folder elsewhere",
       [](auto& f, auto& elsewhere) {
         // The real folder is moved with its mode and owner unchanged, so it would pass every
         // other check. The link standing in its place is the only reason left to refuse it.
         std::error_code error;
         fs::rename(f, elsewhere, error);
         return !error && symlink(elsewhere.c_str(), f.c_str()) == 0;
       }},
  };
  std::vector<std::string> skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case is noted and passed over here, since GTEST_SKIP returns from the whole test and
    // would drop the cases that follow.
    if (c.needs_root && geteuid() != 0) {
      skipped.push_back(c.name);
      continue;
    }
    TempDir dir;
    const fs::path folder = dir.path() / "keychain";
    auto keychain = MakeFileKeychain(folder.string());
    // Both items are stored while the folder is still good. The later failures therefore come from
    // the spoiled folder, not from items that were never there.
    ASSERT_EQ(keychain->AddPassword(kService, kAccount, AsBytes("secret")), Status::kSuccess);
    std::optional<RSAKey> key;
    ASSERT_EQ(keychain->CreateRSAKey(kTag, 1024, &key), Status::kSuccess);
    if (!c.spoil(folder, dir.path() / "elsewhere")) {
      ADD_FAILURE() << "could not set the case up";
      continue;
    }

    // A refused folder must read as a failure and not as "not found", or a caller could take the
    // item for missing and make a new one.
    EXPECT_EQ(FindPassword(*keychain, kService, kAccount), kFailed);
    EXPECT_EQ(keychain->FindRSAKey(kTag, &key), Status::kFailure);
    // Adding and creating use new names here and below, because an existing name gives kFailure
    // even in a good folder. Update and delete use the stored item for the opposite reason: a
    // missing one would give kItemNotFound.
    EXPECT_EQ(keychain->AddPassword(kService, "other", AsBytes("x")), Status::kFailure);
    EXPECT_EQ(keychain->UpdatePassword(kService, kAccount, AsBytes("x")), Status::kFailure);
    EXPECT_EQ(keychain->DeletePassword(kService, kAccount), Status::kFailure);
    EXPECT_EQ(keychain->CreateRSAKey("other.tag", 1024, &key), Status::kFailure);
  }
  // The other cases have run and counted; only the ones that need root are left out.
  if (!skipped.empty()) GTEST_SKIP() << "needs root to chown: " << skipped.front();
}

TEST(FileKeychain, NamesCannotReachOutsideTheFolder) {
  // Each name would go wrong if used directly as a file name. An absolute path on the right of
  // fs::path's "/" replaces the folder altogether, "x\0y" would be cut to "x" by a C call, and
  // ".lock" is also the name of a file the keychain keeps for itself.
  const std::vector<std::string> names = {
      "../x", "../../escaped", "/etc/zentutv-escape", "a/b", "..", ".", "", std::string("x\0y", 3),
      "-",    ".lock",
  };
  TempDir dir;
  // The folder lies two levels down so that an escape stays visible: "../x" would land in outer/
  // and "../../escaped" in the temporary folder, and both are counted below.
  const fs::path folder = dir.path() / "outer" / "keychain";
  auto keychain = MakeFileKeychain(folder.string());
  for (const std::string& name : names) {
    std::optional<RSAKey> key;
    // Every name serves as service and account, as account alone, and as key tag. The prefixes
    // "p:" and "a:" make the two passwords differ, so a mix-up between them shows in the value
    // read back.
    EXPECT_EQ(keychain->AddPassword(name, name, AsBytes("p:" + name)), Status::kSuccess) << name;
    EXPECT_EQ(keychain->AddPassword(kService, name, AsBytes("a:" + name)), Status::kSuccess)
        << name;
    EXPECT_EQ(keychain->CreateRSAKey(name, 1024, &key), Status::kSuccess) << name;
  }
  for (const std::string& name : names) {
    EXPECT_EQ(FindPassword(*keychain, name, name), Found("p:" + name)) << name;
    EXPECT_EQ(FindPassword(*keychain, kService, name), Found("a:" + name)) << name;
    EXPECT_TRUE(StoredPublicKey(*keychain, name).has_value()) << name;
  }

  // The 2 stands for outer/ and outer/keychain/ themselves. If the keychain holds 31 entries,
  // exactly 33 may exist under the temporary folder, and one more is an escaped file.
  EXPECT_EQ(PathsUnder(dir.path()).size(), PathsUnder(folder).size() + 2)
      << "nothing beside outer/ and outer/keychain/";
  for (const std::string& file : PathsUnder(folder)) {
    EXPECT_EQ(file.find('/'), std::string::npos) << file;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / file))) << file;
  }
  // The count above sees only the temporary folder, so the absolute name needs a check of its own.
  EXPECT_FALSE(fs::exists("/etc/zentutv-escape"));

  // Cutting names short would let two long names with the same beginning share one item, and one
  // could then read or change the other's value.
  const std::string too_long(200, 'x');
  EXPECT_EQ(keychain->AddPassword(kService, too_long, AsBytes("x")), Status::kFailure)
      << "a name too long for a file is refused, not cut short";
}

TEST(FileKeychain, DamagedItemReadsAsFailureAndIsNotReplaced) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& item)> damage;
  };
  // Two cases spoil the contents and three spoil only what surrounds them. The group-readable file
  // and the link's target still hold the complete key, so a reader that looked at the contents
  // alone would accept them.
  const std::vector<Case> cases = {
      {"not a key", [](auto& item) { WriteText(item, "not DER at all"); }},
      {"cut short", [](auto& item) { fs::resize_file(item, fs::file_size(item) / 2); }},
      {"readable by the group", [](auto& item) { chmod(item.c_str(), 0640); }},
      {"a folder in its place",
       [](auto& item) {
         fs::remove(item);
         fs::create_directory(item);
       }},
      {"a link in its place",
       [](auto& item) {
         fs::rename(item, item.string() + ".moved");
         fs::create_symlink(item.string() + ".moved", item);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path folder = dir.path() / "keychain";
    auto keychain = MakeFileKeychain(folder.string());
    std::optional<RSAKey> key;
    ASSERT_EQ(keychain->CreateRSAKey(kTag, 1024, &key), Status::kSuccess);
    const std::set<std::string> before = PathsUnder(folder);
    fs::path item;
    for (const std::string& file : before) {
      // The keychain holds a single key, so the one file that isn't the lock must be its item.
      // This finds it without knowing how tags are turned into file names.
      if (file != ".lock") item = folder / file;
    }
    ASSERT_FALSE(item.empty());
    c.damage(item);

    std::optional<RSAKey> found;
    // The status must not be kItemNotFound, which tells a caller that the tag is free for a new
    // key.
    EXPECT_EQ(keychain->FindRSAKey(kTag, &found), Status::kFailure);
    EXPECT_FALSE(found.has_value());
    EXPECT_EQ(keychain->CreateRSAKey(kTag, 1024, &found), Status::kFailure)
        << "an unreadable key is never replaced by a new one";
  }
}

TEST(FileKeychain, ConcurrentAddsOfOneItemLetExactlyOneWin) {
  TempDir dir;
  const std::string folder = (dir.path() / "keychain").string();
  // Two instances stand in for two processes sharing the folder.
  auto first = MakeFileKeychain(folder);
  auto second = MakeFileKeychain(folder);
  std::atomic<int> successes{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      // Even threads use the first instance and odd ones the second, four each. The race therefore
      // runs both inside one object and between two that share nothing but the folder.
      Keychain& keychain = i % 2 == 0 ? *first : *second;
      std::optional<RSAKey> key;
      if (keychain.CreateRSAKey(kTag, 1024, &key) == Status::kSuccess) ++successes;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(successes.load(), 1);
}

// --- The recorded choice of backend ----------------------------------------------------------

class ChosenKeychainTest : public ::testing::Test {
 public:
  void SetUp() override {
    // A bus address where nothing listens: the Secret Service is out of reach.
    env_.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_.path() / "no-bus").string());
    // Clears any value set in the shell that runs the tests, so that a test sees a forced backend
    // only when it sets one.
    env_.Unset("ZENTUTV_KEYCHAIN");
  }

  // The data folder is made first because opening a stream for writing creates the file but not
  // its parents.
  void WriteMarker(std::string_view text) {
    fs::create_directories(data_);
    WriteText(data_ / "keychain-backend", text);
  }
  // A missing file reads as an empty string, so expecting "files\n" also proves that the record
  // exists.
  std::string Marker() const {
    std::ifstream in(data_ / "keychain-backend");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  TempDir dir_;
  // Built from dir_, so it must stay declared after it: members are initialised in the order of
  // declaration.
  const fs::path data_ = dir_.path() / "data";
  ScopedEnv env_;
};

// Every operation, with the statuses they returned.
std::vector<Status> EveryOperation(Keychain& keychain) {
  std::optional<RSAKey> key;
  SecretBytes value;
  // A braced list is evaluated from left to right, so the order is fixed: the password is added
  // before it is updated, found and deleted.
  return {
      keychain.FindRSAKey(kTag, &key),
      keychain.CreateRSAKey(kTag, 1024, &key),
      keychain.AddPassword(kService, kAccount, AsBytes("x")),
      keychain.UpdatePassword(kService, kAccount, AsBytes("y")),
      keychain.FindPassword(kService, kAccount, &value),
      keychain.DeletePassword(kService, kAccount),
  };
}

// The 6 must match the number of operations in EveryOperation, since vectors of different length
// never compare equal.
const std::vector<Status> kAllFailed(6, Status::kFailure);

TEST_F(ChosenKeychainTest, RecordedSecretServiceOutOfReachFailsAndNeverFallsBackToFiles) {
  WriteMarker("secret-service\n");
  auto keychain = MakeChosenKeychain(data_.string());
  EXPECT_EQ(EveryOperation(*keychain), kAllFailed);
  // The record is still the only entry, so no "keychain" folder was made as a quiet substitute.
  EXPECT_EQ(PathsUnder(data_), std::set<std::string>{"keychain-backend"});
  EXPECT_EQ(Marker(), "secret-service\n");
}

TEST_F(ChosenKeychainTest, RecordWinsOverTheEnvironment) {
  WriteMarker("files\n");
  // The variable names the backend that can't be reached here. If it won over the record, the add
  // below would fail.
  env_.Set("ZENTUTV_KEYCHAIN", "secret-service");
  auto keychain = MakeChosenKeychain(data_.string());
  ASSERT_EQ(keychain->AddPassword(kService, kAccount, AsBytes("kept in files")), Status::kSuccess);
  auto files = MakeFileKeychain((data_ / "keychain").string());
  EXPECT_EQ(FindPassword(*files, kService, kAccount), Found("kept in files"));
  EXPECT_EQ(Marker(), "files\n");
}

TEST_F(ChosenKeychainTest, FirstUseRecordsTheChoiceForLaterRuns) {
  struct Case {
    const char* name;
    const char* forced;  // ZENTUTV_KEYCHAIN, or none
    const char* recorded;
    Status add_status;
  };
  const std::vector<Case> cases = {
      {"no bus means files", nullptr, "files\n", Status::kSuccess},
      {"forced files", "files", "files\n", Status::kSuccess},
      {"forced Secret Service without a bus", "secret-service", "secret-service\n",
       Status::kFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code error;
    // All cases share the fixture's one data folder, so the last case's record and items must go
    // or this would no longer be a first use.
    fs::remove_all(data_, error);
    if (c.forced) {
      env_.Set("ZENTUTV_KEYCHAIN", c.forced);
    } else {
      env_.Unset("ZENTUTV_KEYCHAIN");
    }
    EXPECT_EQ(MakeChosenKeychain(data_.string())->AddPassword(kService, kAccount, AsBytes("v")),
              c.add_status);
    // The choice is recorded even when the forced backend can't be reached and the add fails.
    EXPECT_EQ(Marker(), c.recorded);
    EXPECT_EQ(fs::exists(data_ / "keychain"), c.add_status == Status::kSuccess);

    // A later run without the variable keeps the recorded backend.
    env_.Unset("ZENTUTV_KEYCHAIN");
    // With the variable gone and no bus, a fresh choice would be files, as the first case shows.
    // The third case must still fail here, which only the record can explain.
    EXPECT_EQ(FindPassword(*MakeChosenKeychain(data_.string()), kService, kAccount),
              c.add_status == Status::kSuccess ? Found("v") : kFailed);
    EXPECT_EQ(Marker(), c.recorded);
  }
}

TEST_F(ChosenKeychainTest, UnknownOrUnwritableRecordFailsEverything) {
  struct Case {
    const char* name;
    std::function<void(ChosenKeychainTest&)> arrange;
    // The folder handed to MakeChosenKeychain. In the last case it lies below a regular file, so
    // it can't be created, not even by root, whom file modes wouldn't stop.
    fs::path data;
  };
  const std::vector<Case> cases = {
      {"record names no known backend", [](auto& t) { t.WriteMarker("kwallet\n"); }, data_},
      {"variable names no known backend", [](auto& t) { t.env_.Set("ZENTUTV_KEYCHAIN", "gnome"); },
       data_},
      {"record cannot be written",
       [](auto& t) { WriteText(t.dir_.path() / "a-file", "in the way"); },
       dir_.path() / "a-file" / "data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code error;
    fs::remove_all(data_, error);
    env_.Unset("ZENTUTV_KEYCHAIN");
    c.arrange(*this);
    // Taken after arrange, so that the files it plants count as already there and only what the
    // keychain writes would make a difference.
    const std::set<std::string> before = PathsUnder(dir_.path());
    EXPECT_EQ(EveryOperation(*MakeChosenKeychain(c.data.string())), kAllFailed);
    EXPECT_EQ(PathsUnder(dir_.path()), before) << "nothing written";
  }
}

TEST_F(ChosenKeychainTest, ThreadsRacingTheFirstUseShareOneChoice) {
  env_.Set("ZENTUTV_KEYCHAIN", "files");
  auto keychain = MakeChosenKeychain(data_.string());
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    // No operation has run before the threads start, so their adds compete to be the first use.
    // Each has its own account, so no add may fail as a duplicate.
    threads.emplace_back([&, i] {
      const std::string account = "account-" + std::to_string(i);
      EXPECT_EQ(keychain->AddPassword(kService, account, AsBytes(account)), Status::kSuccess);
    });
  }
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < 8; ++i) {
    const std::string account = "account-" + std::to_string(i);
    EXPECT_EQ(FindPassword(*keychain, kService, account), Found(account));
  }
  // The exact text also rules out a record that several threads wrote one after another, such as
  // "files\nfiles\n".
  EXPECT_EQ(Marker(), "files\n");
}

}  // namespace
}  // namespace zentutv
