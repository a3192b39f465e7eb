// The scanner's decisions: what appearing does for each permission state, how a permission
// answer and the camera set-up are taken, and which scanned text is delivered.

#include "settings_link/scanner_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentutv {
namespace {

using Kind = ScannerStep::Kind;
using Access = CameraAuthorization;

constexpr char kLink[] = "http://192.168.1.20:8790/abcd1234/";

TEST(ScannerAppear, FollowsCaptureStateThenPermission) {
  struct Case {
    const char* name;
    bool captured;
    bool has_capture;
    Access access;
    ScannerStep step;
  };
  const std::vector<Case> cases = {
      {"after a capture nothing restarts", true, true, Access::kAuthorized, {}},
      {"after a capture, even without a pipeline", true, false, Access::kNotDetermined, {}},
      {"shown again: the existing pipeline restarts",
       false,
       true,
       Access::kDenied,
       {Kind::kRestartCapture, ""}},
      {"authorized", false, false, Access::kAuthorized, {Kind::kBeginCapture, ""}},
      {"never decided: ask", false, false, Access::kNotDetermined, {Kind::kRequestAccess, ""}},
      {"denied",
       false,
       false,
       Access::kDenied,
       {Kind::kUnavailable, "相机权限未开启。请在「设置」中允许相机，或改用设置链接。"}},
      {"restricted",
       false,
       false,
       Access::kRestricted,
       {Kind::kUnavailable, "相机权限未开启。请在「设置」中允许相机，或改用设置链接。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScannerStepOnAppear(c.captured, c.has_capture, c.access), c.step);
  }
}

TEST(ScannerAccessAnswer, IsIgnoredOnceTheScannerStoppedListening) {
  EXPECT_EQ(ScannerStepOnAccessAnswer(true, true), (ScannerStep{Kind::kBeginCapture, ""}));
  EXPECT_EQ(ScannerStepOnAccessAnswer(false, true),
            (ScannerStep{Kind::kUnavailable, "请在「设置」中允许相机，或改用设置链接。"}))
      << "a refusal in the prompt has its own text, apart from the denied one";
  EXPECT_EQ(ScannerStepOnAccessAnswer(true, false), ScannerStep{})
      << "the user left while the prompt was open";
  EXPECT_EQ(ScannerStepOnAccessAnswer(false, false), ScannerStep{});
}

TEST(ScannerCameraSetup, NamesWhatIsMissing) {
  EXPECT_EQ(ScannerStepOnCameraSetup(true, true), ScannerStep{});
  EXPECT_EQ(ScannerStepOnCameraSetup(false, true),
            (ScannerStep{Kind::kUnavailable, "当前设备无法扫描，请改用设置链接。"}));
  EXPECT_EQ(ScannerStepOnCameraSetup(false, false),
            (ScannerStep{Kind::kUnavailable, "当前设备无法扫描，请改用设置链接。"}))
      << "no input at all is the first thing to say";
  EXPECT_EQ(ScannerStepOnCameraSetup(true, false),
            (ScannerStep{Kind::kUnavailable, "当前相机无法识别二维码，请改用设置链接。"}));
}

TEST(ScannedTexts, DeliversTheFirstValidLinkAndHintsAtWrongCodesBeforeIt) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    bool listening;
    ScanOutcome outcome;
  };
  const std::vector<Case> cases = {
      {"nothing seen", {}, true, {}},
      {"a valid link, normalized", {"http://192.168.1.20:8790/abcd1234"}, true, {kLink, false}},
      {"another web address", {"https://example.com/"}, true, {std::nullopt, true}},
      {"an empty code", {""}, true, {std::nullopt, true}},
      {"invalid, then valid: both in one call",
       {"https://example.com/", kLink},
       true,
       {kLink, true}},
      {"valid first: what follows is not looked at",
       {kLink, "https://example.com/"},
       true,
       {kLink, false}},
      {"the first of two valid links wins",
       {"http://10.0.0.7:8795/0123456789abcdef/", kLink},
       true,
       {"http://10.0.0.7:8795/0123456789abcdef/", false}},
      {"not listening: a valid link is ignored", {kLink}, false, {}},
      {"not listening: no hint either", {"https://example.com/"}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadScannedTexts(c.texts, c.listening), c.outcome);
  }
}

}  // namespace
}  // namespace zentutv
