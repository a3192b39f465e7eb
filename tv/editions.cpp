/*
 * Maps edition codes to titles, packages and components, and reads component names out of text.
 * ExactComponent is the one parser: ComponentsInOutput applies it to each line and GuardServices
 * to each colon-separated piece, so both return names in the same full form. They differ on bad
 * input: the first skips a line that doesn't parse, the second rejects the whole value.
 */
#include "tv/editions.h"

#include <array>

#include "platform/matches.h"
#include "platform/trim.h"

namespace zentutv {
namespace {

constexpr std::array<std::string_view, 3> kTitles = {"标准版", "守护版", "轻量版"};
constexpr std::string_view kStandardOrGuardTitle = "ZentuTV（标准版或守护版）";

// Neither character class admits a slash, so a match holds exactly one, with at least one
// character after it; ExactComponent indexes past the slash on that basis.
constexpr char kComponentPattern[] = "\\A[A-Za-z][A-Za-z0-9_.]*/[.A-Za-z][A-Za-z0-9_.$]*\\z";

}  // namespace

std::string_view EditionTitle(ZentuTVEdition edition) {
  // The code is the index, so kTitles must stay in code order; the lower bound keeps negative
  // codes out of the cast.
  if (edition >= 0 && edition < static_cast<ZentuTVEdition>(kTitles.size())) {
    return kTitles[static_cast<size_t>(edition)];
  }
  return edition == ZentuTVEditionStandardOrGuard ? kStandardOrGuardTitle : std::string_view();
}

std::string_view EditionPackage(ZentuTVEdition edition) {
  return edition == ZentuTVEditionLite ? kLitePackage : kStandardPackage;
}

std::string_view EditionGuardService(ZentuTVEdition edition) {
  return edition == ZentuTVEditionLite ? kLiteGuardService : kStandardGuardService;
}

std::optional<std::string_view> EditionHomeComponent(ZentuTVEdition edition) {
  if (edition == ZentuTVEditionStandard) return kStandardHomeComponent;
  if (edition == ZentuTVEditionLite) return kLiteHomeComponent;
  return std::nullopt;
}

std::optional<std::string> ExactComponent(std::string_view text) {
  std::string line(TrimBlanks(text));
  if (!Matches(line, kComponentPattern)) return std::nullopt;
  const size_t slash = line.find('/');
  if (line[slash + 1] != '.') return line;
  const std::string package = line.substr(0, slash);
  return package + "/" + package + line.substr(slash + 1);
}

std::set<std::string> ComponentsInOutput(std::string_view text) {
  std::set<std::string> components;
  size_t start = 0;
  // With "a\n" the second pass starts at 2, the size, reads an empty line that yields nothing, and
  // moves start to 3, ending the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (auto component = ExactComponent(text.substr(start, end - start))) {
      components.insert(std::move(*component));
    }
    start = end + 1;
  }
  return components;
}

std::string UserOption(int64_t user, int64_t api) {
  return api < 17 ? std::string() : " --user " + std::to_string(user);
}

std::optional<std::set<std::string>> GuardServices(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::set<std::string> services;
  if (*value == "null") return services;
  std::string_view rest = *value;
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view piece = rest.substr(0, colon);
    // npos + 1 wraps to 0, so without this test the last piece would be read forever.
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (piece.empty()) continue;
    std::optional<std::string> component = ExactComponent(piece);
    if (!component) return std::nullopt;
    services.insert(std::move(*component));
  }
  return services;
}

}  // namespace zentutv
