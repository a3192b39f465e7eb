#include "settings_link/scanner_rules.h"

#include "settings_link/settings_endpoint.h"

namespace zentutv {

using Kind = ScannerStep::Kind;

ScannerStep ScannerStepOnAppear(bool captured, bool has_capture, CameraAuthorization access) {
  if (captured) return {};
  if (has_capture) return {Kind::kRestartCapture, {}};
  switch (access) {
    case CameraAuthorization::kAuthorized:
      return {Kind::kBeginCapture, {}};
    case CameraAuthorization::kNotDetermined:
      return {Kind::kRequestAccess, {}};
    case CameraAuthorization::kRestricted:
    case CameraAuthorization::kDenied:
      break;
  }
  return {Kind::kUnavailable, std::string(kScannerAccessDenied)};
}

ScannerStep ScannerStepOnAccessAnswer(bool granted, bool listening) {
  if (!listening) return {};
  if (granted) return {Kind::kBeginCapture, {}};
  return {Kind::kUnavailable, std::string(kScannerAccessRefused)};
}

ScannerStep ScannerStepOnCameraSetup(bool has_input, bool detects_qr) {
  if (!has_input) return {Kind::kUnavailable, std::string(kScannerNoCamera)};
  if (!detects_qr) return {Kind::kUnavailable, std::string(kScannerNoQRDetection)};
  return {};
}

ScanOutcome ReadScannedTexts(const std::vector<std::string>& texts, bool listening) {
  ScanOutcome outcome;
  if (!listening) return outcome;
  for (const std::string& text : texts) {
    outcome.endpoint = ZentuTVParseEndpoint(text);
    if (outcome.endpoint) break;
    outcome.wrong_code_hint = true;
  }
  return outcome;
}

}  // namespace zentutv
