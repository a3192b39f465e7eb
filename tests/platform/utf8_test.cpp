/*
 * Runs IsWellFormedUTF8 over byte strings that sit on both sides of each limit: the lowest and
 * highest code points of a length, the surrogate gap, the end of Unicode, and sequences that are
 * cut off or broken.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace zentutv {
namespace {

TEST(IsWellFormedUTF8, AcceptsExactlyTheWellFormedSequences) {
  struct Case {
    // A std::string with an explicit length can carry a zero byte; from a plain literal, "a\0b"
    // would end after the first letter.
    std::string bytes;
    bool expected;
    const char* why;
  };
  // For example, E0 A0 80 is U+0800, the first to need three bytes, while E0 9F BF would be
  // U+07FF, which fits in two.
  const Case cases[] = {
      {"", true, "empty"},
      {std::string("a\0b", 3), true, "U+0000 is a character"},
      {"\xC2\x80", true, "lowest two-byte"},
      {"\xDF\xBF", true, "highest two-byte"},
      {"\xE0\xA0\x80", true, "lowest three-byte"},
      {"\xED\x9F\xBF", true, "just below the surrogates"},
      {"\xEE\x80\x80", true, "just above the surrogates"},
      {"\xF0\x90\x80\x80", true, "lowest four-byte"},
      {"\xF4\x8F\xBF\xBF", true, "U+10FFFF"},
      {"\xC0\x80", false, "overlong NUL"},
      {"\xC1\xBF", false, "overlong two-byte"},
      {"\xE0\x9F\xBF", false, "overlong three-byte"},
      {"\xED\xA0\x80", false, "high surrogate"},
      {"\xED\xBF\xBF", false, "low surrogate"},
      {"\xF0\x8F\xBF\xBF", false, "overlong four-byte"},
      {"\xF4\x90\x80\x80", false, "past U+10FFFF"},
      {"\xF5\x80\x80\x80", false, "lead past F4"},
      {"\x80", false, "lone continuation"},
      {"\xE5\xBA", false, "cut off at the end"},
      {"\xE5\x41\x93", false, "a non-continuation inside"},
      {"\xF0\x90\x80\x41", false, "last byte no continuation"},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWellFormedUTF8(AsBytes(c.bytes)), c.expected) << c.why;
}

}  // namespace
}  // namespace zentutv
