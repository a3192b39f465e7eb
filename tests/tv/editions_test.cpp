// The edition table and the pure helpers that read component names and settings.

#include "tv/editions.h"

#include <gtest/gtest.h>

namespace zentutv {
namespace {

using Components = std::set<std::string>;

// Walks every row through all four lookups. Only code 2 changes the package and the guard, only 0
// to 3 have a title, and only 0 and 2 have a home component. The rows for 4 and -1 pin the
// fallback on both sides of the table.
TEST(Editions, TableAndThePackageAndGuardRule) {
  struct Row {
    ZentuTVEdition code;
    std::string_view title, package, guard;
    std::optional<std::string_view> home;
  };
  // Expected strings are spelled out instead of reusing the constants, so a change in what the
  // lookups return cannot change the expectation along with it.
  const Row rows[] = {
      {0, "标准版", "app.zentutv.launcher",
       "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService",
       "app.zentutv.launcher/app.vintrel.tv.MainActivity"},
      {1, "守护版", "app.zentutv.launcher",
       "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService", std::nullopt},
      {2, "轻量版", "app.zentutv.launcher.lite",
       "app.zentutv.launcher.lite/app.vintrel.tv.lite.LiteHomeGuard",
       "app.zentutv.launcher.lite/app.vintrel.tv.lite.HomeActivity"},
      {3, "ZentuTV（标准版或守护版）", "app.zentutv.launcher",
       "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService", std::nullopt},
      // Codes outside the table follow the rule: only 2 is lite.
      {4, "", "app.zentutv.launcher", "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService",
       std::nullopt},
      {-1, "", "app.zentutv.launcher", "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService",
       std::nullopt},
  };
  for (const Row& row : rows) {
    // Several rows share the same package and guard text, so a failure is only traceable with the
    // code attached.
    SCOPED_TRACE(row.code);
    EXPECT_EQ(EditionTitle(row.code), row.title);
    EXPECT_EQ(EditionPackage(row.code), row.package);
    EXPECT_EQ(EditionGuardService(row.code), row.guard);
    EXPECT_EQ(EditionHomeComponent(row.code), row.home);
  }
  // The view makes this a comparison of text; two plain C strings would be compared by address.
  EXPECT_EQ(std::string_view(kGuardListener),
            "app.zentutv.launcher/app.vintrel.tv.guard.RevivalListener");
  // A constant stored in the short form, such as "a.b/.C", would come back as "a.b/a.b.C" and so
  // never equal an entry in a set of normalised names.
  for (const char* full : {kGuardListener, kStandardHomeComponent, kLiteHomeComponent,
                           kStandardGuardService, kLiteGuardService}) {
    EXPECT_EQ(ExactComponent(full), full) << "stored in the full form sets compare against";
  }
}

// Outer whitespace is trimmed first, then a class that starts with a dot gets the package put in
// front: "  a.b/.Main\r\n" becomes "a.b/a.b.Main". A class without the leading dot stays as
// written. Whatever does not fit the pattern as a whole gives nullopt, never a partial match.
TEST(Editions, ExactComponentNormalisesOneLine) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"a.b/.Main", "a.b/a.b.Main"},
      {"a.b/c.d.Main", "a.b/c.d.Main"},
      {"app.zentutv.launcher.lite/.x.Y", "app.zentutv.launcher.lite/app.zentutv.launcher.lite.x.Y"},
      {"  a.b/.Main\r\n", "a.b/a.b.Main"},
      {"\n\ta.b/c.D$Inner \t", "a.b/c.D$Inner"},
      {"a_1.b/C_2", "a_1.b/C_2"},
      {"", std::nullopt},
      {"   \n", std::nullopt},
      {"a.b", std::nullopt},                // no class
      {"a.b/", std::nullopt},               // empty class
      {"/a.Main", std::nullopt},            // empty package
      {"1a.b/.Main", std::nullopt},         // package starts with a digit
      {"a.b/1Main", std::nullopt},          // class starts with a digit
      {"a.b/$Main", std::nullopt},          // class starts with "$"
      {"a$b/.Main", std::nullopt},          // "$" only in the class
      {"a.b/.Main c", std::nullopt},        // blank inside
      {"a.b/.Main\nc.d/.E", std::nullopt},  // two lines are no one component
      {"a.b/c/d", std::nullopt},            // two slashes
      {"a-b/.Main", std::nullopt},          // hyphen
      {"No activity found", std::nullopt},  // Android's answer for nothing
      {"priority=0 preferredOrder=0", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    // The quotes make leading and trailing blanks visible in a failure.
    EXPECT_EQ(ExactComponent(text), expected) << "'" << text << "'";
  }
}

