#pragma once

// The texts an operation of the fault matrix may end with when it fails: its own failure
// texts and those of the connection under it. None of them claims a change of the TV's user
// or of what it has installed, which no row makes.

#include <map>
#include <set>
#include <string>

namespace zentutv::faults {

// A connection that never became an authorized link.
inline const std::set<std::string> kConnectionTexts = {
    "电视没有完成调试授权。请查看电视提示后重试。",
    "未收到电视的调试授权，请在电视上确认后重试。",
    "连不上电视。请检查 iPhone 的本地网络权限，并核对电视显示的连接地址和端口。",
};

// The desktop read every desktop operation starts with; the last one when the link broke
// after its first steps.
inline const std::set<std::string> kDesktopReadTexts = {
    "无法确认电视的 Android 版本。",
    "无法确认电视当前用户。请检查电视权限后重试。",
    "无法读取电视上安装的 ZentuTV。",
    "暂时无法读取电视状态。",
};

// A desktop action, guard step or settings page, and a restore or uninstall, whose link broke.
inline constexpr char kRequestUnfinished[] = "电视没有完成请求，请重试。";
inline constexpr char kOperationUnfinished[] = "电视没有完成操作，请重试。";

inline const std::set<std::string> kInstallTexts = {
    "电视未完成调试授权或安装。请查看电视上的提示后重试。",
    "无法读到电视的 Android 系统版本，已停止安装。",
    "电视没有报告处理器架构，无法确认安装包是否兼容。",
    "无法确认电视当前用户，已停止安装。",
    "无法确认电视上原有的 ZentuTV 版本，已停止安装。",
    "电视未完成接收 APK，请保持电视开机后重试。",
    "未收到电视的安装结果，请先在电视上确认安装情况。",
    "电视报告安装完成，但未能核实包的版本和文件。请回到设备页刷新后再试。",
    "电视拒绝安装，请查看电视界面上的原因，并确认系统允许通过调试安装应用。",
    "未能确认电视上的临时文件已删除。",  // after the install's own text
};

// The last line each operation may print with exit 1, by operation name.
inline std::set<std::string> FailureTexts(const std::string& operation) {
  static const std::map<std::string, std::set<std::string>> kOwn = {
      {"connect", {"无法读取电视的型号和 Android 版本。"}},
      {"state", kDesktopReadTexts},
      {"packages", kDesktopReadTexts},
      {"push",
       {"电视未完成接收 APK，请保持电视开机后重试。", "无法读取电视上文件的 SHA-256。",
        "未能确认电视上的临时文件已删除。",
        "电视上文件的 SHA-256 与本地文件不同，传输的内容有误。"}},
      {"install_apk", kInstallTexts},
      {"install_edition", kInstallTexts},
      {"install_then_guard", kInstallTexts},  // and the guard's, below
      {"home",
       {"暂时无法核实电视上的官方 ZentuTV。请在电视的默认应用设置中选择已确认的 ZentuTV。",
        kRequestUnfinished}},
      {"guard_enable", {kRequestUnfinished}},
      {"open_settings",
       {"请在电视系统设置的「无障碍」中找到 ZentuTV 桌面守护。", kRequestUnfinished}},
      {"restore",
       {"无法核实原来的电视和 ZentuTV 版别，请刷新后再试。",
        "无法核实当前电视用户的官方 ZentuTV 安装包。",
        "电视未确认原厂桌面，请在电视的默认应用设置中选回原厂桌面。", kOperationUnfinished}},
      {"uninstall",
       {"无法核实原来的电视和 ZentuTV 版别，请刷新后再试。",
        "暂未核实卸载结果，请回到电视应用列表或刷新助手查看。", kOperationUnfinished}},
  };
  std::set<std::string> texts = kConnectionTexts;
  const bool desktop =
      operation != "connect" && operation != "push" && operation.rfind("install", 0) != 0;
  if (desktop || operation == "install_then_guard") {
    texts.insert(kDesktopReadTexts.begin(), kDesktopReadTexts.end());
  }
  if (operation == "install_then_guard") {
    // The guard after the install: its own text, or its closing hint after the lines it got.
    texts.insert(kRequestUnfinished);
    texts.insert("需要电视确认的项目可返回「桌面守护」继续设置。");
  }
  if (auto it = kOwn.find(operation); it != kOwn.end())
    texts.insert(it->second.begin(), it->second.end());
  return texts;
}

}  // namespace zentutv::faults
