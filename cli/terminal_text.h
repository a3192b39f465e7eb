#pragma once

#include <unicode/umachine.h>

#include <string>
#include <string_view>

namespace zentutv {

// Whether a code point would act on the terminal or hide how text reads instead of showing
// itself: control and format characters (ESC, BEL, line breaks, DEL, C1, bidirectional
// overrides and isolates, zero-width marks, BOM) and the line and paragraph separators.
bool IsHiddenCharacter(UChar32 c);

// Text that came from a TV, made safe to print: hidden characters are written as visible
// escapes (\n, \x1b, \u202e), bytes that are not UTF-8 as \xHH, and a backslash doubled so an
// escape cannot be faked; other text, Chinese included, is unchanged. Every TV-supplied text
// the command line prints goes through here. Any thread.
std::string ShowTVText(std::string_view text);

}  // namespace zentutv