// Each line is normalised on its own, and lines that are no component are dropped without spoiling
// the rest.
TEST(Editions, ComponentsInOutputKeepsOnlyComponentLines) {
  // Five lines go in and two entries come out: the priority line and the blank one are dropped,
  // and the short and full spellings of the launcher merge in the set.
  EXPECT_EQ(
      ComponentsInOutput("priority=0 preferredOrder=0 match=0x108000\n"
                         "com.google.android.tvlauncher/.MainActivity\r\n"
                         "  app.zentutv.launcher/app.vintrel.tv.MainActivity  \n"
                         "\n"
                         "com.google.android.tvlauncher/com.google.android.tvlauncher."
                         "MainActivity"),
      (Components{"app.zentutv.launcher/app.vintrel.tv.MainActivity",
                  "com.google.android.tvlauncher/com.google.android.tvlauncher.MainActivity"}))
      << "short and full forms of one component are one entry";
  // Output without components gives an empty set, not an error, so callers cannot tell "nothing
  // printed" from "nothing found".
  EXPECT_EQ(ComponentsInOutput(""), Components{});
  EXPECT_EQ(ComponentsInOutput("No activity found"), Components{});
  EXPECT_EQ(ComponentsInOutput("a.b/.C"), Components{"a.b/a.b.C"}) << "no final line break";
}

// The result starts with a blank so that it can be appended straight to a command; an empty result
// leaves that command unchanged. 16 and 17 are the two sides of the limit.
TEST(Editions, UserOptionStartsAtApi17) {
  EXPECT_EQ(UserOption(0, 16), "");
  EXPECT_EQ(UserOption(10, 16), "") << "no users below 17, whatever the id";
  EXPECT_EQ(UserOption(0, 17), " --user 0");
  EXPECT_EQ(UserOption(10, 34), " --user 10");
}

// A missing or unreadable value gives nullopt, while a readable one that lists nothing gives an
// empty set. Unlike ComponentsInOutput, one bad entry voids the whole list. Empty pieces between
// colons are skipped, so "a.b/.C::d.e/f.G" yields two entries, and two spellings of one service
// yield one.
TEST(Editions, GuardServicesOfASetting) {
  const std::pair<std::optional<std::string>, std::optional<Components>> cases[] = {
      {std::nullopt, std::nullopt},
      {"", Components{}},
      {"null", Components{}},
      {":", Components{}},
      {"a.b/.C::d.e/f.G", Components{"a.b/a.b.C", "d.e/f.G"}},
      {"a.b/.C:garbage", std::nullopt},
      {"garbage", std::nullopt},
      {"null:a.b/.C", std::nullopt},  // "null" is only the whole value
      {"a.b/.C:a.b/a.b.C", Components{"a.b/a.b.C"}},
      {"app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService:",
       Components{"app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService"}},
  };
  for (const auto& [value, expected] : cases) {
    // The placeholder keeps a missing value apart from an empty one in the failure text.
    EXPECT_EQ(GuardServices(value), expected) << "'" << value.value_or("<none>") << "'";
  }
}

}  // namespace
}  // namespace zentutv
