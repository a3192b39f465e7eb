#include "tools/tvsim/android/tv_path.h"

#include <deque>
#include <system_error>
#include <vector>

namespace tvsim {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;  // the kernel's limit on links in one lookup

void PushFront(std::deque<std::string>* pending, const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) parts.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  pending->insert(pending->begin(), parts.begin(), parts.end());
}

fs::path Join(const fs::path& root, const std::vector<std::string>& parts) {
  fs::path path = root;
  for (const std::string& part : parts) path /= part;
  return path;
}

}  // namespace

std::optional<fs::path> ResolveInRoot(const fs::path& root, const std::string& tv_path) {
  if (tv_path.empty() || tv_path[0] != '/') return {};
  std::deque<std::string> pending;
  PushFront(&pending, tv_path);
  std::vector<std::string> resolved;
  int links = 0;
  while (!pending.empty()) {
    const std::string part = pending.front();
    pending.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      if (!resolved.empty()) resolved.pop_back();
      continue;
    }
    resolved.push_back(part);
    std::error_code failure;
    const fs::path host = Join(root, resolved);
    if (!fs::is_symlink(fs::symlink_status(host, failure))) continue;
    const fs::path target = fs::read_symlink(host, failure);
    if (failure || ++links > kMaxLinks) return {};
    resolved.pop_back();
    if (target.is_absolute()) resolved.clear();
    PushFront(&pending, target.string());
  }
  return Join(root, resolved);
}

}  // namespace tvsim
