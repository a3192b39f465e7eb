#pragma once

// The ZentuTV editions and how their packages and Android components are named, and the
// pure helpers that read component names out of what Android prints. Everything here is
// pure and safe from any thread.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace zentutv {

// An edition code; the install side and the guard use the same codes.
using ZentuTVEdition = int64_t;
inline constexpr ZentuTVEdition ZentuTVEditionStandard = 0;
inline constexpr ZentuTVEdition ZentuTVEditionGuard = 1;
inline constexpr ZentuTVEdition ZentuTVEditionLite = 2;
// Only in a desktop state: the standard package is installed, its digest matches no published
// release, and the system does not offer its activity as home.
inline constexpr ZentuTVEdition ZentuTVEditionStandardOrGuard = 3;

inline constexpr char kStandardPackage[] = "app.zentutv.launcher";
inline constexpr char kLitePackage[] = "app.zentutv.launcher.lite";
inline constexpr char kStandardHomeComponent[] = "app.zentutv.launcher/app.vintrel.tv.MainActivity";
inline constexpr char kLiteHomeComponent[] =
    "app.zentutv.launcher.lite/app.vintrel.tv.lite.HomeActivity";
inline constexpr char kStandardGuardService[] =
    "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService";
inline constexpr char kLiteGuardService[] =
    "app.zentutv.launcher.lite/app.vintrel.tv.lite.LiteHomeGuard";
// The guard's notification listener; only the standard package has one.
inline constexpr char kGuardListener[] =
    "app.zentutv.launcher/app.vintrel.tv.guard.RevivalListener";

// The title shown for `edition`: "标准版", "守护版", "轻量版" for 0 to 2, the mixed text for 3,
// empty for any other code.
std::string_view EditionTitle(ZentuTVEdition edition);
// The lite package for 2, the standard package for every other code (standard and guard
// share one package and differ only in the installed APK's digest).
std::string_view EditionPackage(ZentuTVEdition edition);
// The lite guard service for 2, the standard guard service for every other code.
std::string_view EditionGuardService(ZentuTVEdition edition);
// The activity the edition offers as home; none for the guard edition (never home), for 3 and
// for unknown codes.
std::optional<std::string_view> EditionHomeComponent(ZentuTVEdition edition);

// One line as Android prints a component, trimmed of blanks and line breaks, in full form
// ("a.b/.Main" becomes "a.b/a.b.Main"); none when the line is no component.
std::optional<std::string> ExactComponent(std::string_view text);
// The full form of every line of `text` that is a component.
std::set<std::string> ComponentsInOutput(std::string_view text);
// The option every per-user command puts right after its verb: empty below API 17 (no users
// there), else " --user N".
std::string UserOption(int64_t user, int64_t api);
// The components of a colon-separated secure setting: none for none or when any non-empty
// piece is no component; empty for "" and "null".
std::optional<std::set<std::string>> GuardServices(const std::optional<std::string>& value);

}  // namespace zentutv
