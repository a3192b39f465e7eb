#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace zentutv {

// `value` as one line of JSON that is safe on a terminal: besides the escapes JSON always
// needs, every hidden character (see IsHiddenCharacter) is written as \uXXXX, and bytes that
// are not UTF-8 become U+FFFD. Never throws for bad text. Any thread.
std::string TerminalSafeJSON(const nlohmann::json& value);

}  // namespace zentutv
