#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "platform/bytes.h"

namespace zentutv {

// A value inside a stored dictionary: bytes or an integer.
using KVField = std::variant<Bytes, int64_t>;
using KVDictionary = std::map<std::string, KVField>;

// Told when a store file that read but did not parse was moved aside (kept, never deleted)
// before a write replaced it. Called on the writing thread with that store locked, so it
// must not use the store; set once at start-up, before any store is used.
using KVMovedAsideNotice =
    std::function<void(const std::filesystem::path& file, const std::filesystem::path& kept)>;
void SetKVMovedAsideNotice(KVMovedAsideNotice notice);

// The small persistent key-value store: one JSON file, replaced atomically on every write.
// Safe from any thread (an in-process mutex) and across processes (an advisory file lock
// around each read-modify-write). Missing or malformed values read as none; the system never
// deletes a key. A write never replaces a file it cannot read (it fails instead); a file that
// reads but does not parse is moved aside and kept (see KVMovedAsideNotice) before the new
// file, holding only the key written, takes its place.
class KeyValueStore {
 public:
  explicit KeyValueStore(std::filesystem::path file);

  // The store at $XDG_CONFIG_HOME/zentutv/settings.json (default ~/.config/zentutv/).
  static KeyValueStore& User();

  // A field that does not decode is missing from the dictionary; the others remain.
  std::optional<KVDictionary> Dictionary(const std::string& key) const;
  std::optional<std::string> Text(const std::string& key) const;
  // 0 when absent or not an integer.
  int64_t Integer(const std::string& key) const;

  bool SetDictionary(const std::string& key, const KVDictionary& value);
  bool SetText(const std::string& key, const std::string& value);
  bool SetInteger(const std::string& key, int64_t value);

  const std::filesystem::path& file() const { return file_; }

 private:
  template <typename Encode>
  bool Write(const std::string& key, Encode encode);

  std::filesystem::path file_;
  mutable std::mutex mutex_;
};

}  // namespace zentutv
