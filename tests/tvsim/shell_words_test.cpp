#include "tools/tvsim/adbd/shell_words.h"

#include <gtest/gtest.h>

namespace tvsim {
namespace {

using Words = std::vector<std::string>;

TEST(ShellWords, PlainLinesSplitAsAShellWould) {
  const std::pair<std::string, Words> cases[] = {
      {"cmd package 'install' -S 800", {"cmd", "package", "install", "-S", "800"}},
      {"  a\tb  ", {"a", "b"}},
      {"a'b c'd", {"ab cd"}},    // quotes join a word, blanks inside stay
      {"'it'\\''s'", {"it's"}},  // the form hosts quote a quote in
      {"''", {""}},              // an empty word is still a word
      {"a\\ b", {"a b"}},
      {"", {}},
  };
  for (const auto& [line, words] : cases) EXPECT_EQ(SplitShellWords(line), words) << line;
}

TEST(ShellWords, LinesAShellWouldDoMoreWithAreNoWordList) {
  for (const char* line : {"echo $HOME", "a;b", "a|b", "a > f", "\"x\"", "ls *", "'open",
                           "trailing\\", "$(id)", "`id`"}) {
    EXPECT_EQ(SplitShellWords(line), std::nullopt) << line;
  }
}

TEST(ShellWords, QuotedWordsSplitBackToThemselves) {
  for (const char* word : {"plain", "it's", "a b", "$x;y", "", "'"}) {
    EXPECT_EQ(SplitShellWords(QuoteShellWord(word) + " next"), (Words{word, "next"})) << word;
  }
}

}  // namespace
}  // namespace tvsim
