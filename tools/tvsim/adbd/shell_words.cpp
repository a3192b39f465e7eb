#include "tools/tvsim/adbd/shell_words.h"

#include "platform/bytes.h"
#include "platform/cursor.h"

namespace tvsim {
namespace {

constexpr std::string_view kSpecial = "\"$`;&|<>()*?[]~#!{}";

bool IsBlank(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Appends the quoted text after an opening quote up to its closing quote; false if unclosed.
bool TakeQuoted(zentutv::ByteCursor& cursor, std::string* word) {
  uint8_t c = 0;
  while (cursor.ReadU8(&c)) {
    if (c == '\'') return true;
    word->push_back(static_cast<char>(c));
  }
  return false;
}

}  // namespace

std::optional<std::vector<std::string>> SplitShellWords(std::string_view line) {
  zentutv::ByteCursor cursor(zentutv::AsBytes(line));
  std::vector<std::string> words;
  std::optional<std::string> word;  // the word being read, none between words
  uint8_t c = 0;
  while (cursor.ReadU8(&c)) {
    if (IsBlank(c)) {
      if (word) words.push_back(std::move(*word));
      word.reset();
      continue;
    }
    if (!word) word.emplace();
    if (c == '\'') {
      if (!TakeQuoted(cursor, &*word)) return std::nullopt;
    } else if (c == '\\') {
      if (!cursor.ReadU8(&c)) return std::nullopt;
      word->push_back(static_cast<char>(c));
    } else if (kSpecial.find(static_cast<char>(c)) != std::string_view::npos) {
      return std::nullopt;
    } else {
      word->push_back(static_cast<char>(c));
    }
  }
  if (word) words.push_back(std::move(*word));
  return words;
}

std::string QuoteShellWord(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace tvsim
