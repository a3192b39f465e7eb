#pragma once

// Type-checked reads of JSON object members that never throw. A member that is absent leaves
// the output untouched; a member of the wrong type is an error naming the key.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tvsim {

using Json = nlohmann::json;

class JsonFields {
 public:
  // `object` must outlive this reader. A non-object is reported as an error at once.
  JsonFields(const Json& object, std::string where);

  void String(const char* key, std::string* out);
  void Int(const char* key, int64_t* out);
  void Int(const char* key, int* out);
  void Bool(const char* key, bool* out);
  void StringList(const char* key, std::vector<std::string>* out);
  void IntList(const char* key, std::vector<int>* out);
  void StringMap(const char* key, std::map<std::string, std::string>* out);
  // Present members that are null set `*present` false; otherwise the list is read.
  void NullableStringList(const char* key, bool* present, std::vector<std::string>* out);
  // The member itself, when it is an object; null otherwise.
  const Json* Object(const char* key);
  const Json* Array(const char* key);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void Fail(const std::string& what);

 private:
  const Json* Member(const char* key);

  const Json& object_;
  std::string where_;
  std::string error_;
};

// JSON text for humans and files: two-space indent, invalid UTF-8 replaced rather than thrown.
std::string JsonText(const Json& value);

}  // namespace tvsim
