#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zentutv {

// The window's three tabs, in order: their --tab key, title and symbol. No Qt.
struct ShellTab {
  const char* key;
  const char* title;
  const char* symbol;
};

inline constexpr int kInstallTab = 0;
inline constexpr int kManageTab = 1;
inline constexpr int kHelpTab = 2;

inline constexpr std::array<ShellTab, 3> kShellTabs = {{
    {"install", "安装与调试", "tv"},
    {"manage", "管理 ZentuTV", "slider.horizontal.3"},
    {"help", "帮助", "questionmark.circle"},
}};

// The tab a --tab key names, or none.
inline std::optional<int> ShellTabNamed(std::string_view key) {
  for (size_t i = 0; i < kShellTabs.size(); ++i) {
    if (key == kShellTabs[i].key) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace zentutv
