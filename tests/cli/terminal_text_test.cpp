// What the command line prints of text a TV supplied: escaped so it cannot act on the
// terminal or disguise itself, and unchanged when it is ordinary text.

#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/json_output.h"

namespace zentutv {
namespace {

struct Case {
  const char* name;
  std::string tv_text;
  std::string shown;
  bool utf8 = true;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"plain", "SimTV 55\"", "SimTV 55\""},
      {"Chinese", "小米电视 4A（客厅）", "小米电视 4A（客厅）"},
      {"emoji outside the hidden categories", "TV 😀", "TV 😀"},
      {"title-setting OSC ending in BEL", "\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
      {"erase-line CSI", "a\x1b[2Kb", "a\\x1b[2Kb"},
      {"line breaks and tab", "one\ntwo\r\tthree", "one\\ntwo\\r\\tthree"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
      {"C1 control NEL", "a\xc2\x85z", "a\\u0085z"},
      {"C1 CSI",
       "\xc2\x9b"
       "31m",
       "\\u009b31m"},
      {"right-to-left override",
       "abc\xe2\x80\xae"
       "fdp.exe",
       "abc\\u202efdp.exe"},
      {"directional isolates", "\xe2\x81\xa6x\xe2\x81\xa9", "\\u2066x\\u2069"},
      {"right-to-left mark", "\xe2\x80\x8f", "\\u200f"},
      {"byte order mark", "\xef\xbb\xbfTV", "\\ufeffTV"},
      {"line separator",
       "a\xe2\x80\xa8"
       "b",
       "a\\u2028b"},
      {"format character above the BMP (language tag)", "\xf3\xa0\x80\x81", "\\U000e0001"},
      {"backslash cannot fake an escape", "a\\x1b", "a\\\\x1b"},
      {"byte that starts nothing",
       "a\xff"
       "b",
       "a\\xffb", false},
      {"truncated sequence at the end", "电\xe8\xa7", "电\\xe8\\xa7", false},
      {"encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", false},
      {"overlong slash", "\xc0\xaf", "\\xc0\\xaf", false},
  };
  return cases;
}

// Nothing below U+0020, no DEL, no raw C1, format or separator character, and valid UTF-8.
void ExpectInert(const std::string& text) {
  for (unsigned char byte : text) {
    EXPECT_FALSE(byte < 0x20 || byte == 0x7f) << "raw byte " << int{byte} << " in " << text;
  }
  for (const char* raw : {"\xc2\x85", "\xc2\x9b", "\xe2\x80\xae", "\xe2\x81\xa6", "\xe2\x80\x8f",
                          "\xef\xbb\xbf", "\xe2\x80\xa8", "\xf3\xa0\x80\x81"}) {
    EXPECT_EQ(text.find(raw), std::string::npos) << text;
  }
}

TEST(ShowTVText, EscapesHiddenCharactersAndBadBytesAndKeepsTheRest) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string shown = ShowTVText(c.tv_text);
    EXPECT_EQ(shown, c.shown);
    ExpectInert(shown);
  }
}

// The JSON carries the TV's text itself (a parser gets it back exactly), yet the bytes on the
// terminal hold none of the hidden characters.
TEST(TerminalSafeJSON, RoundTripsTheTextWithHiddenCharactersEscaped) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const nlohmann::json object = {{"model", c.tv_text}, {"androidAPI", 34}, {"message", nullptr}};
    const std::string printed = TerminalSafeJSON(object);
    ExpectInert(printed);
    const nlohmann::json parsed = nlohmann::json::parse(printed, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << printed;
    if (c.utf8) {
      EXPECT_EQ(parsed, object);
    } else {
      EXPECT_NE(parsed["model"].get<std::string>().find("\xef\xbf\xbd"), std::string::npos)
          << "bytes that are not UTF-8 become U+FFFD";
    }
  }
}

TEST(TerminalSafeJSON, LeavesChineseReadable) {
  const nlohmann::json object = {{"message", "无法读取电视的型号和 Android 版本。"}};
  EXPECT_EQ(TerminalSafeJSON(object), R"({"message":"无法读取电视的型号和 Android 版本。"})");
}

}  // namespace
}  // namespace zentutv
