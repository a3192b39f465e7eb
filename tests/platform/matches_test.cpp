#include "platform/matches.h"

#include <gtest/gtest.h>

namespace zentutv {
namespace {

// The name also becomes part of the gtest name, so it must be unique and hold only letters, digits
// and underscores.
struct MatchCase {
  const char* name;
  std::optional<std::string> text;
  const char* pattern;
  bool expected;
};

// gtest finds this through argument-dependent lookup, so it must stay in the namespace of
// MatchCase; otherwise a failure would show the row as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* out) {
  *out << c.name;
}

class MatchesTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchesTable, FollowsIcuSemantics) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(Matches(c.text, c.pattern), c.expected)
      << c.text.value_or("<none>") << " ~ " << c.pattern;
}

// A pattern may match just a part of the text, so checking the whole text needs both \A and \z.
// The text "12\n" is refused because \z does not look past a final line break, as a plain $ would.
INSTANTIATE_TEST_SUITE_P(
    Features, MatchesTable,
    ::testing::Values(
        MatchCase{"absent_text_never_matches", std::nullopt, "", false},
        MatchCase{"empty_pattern_matches_empty_text", "", "", true},
        MatchCase{"search_finds_match_anywhere", "abc 123 def", "[0-9]+", true},
        MatchCase{"A_anchors_at_text_start", "x\n12", "\\A[0-9]+", false},
        MatchCase{"z_anchors_at_very_end", "12\n", "\\A[0-9]+\\z", false},
        MatchCase{"z_whole_text", "12345", "\\A[0-9]{1,5}\\z", true},
        MatchCase{"dollar_without_m_only_at_end", "a1\nb", "[0-9]$", false},
        MatchCase{"dollar_with_m_at_line_break", "a1\nb", "(?m)[0-9]$", true},
        MatchCase{"caret_without_m_only_at_start", "x\nSuccess", "^Success", false},
        MatchCase{"caret_with_m_at_line_start", "x\nSuccess", "(?m)^Success", true},
        MatchCase{"dot_does_not_cross_line_without_s", "a\nb", "a.b", false},
        MatchCase{"dot_crosses_line_with_s", "a\nb", "(?s)a.b", true},
        MatchCase{"ms_together", "head\nmid\nend", "(?ms)^mid.*end$", true},
        MatchCase{"i_ignores_case", "No Activities found", "(?i)no activit", true},
        MatchCase{"case_matters_without_i", "No Activities found", "no activit", false},
        MatchCase{"word_boundary_matches_whole_word", "grant allow now", "\\ballow\\b", true},
        MatchCase{"word_boundary_refuses_part_of_word", "disallowed", "\\ballow\\b", false},
        MatchCase{"lookahead_positive", "mode: allow;", "allow(?=;)", true},
        MatchCase{"lookahead_negative", "mode: allow;", "allow(?!;)", false},
        MatchCase{"invalid_pattern_never_matches", "abc", "(", false},
        MatchCase{"non_ascii_text", "电视 Success", "\\bSuccess\\z", true}),
    [](const auto& info) { return info.param.name; });

TEST(MatchedGroups, EveryMatchInOrder) {
  const char* versions = "(?m)^[\\t ]*versionCode=([0-9]{1,10})\\b";
  EXPECT_EQ(MatchedGroups("  versionCode=348 minSdk=21\n  versionCode=12 x", versions),
            (std::vector<std::string>{"348", "12"}))
      << "an updated system app lists two";
  EXPECT_EQ(MatchedGroups("  versionCode=348\nxversionCode=9", versions),
            std::vector<std::string>{"348"})
      << "only at line starts under (?m)";
  // Backtracking to fewer digits does not help, as the next character is still a digit, and ^
  // keeps a match from starting further right.
  EXPECT_EQ(MatchedGroups("versionCode=12345678901", versions), std::vector<std::string>{})
      << "\\b refuses an 11th digit";
  // The two leading characters take six UTF-8 bytes but two UTF-16 units, so offsets used in the
  // wrong encoding would cut out the wrong text.
  EXPECT_EQ(MatchedGroups("电视 a=1 a=22", "a=([0-9]+)"), (std::vector<std::string>{"1", "22"}));
  EXPECT_EQ(MatchedGroups("ab", "a(x)?b"), std::vector<std::string>{""})
      << "a group that took no part is empty";
  EXPECT_TRUE(MatchedGroups(std::nullopt, "(a)").empty());
  EXPECT_TRUE(MatchedGroups("abc", "abc").empty()) << "no group to report";
  EXPECT_TRUE(MatchedGroups("abc", "(").empty()) << "an invalid pattern";
}

TEST(FirstMatch, TheWholeFirstMatchOnly) {
  EXPECT_EQ(FirstMatch("x 电视=1 b=22", "[^ ]+=[0-9]+"), "电视=1") << "whole match, not a group";
  EXPECT_EQ(FirstMatch("User 0:\n a\nUser 10:\n b", "(?ms)^User 0:.*?(?=^User [0-9]+:|\\z)"),
            "User 0:\n a\n")
      << "a look-ahead is not part of the match";
  EXPECT_EQ(FirstMatch("ab", "x?"), "") << "an empty match is a match";
  EXPECT_EQ(FirstMatch("abc", "z"), std::nullopt);
  EXPECT_EQ(FirstMatch(std::nullopt, "a"), std::nullopt);
  EXPECT_EQ(FirstMatch("abc", "("), std::nullopt) << "an invalid pattern";
}

}  // namespace
}  // namespace zentutv
