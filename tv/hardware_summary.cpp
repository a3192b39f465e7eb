/*
 * Builds a one-line description of the TV from three shell queries sent over the link: Android
 * release, memory and CPU ABI. Each answer must match a strict pattern before it enters the text.
 * A bad release falls back to the API number, while bad memory or ABI output just drops its part,
 * so the summary is never empty.
 */
#include "tv/hardware_summary.h"

#include <charconv>
#include <optional>

#include "adb/shell_query.h"
#include "platform/matches.h"

namespace zentutv {
namespace {

constexpr char kMemTotal[] = "MemTotal:";

// The kB figure of a "MemTotal:  2097152 kB" line; none unless the line is exactly that.
std::optional<uint64_t> MemTotalKiB(const std::optional<std::string>& line) {
  if (!Matches(line, "\\AMemTotal:\\s+([0-9]{1,12}) kB\\z")) return std::nullopt;
  // The search begins after the label, and from_chars then stops at the space before "kB". Twelve
  // digits at most always fit in 64 bits.
  const size_t start = line->find_first_of("0123456789", sizeof(kMemTotal) - 1);
  uint64_t kib = 0;
  const char* end = line->data() + line->size();
  if (std::from_chars(line->data() + start, end, kib).ec != std::errc{}) return std::nullopt;
  return kib;
}

}  // namespace

std::string FormatGiB(uint64_t kib) {
  // std::to_chars never consults the locale, unlike printf.
  char digits[64];
  // kB counts 1024 bytes here, so 2097152 / 1048576 gives 2.0 and the text "2.0 GiB".
  const double gib = static_cast<double>(kib) / (1024.0 * 1024.0);
  auto [end, error] =
      std::to_chars(digits, digits + sizeof(digits), gib, std::chars_format::fixed, 1);
  if (error != std::errc{}) return {};
  return std::string(digits, end) + " GiB";
}

std::string ReadHardwareSummary(TVLink& link, int64_t api) {
  std::optional<std::string> release =
      SuccessfulQuery(link, "getprop ro.build.version.release", 4, 128);
  std::optional<std::string> abi = SuccessfulQuery(link, "getprop ro.product.cpu.abi", 4, 128);
  std::optional<std::string> meminfo = SuccessfulQuery(link, "head -n 1 /proc/meminfo", 4, 256);

  // Dereferencing release relies on Matches being false for an empty optional.
  std::string summary = Matches(release, "\\A[0-9.]{1,20}\\z")
                            ? "Android " + *release
                            : "Android API " + std::to_string(api);
  if (std::optional<uint64_t> kib = MemTotalKiB(meminfo)) summary += " · " + FormatGiB(*kib);
  if (Matches(abi, "\\A[A-Za-z0-9_-]{1,36}\\z")) summary += " · " + *abi;
  return summary;
}

}  // namespace zentutv
