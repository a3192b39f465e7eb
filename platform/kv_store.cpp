#include "platform/kv_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/store_file.h"
#include "platform/xdg_paths.h"

namespace zentutv {
namespace {

using Json = nlohmann::json;

KVMovedAsideNotice& MovedAsideNotice() {
  static KVMovedAsideNotice notice;
  return notice;
}

// Bytes inside a dictionary are stored as {"base64": "..."}; integers as JSON integers.
Json EncodeField(const KVField& field) {
  if (const auto* bytes = std::get_if<Bytes>(&field)) return Json{{"base64", Base64Encode(*bytes)}};
  return Json(std::get<int64_t>(field));
}

std::optional<KVField> DecodeField(const Json& json) {
  if (json.is_number_integer()) return KVField(json.get<int64_t>());
  if (json.is_object() && json.size() == 1 && json.contains("base64") &&
      json["base64"].is_string()) {
    if (auto bytes = Base64Decode(json["base64"].get_ref<const std::string&>())) {
      return KVField(std::move(*bytes));
    }
  }
  return std::nullopt;
}

constexpr unsigned kFolderMode = 0700;
constexpr unsigned kFileMode = 0600;

// The file's top-level object; none when it is missing, unreadable or not a JSON object.
std::optional<Json> ParseAll(const StoreFileRead& read) {
  if (read.state != StoreFileRead::State::kRead) return std::nullopt;
  Json json = Json::parse(read.contents, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  return json;
}

// An unreadable or malformed file reads as an empty store.
Json ReadAll(const std::filesystem::path& file) {
  return ParseAll(ReadStoreFile(file)).value_or(Json::object());
}

// The current contents to extend with one key. A file that cannot be read is left alone (none:
// the write fails); one that reads but does not parse is moved aside, kept, and told about.
std::optional<Json> ContentsToExtend(const std::filesystem::path& file) {
  StoreFileRead read = ReadStoreFile(file);
  if (read.state == StoreFileRead::State::kMissing) return Json::object();
  if (read.state == StoreFileRead::State::kUnreadable) return std::nullopt;
  if (std::optional<Json> all = ParseAll(read)) return all;
  std::optional<std::filesystem::path> kept = MoveAside(file);
  if (!kept) return std::nullopt;
  if (MovedAsideNotice()) MovedAsideNotice()(file, *kept);
  return Json::object();
}

// Holds an exclusive advisory lock on a side file for one read-modify-write.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file)
      : fd_(open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

void SetKVMovedAsideNotice(KVMovedAsideNotice notice) {
  MovedAsideNotice() = std::move(notice);
}

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {}

KeyValueStore& KeyValueStore::User() {
  static KeyValueStore store(UserConfigDir() / "settings.json");
  return store;
}

std::optional<KVDictionary> KeyValueStore::Dictionary(const std::string& key) const {
  std::lock_guard lock(mutex_);
  Json all = ReadAll(file_);
  auto it = all.find(key);
  if (it == all.end() || !it->is_object()) return std::nullopt;
  KVDictionary dictionary;
  // A field that does not decode is left out; the others still count.
  for (const auto& [name, json] : it->items()) {
    if (auto field = DecodeField(json)) dictionary.emplace(name, std::move(*field));
  }
  return dictionary;
}

std::optional<std::string> KeyValueStore::Text(const std::string& key) const {
  std::lock_guard lock(mutex_);
  Json all = ReadAll(file_);
  auto it = all.find(key);
  if (it == all.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

int64_t KeyValueStore::Integer(const std::string& key) const {
  std::lock_guard lock(mutex_);
  Json all = ReadAll(file_);
  auto it = all.find(key);
  if (it == all.end() || !it->is_number_integer()) return 0;
  return it->get<int64_t>();
}

template <typename Encode>
bool KeyValueStore::Write(const std::string& key, Encode encode) {
  std::lock_guard lock(mutex_);
  if (!MakeDirs(file_.parent_path(), kFolderMode)) return false;
  FileLock file_lock(file_);
  if (!file_lock.held()) return false;
  RemoveLeftoverTemporaries(file_);
  std::optional<Json> all = ContentsToExtend(file_);
  if (!all) return false;
  (*all)[key] = encode();
  // Invalid UTF-8 in a text is replaced rather than failing the whole write.
  std::string text = all->dump(2, ' ', false, Json::error_handler_t::replace);
  return ReplaceFileAtomically(file_, text + "\n", kFileMode, kFolderMode);
}

bool KeyValueStore::SetDictionary(const std::string& key, const KVDictionary& value) {
  return Write(key, [&] {
    Json json = Json::object();
    for (const auto& [name, field] : value) json[name] = EncodeField(field);
    return json;
  });
}

bool KeyValueStore::SetText(const std::string& key, const std::string& value) {
  return Write(key, [&] { return Json(value); });
}

bool KeyValueStore::SetInteger(const std::string& key, int64_t value) {
  return Write(key, [&] { return Json(value); });
}

}  // namespace zentutv
