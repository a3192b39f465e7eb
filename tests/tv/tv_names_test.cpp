// Display names of announced TVs, the service kinds and keys, and their order.

#include "tv/tv_names.h"

#include <gtest/gtest.h>

#include "tv/dnssd_sightings.h"

namespace zentutv {
namespace {

std::string As(size_t count) {
  return std::string(count, 'a');
}

TEST(DisplayTVName, CleansAnnouncedNames) {
  struct Case {
    std::string label;
    std::string shown;
    const char* why;
  };
  const Case kCases[] = {
      {"客厅电视", "客厅电视", "a plain name stays"},
      {"Living\tRoom", "LivingRoom", "a tab inside goes"},
      {"Living\nRoom\r", "LivingRoom", "line breaks go"},
      {"  客厅\u3000电视\u3000 ", "客厅\u3000电视",
       "blanks and ideographic spaces trimmed, inner kept"},
      {"\u2028TV\u00a0", "TV", "line separator and no-break space trimmed"},
      {"ADB-1234ABCD-x1y2z3", kGenericTVName, "Android's default name in capitals"},
      {" adb-1234", kGenericTVName, "the default name behind a blank"},
      {"adb-", kGenericTVName, "the prefix alone"},
      {"adb TV", "adb TV", "no hyphen, no default name"},
      {"\u202eVT\u202c", "VT", "bidi override and pop removed"},
      {"T\u200bV\ufeff", "TV", "zero-width space and BOM removed"},
      {"", kGenericTVName, "empty"},
      {" \t\u3000\n", kGenericTVName, "nothing but blanks"},
      {"\u200b\u202e", kGenericTVName, "nothing but invisible characters"},
      {"TV\xff\xc0", "TV\ufffd\ufffd", "bytes that are not UTF-8 shown as U+FFFD"},
      {"\xef\xbf\xbf\xed\xa0\x80", "\uffff\ufffd\ufffd\ufffd", "a surrogate is not UTF-8"},
      {As(80), As(80), "80 units kept whole"},
      {As(80) + "b", As(80), "the 81st unit cut"},
      {As(79) + "e\u0301xyz", As(79) + "e\u0301", "a combining mark stays with its letter"},
      {As(78) + "\U0001F44B\U0001F3FD!", As(78) + "\U0001F44B\U0001F3FD",
       "an emoji keeps its skin-tone modifier (82 units)"},
      {As(78) + "\U0001F1E8\U0001F1F3x", As(78) + "\U0001F1E8\U0001F1F3", "a flag stays whole"},
      {As(79) + "\U0001F468\u200d\U0001F469", As(79) + "\U0001F468",
       "the joiner of a ZWJ sequence is a format character and goes first; the cut keeps the "
       "surrogate pair whole"},
      {"  " + As(79) + "é  ", As(79) + "é", "the cut counts after trimming"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(DisplayTVName(c.label), c.shown) << c.why;
  }
}

TEST(ServiceKind, FromTheAnnouncedType) {
  EXPECT_EQ(ServiceKindOfType("_adb-tls-pairing._tcp."), 2);
  EXPECT_EQ(ServiceKindOfType("_adb-tls-connect._tcp."), 1);
  EXPECT_EQ(ServiceKindOfType("_adb._tcp."), 0);
  EXPECT_EQ(ServiceKindOfType("_adb-tls-pairing._tcp"), 0) << "only the dotted form";
  EXPECT_EQ(ServiceKey("local.", "_adb._tcp.", "TV"), "local.\n_adb._tcp.\nTV");
}

TEST(LocalizedOrder, NumbersByValueCaseIgnoredTiesByBytes) {
  std::vector<std::string> keys = {"TV 10", "tv 9", "TV 9", "b", "A", "TV 1"};
  SortInLocalizedOrder(keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "b", "TV 1", "TV 9", "tv 9", "TV 10"}));
  std::vector<std::string> reversed = {"TV 10", "tv 9", "TV 9", "b", "A", "TV 1"};
  std::reverse(reversed.begin(), reversed.end());
  SortInLocalizedOrder(reversed);
  EXPECT_EQ(reversed, keys) << "the order never depends on the order of arrival";
}

TEST(ServiceSightings, OneServiceUntilItsLastSightingIsGone) {
  ServiceSightings sightings;
  const DNSSDService tv{"local.", "_adb._tcp.", "TV"};
  EXPECT_TRUE(sightings.Add(tv, 2, 0)) << "first sighting: found";
  EXPECT_FALSE(sightings.Add(tv, 3, 0)) << "second interface: the same service";
  EXPECT_FALSE(sightings.Add(tv, 2, 0)) << "a repeated sighting";
  EXPECT_TRUE(sightings.Add(DNSSDService{"local.", "_adb-tls-connect._tcp.", "TV"}, 2, 0))
      << "another type is another service";
  EXPECT_FALSE(sightings.Remove(tv, 2, 0)) << "still seen on interface 3";
  EXPECT_FALSE(sightings.Remove(tv, 2, 1)) << "never seen over that protocol";
  EXPECT_TRUE(sightings.Remove(tv, 3, 0)) << "last sighting: removed";
  EXPECT_FALSE(sightings.Remove(tv, 3, 0)) << "already gone";
  EXPECT_TRUE(sightings.Add(tv, 3, 0)) << "found again";
}

}  // namespace
}  // namespace zentutv
