#include "install/install_failure.h"

#include <optional>
#include <string>

#include "platform/matches.h"

namespace zentutv {
namespace {

struct FailureRule {
  const char* pattern;
  const char* message;
};

// Checked in order; the first that matches anywhere decides.
constexpr FailureRule kRules[] = {
    {"(?i)INSUFFICIENT_STORAGE", "电视存储空间不足，请先清理空间后重试。"},
    {"(?i)VERIFICATION_FAILURE|BLOCKED|USER_RESTRICTED|INSTALL_FAILED_ABORTED",
     "电视系统拒绝或取消了本次安装，请查看电视屏幕上的提示。"},
    {"(?i)UPDATE_INCOMPATIBLE|INCONSISTENT_CERTIFICATES",
     "电视上已有同包名但签名不同的应用，系统拒绝覆盖。"},
    {"(?i)VERSION_DOWNGRADE", "电视上的版本更新，已保留当前版本。"},
    {"(?i)NO_MATCHING_ABIS|OLDER_SDK", "这台电视的 Android 版本或处理器架构与安装包不兼容。"},
};
constexpr char kOtherFailure[] =
    "电视拒绝安装，请查看电视界面上的原因，并确认系统允许通过调试安装应用。";

}  // namespace

std::string_view InstallFailure(std::string_view output) {
  const std::optional<std::string> text{std::string(output)};
  for (const FailureRule& rule : kRules) {
    if (Matches(text, rule.pattern)) return rule.message;
  }
  return kOtherFailure;
}

}  // namespace zentutv
