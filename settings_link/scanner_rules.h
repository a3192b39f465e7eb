#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentutv {

// What the QR scanner decides, apart from its widgets and camera. Pure functions; the scanner
// calls them on the main thread.

inline constexpr std::string_view kScannerTitle = "扫描电视二维码";
inline constexpr std::string_view kScannerHint =
    "在电视打开 ZentuTV 的「手机扫码」，把二维码放入取景框。";
inline constexpr std::string_view kScannerWrongCode =
    "请对准 ZentuTV 电视页面显示的手机设置二维码。";
inline constexpr std::string_view kScannerAccessRefused =
    "请在「设置」中允许相机，或改用设置链接。";
inline constexpr std::string_view kScannerAccessDenied =
    "相机权限未开启。请在「设置」中允许相机，或改用设置链接。";
inline constexpr std::string_view kScannerNoCamera = "当前设备无法扫描，请改用设置链接。";
inline constexpr std::string_view kScannerNoQRDetection =
    "当前相机无法识别二维码，请改用设置链接。";
inline constexpr std::string_view kScannerPlaceholder = "相机暂不可用";
inline constexpr std::string_view kScannerViewfinderName = "相机取景区域";
inline constexpr std::string_view kScannerUsePaste = "改用设置链接";

// The camera permission as the platform reports it.
enum class CameraAuthorization { kNotDetermined, kRestricted, kDenied, kAuthorized };

// What the scanner does when it has appeared, or when a permission answer arrives.
struct ScannerStep {
  enum class Kind {
    kNothing,
    kRestartCapture,  // the pipeline exists: start it again
    kBeginCapture,
    kRequestAccess,
    kUnavailable,  // show `text` in the hint (and the placeholder when there is no preview)
  };
  Kind kind = Kind::kNothing;
  std::string text;
  bool operator==(const ScannerStep&) const = default;
};

// On appearing: nothing after a capture, a restart when the pipeline exists, else by the
// camera permission. Permission is asked only while it has never been decided.
ScannerStep ScannerStepOnAppear(bool captured, bool has_capture, CameraAuthorization access);

// When the answer to a permission request arrives: ignored unless the scanner is still
// `listening` (in a window, the top of its stack, nothing captured).
ScannerStep ScannerStepOnAccessAnswer(bool granted, bool listening);

// After setting the camera up: unavailable without a usable input or without QR detection,
// else nothing (capture goes on).
ScannerStep ScannerStepOnCameraSetup(bool has_input, bool detects_qr);

// The outcome of one detection callback over the codes' texts, in order. The first text that
// holds a valid settings link is delivered and the rest are not looked at; an invalid text
// before it changes the hint. Nothing happens unless the scanner is `listening`.
struct ScanOutcome {
  std::optional<std::string> endpoint;  // normalized
  bool wrong_code_hint = false;
  bool operator==(const ScanOutcome&) const = default;
};
ScanOutcome ReadScannedTexts(const std::vector<std::string>& texts, bool listening);

}  // namespace zentutv
