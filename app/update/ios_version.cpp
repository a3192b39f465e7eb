#include "app/update/ios_version.h"

#include <algorithm>

namespace zentutv {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digit run starting at `at`, without its leading zeros; `at` moves past the run.
std::string_view TakeNumber(std::string_view text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  std::string_view run = text.substr(start, at - start);
  while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
  return run;
}

// Compares two digit runs without leading zeros by value, however long they are.
int CompareNumbers(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

std::string ComparableIOSVersion(std::string_view version) {
  std::string comparable(version);
  if (std::count(version.begin(), version.end(), '.') == 1) comparable += ".0";
  return comparable;
}

int CompareNumericText(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const int order = CompareNumbers(TakeNumber(a, i), TakeNumber(b, j));
      if (order != 0) return order;
      continue;
    }
    const auto left = static_cast<unsigned char>(a[i]);
    const auto right = static_cast<unsigned char>(b[j]);
    if (left != right) return left < right ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool IsNewerIOSVersion(std::string_view candidate, std::string_view current) {
  return CompareNumericText(ComparableIOSVersion(candidate), ComparableIOSVersion(current)) > 0;
}

}  // namespace zentutv
