// What the restore and uninstall steps read out of the TV's answers: the resumed activity,
// the accessibility list without the own guard, and the proof of an uninstall.

#include <gtest/gtest.h>

#include "tv/stop_own_guard.h"
#include "tv/uninstall_proof.h"
#include "tv/verify_original_home.h"

namespace zentutv {
namespace {

constexpr char kStandardGuard[] = "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService";
constexpr char kLiteGuard[] = "app.zentutv.launcher.lite/app.vintrel.tv.lite.LiteHomeGuard";

TEST(ResumedComponent, FirstLineOfTheUserInEveryForm) {
  struct Row {
    const char* why;
    int64_t user;
    std::string output;
    std::optional<std::string> component;
  };
  const Row rows[] = {
      {"Android 10 and up", 0,
       "  topResumedActivity=ActivityRecord{5e1 u0 com.tv.home/.HomeActivity t12}\n",
       "com.tv.home/com.tv.home.HomeActivity"},
      {"older form with a colon", 0,
       "    mResumedActivity: ActivityRecord{77 u0 com.tv.home/com.tv.home.Main t3}\n",
       "com.tv.home/com.tv.home.Main"},
      {"display-wide line", 0, "\n  ResumedActivity: ActivityRecord{9 u0 com.tv.home/.Main t3}\n",
       "com.tv.home/com.tv.home.Main"},
      {"only the user's line counts", 10,
       "    mResumedActivity: ActivityRecord{1 u0 com.a/.Main t1}\n"
       "    mResumedActivity: ActivityRecord{2 u10 com.b/.Main t2}\n",
       "com.b/com.b.Main"},
      {"u1 is not u10", 1, "    mResumedActivity: ActivityRecord{2 u10 com.b/.Main t2}\n",
       std::nullopt},
      {"first match wins", 0,
       "  topResumedActivity=ActivityRecord{1 u0 com.first/.A t1}\n"
       "    mResumedActivity: ActivityRecord{2 u0 com.second/.B t2}\n",
       "com.first/com.first.A"},
      {"another key with the same ending", 0,
       "    mLastPausedActivity: ActivityRecord{1 u0 com.a/.Main t1}\n", std::nullopt},
      {"no component after the user", 0, "    mResumedActivity: null\n", std::nullopt},
      {"empty", 0, "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(ResumedComponent(row.output, row.user), row.component);
  }
}

TEST(ServicesWithout, DropsOnlyTheOwnGuardAndKeepsTheRestAsWritten) {
  struct Row {
    const char* why;
    std::string raw, own, kept;
  };
  const Row rows[] = {
      {"only the own guard", kStandardGuard, kStandardGuard, ""},
      {"other services keep their order",
       std::string("com.a/.A:") + kStandardGuard + ":com.b/com.b.B", kStandardGuard,
       "com.a/.A:com.b/com.b.B"},
      {"the own guard with blanks around it",
       "com.a/.A: app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService :x.y/.Z",
       kStandardGuard, "com.a/.A:x.y/.Z"},
      {"the standard restore keeps the lite guard", std::string(kLiteGuard) + ":" + kStandardGuard,
       kStandardGuard, kLiteGuard},
      {"the lite restore keeps the standard guard", std::string(kLiteGuard) + ":" + kStandardGuard,
       kLiteGuard, kStandardGuard},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(ServicesWithout(row.raw, row.own), row.kept);
  }
}

TEST(UninstallConfirmed, OnlySuccessAndACleanListWithoutThePackage) {
  struct Row {
    const char* why;
    std::optional<std::string> uninstall, list;
    const char* package;
    bool confirmed;
  };
  const Row rows[] = {
      {"gone", "Success", "package:com.other\npackage:com.more", "app.zentutv.launcher", true},
      {"empty list", "Success", "", "app.zentutv.launcher", true},
      {"lite line does not count for the standard package", "Success",
       "package:app.zentutv.launcher.lite", "app.zentutv.launcher", true},
      {"still listed", "Success", "package:app.zentutv.launcher", "app.zentutv.launcher", false},
      {"still listed among others", "Success",
       "package:com.a\npackage:app.zentutv.launcher\npackage:com.b", "app.zentutv.launcher", false},
      {"lite still listed", "Success", "package:app.zentutv.launcher.lite",
       "app.zentutv.launcher.lite", false},
      {"failure text", "Failure [DELETE_FAILED_INTERNAL_ERROR]", "", "app.zentutv.launcher", false},
      {"no uninstall answer", std::nullopt, "", "app.zentutv.launcher", false},
      {"unreadable list", "Success", std::nullopt, "app.zentutv.launcher", false},
      {"list with an error line", "Success", "Error: could not access the Package Manager",
       "app.zentutv.launcher", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(UninstallConfirmed(row.uninstall, row.list, row.package), row.confirmed);
  }
}

}  // namespace
}  // namespace zentutv
