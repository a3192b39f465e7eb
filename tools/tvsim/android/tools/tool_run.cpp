#include "tools/tvsim/android/tools/tool_run.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>

#include "tools/tvsim/android/component.h"

namespace tvsim {
namespace {

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

void ToolRun::Out(std::string_view text) {
  WriteAll(1, text);
}
void ToolRun::Err(std::string_view text) {
  WriteAll(2, text);
}

std::optional<std::string> ArgReader::Next() {
  if (done()) return {};
  return args_[next_++];
}

std::optional<std::string> ArgReader::Peek() const {
  if (done()) return {};
  return args_[next_];
}

bool ArgReader::AtOption() const {
  return !done() && args_[next_].size() > 1 && args_[next_][0] == '-';
}

std::optional<int> ParseUserValue(const std::string& text, const Model& model, bool allow_all) {
  if (text == "current" || text == "cur") return model.current_user;
  if (text == "all") return allow_all ? std::optional<int>(kAllUsers) : std::nullopt;
  int user = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), user);
  if (ec != std::errc() || end != text.data() + text.size() || user < 0) return {};
  return user;
}

std::vector<std::string> ComponentList(const std::string& value) {
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= value.size()) {
    const size_t colon = value.find(':', start);
    const size_t end = colon == std::string::npos ? value.size() : colon;
    if (auto component = FullComponent(std::string_view(value).substr(start, end - start))) {
      components.push_back(*component);
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return components;
}

std::string JoinComponents(const std::vector<std::string>& components) {
  std::string joined;
  for (const std::string& component : components) joined += (joined.empty() ? "" : ":") + component;
  return joined;
}

std::string HashId(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  char buffer[16];
  snprintf(buffer, sizeof buffer, "%x", hash & 0x0FFFFFFFu);
  return buffer;
}

}  // namespace tvsim
