/*
 * Checks KeyValueStore against real files in temporary folders: typed values, file modes, damaged
 * or unreadable files, leftovers and concurrent writers. The tests plant bytes with WriteFile, act
 * through a store, and then look at the result through a store, Contents or OtherNames. Two kinds
 * of bad file are kept apart: one that can be read but not parsed is moved aside and the write
 * goes on, while one that can't be read stays where it is and the write fails. NoticeLog tells
 * them apart by recording the moves, so it must exist before the write under test.
 */
#include "platform/kv_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

// A missing file and an empty one both give an empty string, so a caller who cares about the
// difference has to check that the file exists.
std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& contents) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
}

// Records every moved-aside notice while it lives.
struct NoticeLog {
  // Pairs of the store's path and the path its damaged file was moved to, in the order the notices
  // came.
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moves;
  NoticeLog() {
    SetKVMovedAsideNotice(
        [this](const auto& file, const auto& kept) { moves.emplace_back(file, kept); });
  }
  // The callback holds a pointer to this object, so it has to be removed here. A later move would
  // otherwise write into a log that no longer exists.
  ~NoticeLog() { SetKVMovedAsideNotice(nullptr); }
};

// Names in `dir` other than `file` and its lock file.
std::vector<std::string> OtherNames(const std::filesystem::path& dir,
                                    const std::filesystem::path& file) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Paths are compared as spelled, so `dir` must be written the same way as the parent of
    // `file`, or the store itself would be listed.
    if (entry.path() != file && entry.path().string() != file.string() + ".lock") {
      names.push_back(entry.path().filename().string());
    }
  }
  return names;
}

TEST(KeyValueStore, ValuesSurviveANewInstanceWithTheirTypes) {
  TempDir dir;
  const auto file = dir.path() / "zentutv" / "settings.json";
  {
    // The inner block ends the first store before the second opens, so the values can only come
    // from the file.
    KeyValueStore store(file);
    KVDictionary pin{{"key", Bytes(32, 0xAB)}, {"port", int64_t{37001}}};
    ASSERT_TRUE(store.SetDictionary("zentu.adb.wireless.public-key.192.168.1.20", pin));
    ASSERT_TRUE(store.SetText("lastInstalledTV.host", "192.168.1.20"));
    ASSERT_TRUE(store.SetInteger("lastInstalledTV.port", 5555));
  }
  KeyValueStore reopened(file);
  auto pin = reopened.Dictionary("zentu.adb.wireless.public-key.192.168.1.20");
  ASSERT_TRUE(pin.has_value());
  // std::get throws if the field came back as the other type, so these lines check the types along
  // with the values.
  EXPECT_EQ(std::get<Bytes>(pin->at("key")), Bytes(32, 0xAB));
  EXPECT_EQ(std::get<int64_t>(pin->at("port")), 37001);
  EXPECT_EQ(reopened.Text("lastInstalledTV.host"), "192.168.1.20");
  EXPECT_EQ(reopened.Integer("lastInstalledTV.port"), 5555);

  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // Neither the file nor its folder "zentutv" is made by the test, so both modes are the store's
  // own doing.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(file.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder it created is the user's alone";
}

TEST(KeyValueStore, MissingOrMistypedValuesReadAsNone) {
  TempDir dir;
  KeyValueStore store(dir.path() / "settings.json");
  EXPECT_FALSE(store.Text("absent"));
  // Integer has no empty result: it gives 0 for a missing key, which a caller can't tell from a
  // stored 0.
  EXPECT_EQ(store.Integer("absent"), 0);
  EXPECT_FALSE(store.Dictionary("absent"));

  ASSERT_TRUE(store.SetText("text", "5555"));
  // Text made of digits is not converted: "5555" reads as 0, not 5555.
  EXPECT_EQ(store.Integer("text"), 0);
  EXPECT_FALSE(store.Dictionary("text"));
  ASSERT_TRUE(store.SetInteger("number", 7));
  EXPECT_FALSE(store.Text("number"));
}

