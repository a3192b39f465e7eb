#pragma once

namespace zentutv {

// What an install reports, in the order its checks run.
inline constexpr char kInstallFallback[] = "电视未完成调试授权或安装。请查看电视上的提示后重试。";
inline constexpr char kInstallBadRequest[] =
    "请确认选择了 ZentuTV 版别并输入自家电视的有效调试地址。";
inline constexpr char kInstallBusy[] = "请等当前电视操作完成后再试。";
inline constexpr char kInstallReadingCatalogs[] = "正在读取官网和 GitHub 的正式版本…";
inline constexpr char kInstallConnecting[] = "正在连接电视并检查系统版本和处理器架构…";
inline constexpr char kInstallCannotConnect[] =
    "连不上电视。请检查 iPhone 的本地网络权限，并核对电视显示的连接地址和端口。";
inline constexpr char kInstallNoAPILevel[] = "无法读到电视的 Android 系统版本，已停止安装。";
inline constexpr char kInstallAPITooLow[] =
    "此安装包要求 Android API %ld 或更高，电视报告 API %ld。";
inline constexpr char kInstallNoTVABI[] = "电视没有报告处理器架构，无法确认安装包是否兼容。";
inline constexpr char kInstallNoCommonABI[] = "安装包和电视支持的处理器架构不匹配。";
inline constexpr char kInstallNoUser[] = "无法确认电视当前用户，已停止安装。";
inline constexpr char kInstallNoSnapshot[] = "无法确认电视上原有的 ZentuTV 版本，已停止安装。";
inline constexpr char kInstallIdentical[] = "电视已经安装同一份 ZentuTV 安装包。";
inline constexpr char kInstallNewerOnTV[] = "电视上的 ZentuTV 版本更新，已保留现有应用。";
inline constexpr char kInstallUnidentified[] =
    "无法核实电视上原安装包的官方版本和版别，请在电视的软件更新页升级。";
inline constexpr char kInstallSameBuild[] = "电视已安装相同构建号的 ZentuTV，已保留现有应用。";
inline constexpr char kInstallOtherEdition[] =
    "电视上已有另一 ZentuTV 版别。请重新选择并确认是否替换现有版别。";
inline constexpr char kInstallUnsafeSwap[] =
    "切换标准版与守护版前，请先恢复原厂桌面并关闭 ZentuTV 无障碍守护。";
inline constexpr char kInstallUploadFailed[] = "电视未完成接收 APK，请保持电视开机后重试。";
inline constexpr char kInstallTVChanged[] = "传输期间电视用户或已安装应用发生变化，请重新确认。";
inline constexpr char kInstallInstalling[] = "电视正在安装 ZentuTV。如系统要求，请使用遥控器确认。";
inline constexpr char kInstallNoResult[] = "未收到电视的安装结果，请先在电视上确认安装情况。";
inline constexpr char kInstallUnproven[] =
    "电视报告安装完成，但未能核实包的版本和文件。请回到设备页刷新后再试。";
inline constexpr char kInstallProven[] = "ZentuTV %@ 已安装到电视，已核实版本和文件。";

}  // namespace zentutv
