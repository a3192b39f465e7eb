#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zentutv {

// What the TV address and pairing form decides, apart from its widgets: the look of each mode
// and what a submission leads to. Pure functions, called on the main thread.

inline constexpr std::string_view kAddressTitle = "电视地址";
inline constexpr std::string_view kAddressIntroTitle = "连接这台电视";
inline constexpr std::string_view kAddressIntroBody =
    "在电视的开发者选项中打开网络调试，按电视显示的方式连接。";
inline constexpr std::string_view kAddressModeDirect = "地址直连";
inline constexpr std::string_view kAddressModePairing = "六位码配对";
inline constexpr std::string_view kAddressHostHeading = "电视 IP 地址";
inline constexpr std::string_view kAddressHostPlaceholder = "例如 192.168.1.21";
inline constexpr std::string_view kAddressHostName = "电视 IP 地址";
inline constexpr std::string_view kAddressPairNote =
    "在电视的「无线调试」首页选「使用配对码配对设备」，把弹窗给出的端口和六位码填在这里。";
inline constexpr std::string_view kAddressPairPortHeading = "配对端口";
inline constexpr std::string_view kAddressPairPortPlaceholder = "配对弹窗显示的端口";
inline constexpr std::string_view kAddressPairPortName = "配对端口";
inline constexpr std::string_view kAddressCodeHeading = "六位配对码";
inline constexpr std::string_view kAddressCodePlaceholder = "六位数字";
inline constexpr std::string_view kAddressCodeName = "无线调试配对码";
inline constexpr std::string_view kAddressPortHeading = "连接端口";
inline constexpr std::string_view kAddressPortName = "连接端口";
inline constexpr std::string_view kAddressPortPlaceholderDirect = "传统 ADB 常用 5555";
inline constexpr std::string_view kAddressPortPlaceholderWireless = "无线调试首页的连接端口";
inline constexpr std::string_view kAddressConnect = "连接这台电视";
inline constexpr std::string_view kAddressStartPairing = "开始无线配对";
inline constexpr std::string_view kAddressDone = "完成";

inline constexpr std::string_view kAddressStatusDirect =
    "输入电视显示的 IP 和连接端口。可以直接粘贴完整的 IP:端口。";
inline constexpr std::string_view kAddressStatusPaired =
    "配对成功。填入无线调试首页的连接端口，再连接电视。";
inline constexpr std::string_view kAddressStatusPairing =
    "配对端口和连接端口是两个地址。配对成功后，可填写首页的连接端口。";

inline constexpr std::string_view kAddressHostError = "请输入电视的局域网 IPv4 地址。";
inline constexpr std::string_view kAddressPairError = "请核对配对弹窗里的端口和六位配对码。";
inline constexpr std::string_view kAddressPortError = "请输入电视首页显示的连接端口（1–65535）。";

enum class AddressMode { kDirect = 0, kPairing = 1 };

// `text` without white space and line breaks (any Unicode White_Space, the ideographic space
// included) at both ends. The view form copies nothing, for the pairing code.
std::string Trimmed(std::string_view text);
std::string_view TrimmedView(std::string_view text);

// How the form looks in a mode: button title, pairing block, guidance and port placeholder.
struct AddressModeLook {
  std::string button;
  bool pair_block_visible = false;
  std::string status;
  std::string port_placeholder;
  bool operator==(const AddressModeLook&) const = default;
};
// `address` is the address field's text as typed; `paired_host` the host paired on this form.
AddressModeLook UpdateModeFor(AddressMode mode, std::string_view address,
                              const std::optional<std::string>& paired_host);

// The field texts as typed, read when the main button is pressed.
struct AddressFields {
  AddressMode mode = AddressMode::kDirect;
  std::string_view address;
  std::string_view port;
  std::string_view pair_port;
  std::string_view code;
  std::optional<std::string> paired_host;
};

// What a press of the main button leads to: an error to show and announce, a pairing to start
// (the code is taken from the field by the caller, not copied here), or a TV to open.
struct AddressError {
  std::string text;
  bool operator==(const AddressError&) const = default;
};
struct StartPairing {
  std::string host;
  int64_t pair_port = 0;
  bool operator==(const StartPairing&) const = default;
};
struct ConnectTo {
  std::string host;
  int64_t port = 0;
  bool operator==(const ConnectTo&) const = default;
};
using AddressStep = std::variant<AddressError, StartPairing, ConnectTo>;
AddressStep SubmitAddress(const AddressFields& fields);

}  // namespace zentutv