TEST(KeyValueStore, FieldThatDoesNotDecodeIsLeftOutOfItsDictionaryOnly) {
  TempDir dir;
  const auto file = dir.path() / "settings.json";
  // Bytes are kept as an object with a "base64" member. The space and "!" aren't in the base64
  // alphabet, so "key" can't be decoded, and "note" is plain text, which a dictionary field can't
  // be. Only "port" is left.
  WriteFile(file, R"({"pin": {"key": {"base64": "not base64!"}, "port": 5, "note": "text"},
                      "ok": "yes"})");
  KeyValueStore store(file);
  std::optional<KVDictionary> pin = store.Dictionary("pin");
  ASSERT_TRUE(pin.has_value());
  EXPECT_EQ(pin->size(), 1u) << "neither the bad key nor the text field is a field";
  EXPECT_EQ(std::get<int64_t>(pin->at("port")), 5);

  ASSERT_TRUE(store.SetInteger("lastInstalledTV.port", 5555));
  EXPECT_EQ(store.Text("ok"), "yes") << "a write keeps the other keys";
}

struct DamageCase {
  const char* name;
  std::string contents;
};

TEST(KeyValueStore, DamagedFileIsMovedAsideByteForByteAndTheWriteGoesOn) {
  // The array is valid JSON, but the store needs an object at the top. A file of zero bytes counts
  // as damaged too, not as a missing one, so it is also kept and reported.
  const std::vector<DamageCase> cases = {
      {"trailing comma", "{\"lastInstalledTV.host\": \"10.0.0.5\",}\n"},
      {"cut off", "{\"lastInstalledTV.host\": \"10.0.0.5\", bro"},
      {"JSON but not an object", "[\"lastInstalledTV.host\", \"10.0.0.5\"]"},
      {"invalid UTF-8", std::string("{\"lastInstalledTV.host\": \"\xff\xfe\"}")},
      {"empty", ""},
  };
  // The kept name ends in a date and time, as in settings.json.damaged-20261215T093012Z.
  // regex_match must cover the whole name, so anything after the Z fails.
  const std::regex kept_name(R"(settings\.json\.damaged-\d{8}T\d{6}Z)");
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir.path() / "settings.json";
    WriteFile(file, c.contents);
    NoticeLog notices;
    KeyValueStore store(file);
    EXPECT_FALSE(store.Text("lastInstalledTV.host"));

    ASSERT_TRUE(store.SetInteger("lastInstalledTV.port", 5555));
    ASSERT_EQ(notices.moves.size(), 1u);
    const auto& [told_file, kept] = notices.moves[0];
    EXPECT_EQ(told_file, file);
    EXPECT_EQ(kept.parent_path(), file.parent_path()) << "kept beside the store";
    EXPECT_TRUE(std::regex_match(kept.filename().string(), kept_name)) << kept;
    EXPECT_EQ(Contents(kept), c.contents) << "the damaged bytes survive unchanged";
    EXPECT_EQ(store.Integer("lastInstalledTV.port"), 5555);
    EXPECT_FALSE(store.Text("lastInstalledTV.host")) << "the new file holds only the new key";
    // The kept file is the only other name, so the write left no temporary file behind.
    EXPECT_EQ(OtherNames(dir.path(), file), std::vector<std::string>{kept.filename().string()});
  }
}

TEST(KeyValueStore, RepeatedDamageKeepsEveryDamagedFile) {
  TempDir dir;
  const auto file = dir.path() / "settings.json";
  NoticeLog notices;
  KeyValueStore store(file);
  // Three damaged files in quick succession, most likely within one second.
  for (int i = 0; i < 3; ++i) {
    // Each turn overwrites the good file that the turn before wrote, so every SetInteger meets
    // fresh damage. The time in a kept name counts whole seconds, so within one second the names
    // need something more to stay apart.
    WriteFile(file, "{damaged " + std::to_string(i));
    ASSERT_TRUE(store.SetInteger("n", i));
  }
  ASSERT_EQ(notices.moves.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Contents(notices.moves[i].second), "{damaged " + std::to_string(i))
        << "no kept file was written over";
  }
  EXPECT_EQ(OtherNames(dir.path(), file).size(), 3u);
  EXPECT_EQ(store.Integer("n"), 2);
}

struct UnreadableCase {
  const char* name;
  // Puts something that cannot be read at `file`.
  std::function<bool(const std::filesystem::path& file)> make;
  // Whether it is still there, unchanged.
  std::function<bool(const std::filesystem::path& file)> intact;
};

