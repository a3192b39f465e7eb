// The words shown for what a failed "pm install" printed.

#include "install/install_failure.h"

#include <gtest/gtest.h>

namespace zentutv {
namespace {

constexpr char kStorage[] = "电视存储空间不足，请先清理空间后重试。";
constexpr char kRefused[] = "电视系统拒绝或取消了本次安装，请查看电视屏幕上的提示。";
constexpr char kSignature[] = "电视上已有同包名但签名不同的应用，系统拒绝覆盖。";
constexpr char kDowngrade[] = "电视上的版本更新，已保留当前版本。";
constexpr char kIncompatible[] = "这台电视的 Android 版本或处理器架构与安装包不兼容。";
constexpr char kOther[] = "电视拒绝安装，请查看电视界面上的原因，并确认系统允许通过调试安装应用。";

TEST(InstallFailure, FirstMatchingRuleDecides) {
  struct Case {
    const char* output;
    const char* message;
  } cases[] = {
      {"Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]", kStorage},
      // both named: storage comes first, wherever each stands
      {"Failure [INSTALL_FAILED_VERSION_DOWNGRADE] ... INSUFFICIENT_STORAGE", kStorage},
      {"Failure [INSTALL_FAILED_VERIFICATION_FAILURE]", kRefused},
      {"Failure [INSTALL_FAILED_USER_RESTRICTED: Install canceled by user]", kRefused},
      {"Failure [INSTALL_FAILED_ABORTED: User rejected permissions]", kRefused},
      {"Installation blocked by the device owner", kRefused},  // case-insensitive
      {"Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE: Package app.zentutv.launcher signatures do "
       "not match]",
       kSignature},
      {"Failure [INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES]", kSignature},
      // a signature clash outranks the downgrade it also reports
      {"INCONSISTENT_CERTIFICATES VERSION_DOWNGRADE", kSignature},
      {"Failure [INSTALL_FAILED_VERSION_DOWNGRADE]", kDowngrade},
      {"failure [install_failed_version_downgrade]", kDowngrade},
      {"Failure [INSTALL_FAILED_NO_MATCHING_ABIS: Failed to extract native libraries, res=-113]",
       kIncompatible},
      {"Failure [INSTALL_FAILED_OLDER_SDK: Requires newer sdk version #28 (current version is "
       "#22)]",
       kIncompatible},
      {"Failure [INSTALL_FAILED_INVALID_APK]", kOther},
      {"", kOther},
      {"INSUFFICIENT STORAGE", kOther},  // the underscore is part of the name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstallFailure(c.output), c.message) << c.output;
  }
}

}  // namespace
}  // namespace zentutv
