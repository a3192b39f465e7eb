#include "tools/tvsim/android/component.h"

namespace tvsim {
namespace {

bool IsPackageChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::optional<std::string> FullComponent(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == text.size()) return {};
  const std::string_view package = text.substr(0, slash);
  const std::string_view cls = text.substr(slash + 1);
  if (!IsLetter(package[0])) return {};
  for (char c : package) {
    if (!IsPackageChar(c)) return {};
  }
  if (!IsLetter(cls[0]) && cls[0] != '.') return {};
  for (char c : cls) {
    if (!IsPackageChar(c) && c != '$') return {};
  }
  std::string full(package);
  full += '/';
  if (cls[0] == '.') full += package;
  full += cls;
  return full;
}

std::string ShortComponent(const std::string& full) {
  const size_t slash = full.find('/');
  if (slash == std::string::npos) return full;
  const std::string_view package = std::string_view(full).substr(0, slash);
  const std::string_view cls = std::string_view(full).substr(slash + 1);
  if (cls.size() > package.size() + 1 && cls.substr(0, package.size()) == package &&
      cls[package.size()] == '.') {
    return full.substr(0, slash + 1) + std::string(cls.substr(package.size()));
  }
  return full;
}

std::string ComponentPackage(const std::string& component) {
  return component.substr(0, component.find('/'));
}

}  // namespace tvsim