TEST(KeyValueStore, FileThatCannotBeReadIsNeverWrittenOver) {
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A store that
  // opened it without care would hang instead of returning false.
  std::vector<UnreadableCase> cases = {
      {"folder",
       [](const auto& file) {
         std::filesystem::create_directory(file);
         WriteFile(file / "inside", "user data");
         return true;
       },
       [](const auto& file) {
         return std::filesystem::is_directory(file) && Contents(file / "inside") == "user data";
       }},
      {"FIFO", [](const auto& file) { return mkfifo(file.c_str(), 0600) == 0; },
       [](const auto& file) { return std::filesystem::is_fifo(file); }},
  };
  // Root reads a file of mode 000 all the same.
  if (geteuid() != 0) {
    cases.push_back({"no permission",
                     [](const auto& file) {
                       WriteFile(file, R"({"ok": "yes"})");
                       return chmod(file.c_str(), 0) == 0;
                     },
                     [](const auto& file) {
                       // Permission is given back so that the contents can be compared. The check
                       // thus changes the file's mode and has to run after the last call on the
                       // store.
                       chmod(file.c_str(), 0600);
                       return Contents(file) == R"({"ok": "yes"})";
                     }});
  }
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir.path() / "settings.json";
    ASSERT_TRUE(c.make(file));
    NoticeLog notices;
    KeyValueStore store(file);
    EXPECT_FALSE(store.Text("ok"));
    // The write must fail: going on would mean replacing something whose contents the store never
    // saw.
    EXPECT_FALSE(store.SetText("lastInstalledTV.host", "10.0.0.5"));
    EXPECT_FALSE(store.SetInteger("lastInstalledTV.port", 5555));
    EXPECT_TRUE(notices.moves.empty()) << "nothing was moved aside";
    EXPECT_TRUE(c.intact(file));
    EXPECT_TRUE(OtherNames(dir.path(), file).empty()) << "no file was left beside it";
  }
}

TEST(KeyValueStore, LeftoverTemporaryFilesOfTheStoreGoOnTheNextWrite) {
  TempDir dir;
  const auto file = dir.path() / "settings.json";
  KeyValueStore store(file);
  ASSERT_TRUE(store.SetText("ok", "yes"));
  // What a crash between creating and renaming leaves, and names that only look alike.
  WriteFile(dir.path() / "settings.json.a1B2c3", "{\"half\":");
  WriteFile(dir.path() / "settings.json.Zz9Zz9", "");
  // A leftover is the store's file name, a dot and six letters or digits. These miss by one detail
  // each: five or seven characters, a hyphen, an "X" for the dot, another store's name, or a kept
  // damaged file, which must survive.
  const std::vector<std::string> others = {
      "settings.json.a1B2c",  "settings.json.a1B2c3d", "settings.json.a1-2c3",
      "settings.jsonXa1B2c3", "other.json.a1B2c3",     "settings.json.damaged-20261215T093012Z",
  };
  for (const auto& name : others) WriteFile(dir.path() / name, "keep");
  // "Dir123" fits the six-character pattern exactly, so only being a folder saves it.
  std::filesystem::create_directory(dir.path() / "settings.json.Dir123");

  ASSERT_TRUE(store.SetInteger("lastInstalledTV.port", 5555));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.a1B2c3"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.Zz9Zz9"));
  for (const auto& name : others) EXPECT_EQ(Contents(dir.path() / name), "keep") << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "settings.json.Dir123"))
      << "only regular files are ours";
  EXPECT_EQ(store.Text("ok"), "yes");
}

TEST(KeyValueStore, ConcurrentWritersLoseNothing) {
  TempDir dir;
  const auto file = dir.path() / "settings.json";
  KeyValueStore first(file);
  KeyValueStore second(file);  // a second instance stands in for another process
  std::thread a([&] {
    // A failed ASSERT returns from the lambda only, so it ends this thread's loop while the other
    // goes on and both can still be joined.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(first.SetInteger("a." + std::to_string(i), i));
  });
  std::thread b([&] {
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(second.SetInteger("b." + std::to_string(i), i));
  });
  a.join();
  b.join();
  // A write has to keep the other keys in the file. If the two stores didn't take turns, one could
  // put back an older copy and drop a key the other had just added. A third store reads the file
  // for what really remained.
  KeyValueStore reader(file);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(reader.Integer("a." + std::to_string(i)), i);
    EXPECT_EQ(reader.Integer("b." + std::to_string(i)), i);
  }
}

}  // namespace
}  // namespace zentutv
