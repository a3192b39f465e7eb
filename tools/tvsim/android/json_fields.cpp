#include "tools/tvsim/android/json_fields.h"

namespace tvsim {

JsonFields::JsonFields(const Json& object, std::string where)
    : object_(object), where_(std::move(where)) {
  if (!object_.is_object()) Fail("is not an object");
}

void JsonFields::Fail(const std::string& what) {
  if (error_.empty()) error_ = where_ + ": " + what;
}

const Json* JsonFields::Member(const char* key) {
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

void JsonFields::String(const char* key, std::string* out) {
  const Json* value = Member(key);
  if (value == nullptr) return;
  if (!value->is_string()) return Fail(std::string(key) + " must be a string");
  *out = value->get_ref<const std::string&>();
}

void JsonFields::Int(const char* key, int64_t* out) {
  const Json* value = Member(key);
  if (value == nullptr) return;
  if (!value->is_number_integer()) return Fail(std::string(key) + " must be an integer");
  *out = value->get<int64_t>();
}

void JsonFields::Int(const char* key, int* out) {
  int64_t wide = *out;
  Int(key, &wide);
  if (wide < INT32_MIN || wide > INT32_MAX) return Fail(std::string(key) + " is out of range");
  *out = static_cast<int>(wide);
}

void JsonFields::Bool(const char* key, bool* out) {
  const Json* value = Member(key);
  if (value == nullptr) return;
  if (!value->is_boolean()) return Fail(std::string(key) + " must be true or false");
  *out = value->get<bool>();
}

void JsonFields::StringList(const char* key, std::vector<std::string>* out) {
  const Json* value = Member(key);
  if (value == nullptr) return;
  if (!value->is_array()) return Fail(std::string(key) + " must be a list of strings");
  std::vector<std::string> items;
  for (const Json& item : *value) {
    if (!item.is_string()) return Fail(std::string(key) + " must be a list of strings");
    items.push_back(item.get_ref<const std::string&>());
  }
  *out = std::move(items);
}

void JsonFields::IntList(const char* key, std::vector<int>* out) {
  const Json* value = Member(key);
  if (value == nullptr) return;
  if (!value->is_array()) return Fail(std::string(key) + " must be a list of integers");
  std::vector<int> items;
  for (const Json& item : *value) {
    if (!item.is_number_integer()) return Fail(std::string(key) + " must be a list of integers");
    const int64_t number = item.get<int64_t>();
    if (number < INT32_MIN || number > INT32_MAX)
      return Fail(std::string(key) + " is out of range");
    items.push_back(static_cast<int>(number));
  }
  *out = std::move(items);
}

void JsonFields::StringMap(const char* key, std::map<std::string, std::string>* out) {
  const Json* value = Member(key);
  if (value == nullptr) return;
  if (!value->is_object()) return Fail(std::string(key) + " must map names to strings");
  std::map<std::string, std::string> items;
  for (auto it = value->begin(); it != value->end(); ++it) {
    if (!it->is_string()) return Fail(std::string(key) + " must map names to strings");
    items[it.key()] = it->get_ref<const std::string&>();
  }
  *out = std::move(items);
}

void JsonFields::NullableStringList(const char* key, bool* present, std::vector<std::string>* out) {
  const Json* value = Member(key);
  if (value == nullptr) return;
  if (value->is_null()) {
    *present = false;
    out->clear();
    return;
  }
  *present = true;
  StringList(key, out);
}

const Json* JsonFields::Object(const char* key) {
  const Json* value = Member(key);
  if (value == nullptr || value->is_null()) return nullptr;
  if (!value->is_object()) {
    Fail(std::string(key) + " must be an object");
    return nullptr;
  }
  return value;
}

const Json* JsonFields::Array(const char* key) {
  const Json* value = Member(key);
  if (value == nullptr || value->is_null()) return nullptr;
  if (!value->is_array()) {
    Fail(std::string(key) + " must be a list");
    return nullptr;
  }
  return value;
}

std::string JsonText(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace tvsim
