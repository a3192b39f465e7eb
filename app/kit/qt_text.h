#pragma once

#include <QString>
#include <string_view>

namespace zentutv {

// A UTF-8 text of the core (texts, links, names) as Qt shows it.
inline QString QtText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace zentutv
