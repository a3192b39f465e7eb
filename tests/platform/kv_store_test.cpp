#include "platform/kv_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

TEST(KeyValueStore, ValuesSurviveANewInstanceWithTheirTypes) {
  TempDir dir;
  const auto file = dir.path() / "zentutv" / "settings.json";
  {
    KeyValueStore store(file);
    KVDictionary pin{{"key", Bytes(32, 0xAB)}, {"port", int64_t{37001}}};
    ASSERT_TRUE(store.SetDictionary("zentu.adb.wireless.public-key.192.168.1.20", pin));
    ASSERT_TRUE(store.SetText("lastInstalledTV.host", "192.168.1.20"));
    ASSERT_TRUE(store.SetInteger("lastInstalledTV.port", 5555));
  }
  KeyValueStore reopened(file);
  auto pin = reopened.Dictionary("zentu.adb.wireless.public-key.192.168.1.20");
  ASSERT_TRUE(pin.has_value());
  EXPECT_EQ(std::get<Bytes>(pin->at("key")), Bytes(32, 0xAB));
  EXPECT_EQ(std::get<int64_t>(pin->at("port")), 37001);
  EXPECT_EQ(reopened.Text("lastInstalledTV.host"), "192.168.1.20");
  EXPECT_EQ(reopened.Integer("lastInstalledTV.port"), 5555);

  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(KeyValueStore, MissingOrMistypedValuesReadAsNone) {
  TempDir dir;
  KeyValueStore store(dir.path() / "settings.json");
  EXPECT_FALSE(store.Text("absent"));
  EXPECT_EQ(store.Integer("absent"), 0);
  EXPECT_FALSE(store.Dictionary("absent"));

  ASSERT_TRUE(store.SetText("text", "5555"));
  EXPECT_EQ(store.Integer("text"), 0);
  EXPECT_FALSE(store.Dictionary("text"));
  ASSERT_TRUE(store.SetInteger("number", 7));
  EXPECT_FALSE(store.Text("number"));
}

TEST(KeyValueStore, MalformedFileReadsAsEmptyAndIsReplacedOnWrite) {
  TempDir dir;
  const auto file = dir.path() / "settings.json";
  std::ofstream(file) << "{\"lastInstalledTV.host\": \"10.0.0.5\", broken";
  KeyValueStore store(file);
  EXPECT_FALSE(store.Text("lastInstalledTV.host"));

  std::ofstream(file, std::ios::trunc)
      << R"({"pin": {"key": {"base64": "not base64!"}, "port": 5}, "ok": "yes"})";
  EXPECT_FALSE(store.Dictionary("pin")) << "a dictionary with a malformed field reads as none";
  EXPECT_EQ(store.Text("ok"), "yes");

  ASSERT_TRUE(store.SetInteger("lastInstalledTV.port", 5555));
  EXPECT_EQ(store.Text("ok"), "yes") << "a write keeps the other keys";
}

TEST(KeyValueStore, ConcurrentWritersLoseNothing) {
  TempDir dir;
  const auto file = dir.path() / "settings.json";
  KeyValueStore first(file);
  KeyValueStore second(file);  // a second instance stands in for another process
  std::thread a([&] {
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(first.SetInteger("a." + std::to_string(i), i));
  });
  std::thread b([&] {
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(second.SetInteger("b." + std::to_string(i), i));
  });
  a.join();
  b.join();
  KeyValueStore reader(file);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(reader.Integer("a." + std::to_string(i)), i);
    EXPECT_EQ(reader.Integer("b." + std::to_string(i)), i);
  }
}

}  // namespace
}  // namespace zentutv
