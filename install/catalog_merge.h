#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/install_package.h"

namespace zentutv {

inline constexpr char kCatalogUnavailable[] =
    "暂时无法读取官网或 GitHub 的正式版本。可以重试，或选择手机里的 ZentuTV APK。";
inline constexpr char kCatalogInconsistent[] =
    "官网和 GitHub 的同版安装包信息不一致，请稍后重新检查。";

// The merged list, or the message when there is none.
struct MergedCatalog {
  std::optional<std::vector<ZentuTVInstallPackage>> packages;
  std::optional<std::string> message;
};

// Numeric comparison of dotted versions, group by group, a missing group counting as 0:
// negative when `a` is older, 0 when equal ("4.2" and "4.2.0"), positive when newer. Expects
// versions the catalog pattern admits (at most 8 digits per group). Pure.
int CompareReleaseVersions(std::string_view a, std::string_view b);

// Combines what the website and the mirror published. One list alone is used as it is; of two
// with different versions the newer one wins unchanged; two of the same version must agree
// record for record, and then the website's records gain the mirror's URLs. Pure; any thread.
MergedCatalog MergeInstallCatalogs(std::optional<std::vector<ZentuTVInstallPackage>> website,
                                   std::optional<std::vector<ZentuTVInstallPackage>> mirror);

}  // namespace zentutv
