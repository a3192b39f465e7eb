#pragma once

#include <string>

namespace zentutv {

// The colour role a rules type chooses for a text; the screen maps it to the palette, so the
// rules stay free of Qt and of colour numbers. Pure.
enum class Tone {
  kPrimary,    // headings, titles
  kSecondary,  // notes, subtitles
  kAccent,     // status lines, the connection while connecting
  kConfirmed,  // a state the TV confirmed: connected, default home set, accessibility on
  kCaution,    // failures
  kDonation,   // the donation row
};

// A status line: whether it shows, its text and its colour role.
struct StatusLine {
  bool visible = true;
  std::string text;
  Tone tone = Tone::kAccent;
  bool operator==(const StatusLine&) const = default;
};

}  // namespace zentutv
