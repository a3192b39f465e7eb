#include "settings_link/same_origin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zentutv {
namespace {

constexpr const char* kEndpoint = "http://192.168.1.20:8790/abcd1234/";

struct OriginCase {
  const char* name;
  std::optional<std::string> candidate;
  bool same;
  std::optional<std::string> base = std::nullopt;
  const char* endpoint = kEndpoint;
};

void PrintTo(const OriginCase& c, std::ostream* out) {
  *out << c.name;
}

class SameOriginTable : public ::testing::TestWithParam<OriginCase> {};

TEST_P(SameOriginTable, DecidesWhetherTheCandidateIsAPageOfTheTVSite) {
  const OriginCase& c = GetParam();
  std::optional<std::string_view> candidate, base;
  if (c.candidate) candidate = *c.candidate;
  if (c.base) base = *c.base;
  EXPECT_EQ(ZentuTVSameOrigin(c.endpoint, candidate, base), c.same)
      << c.candidate.value_or("<absent>");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SameOriginTable,
    ::testing::Values(
        OriginCase{"site_root", "http://192.168.1.20:8790/abcd1234/", true},
        OriginCase{"page_with_query", "http://192.168.1.20:8790/abcd1234/api/state?x=1", true},
        OriginCase{"any_query_and_fragment",
                   "http://192.168.1.20:8790/abcd1234/app.js?v=%2F..%2F#top", true},
        OriginCase{"unreserved_characters", "http://192.168.1.20:8790/abcd1234/a-b_c.d~e/", true},
        OriginCase{"port_with_leading_zeros", "http://192.168.1.20:08790/abcd1234/", true},
        OriginCase{"query_with_brackets_braces_and_bars",
                   "http://192.168.1.20:8790/abcd1234/api?a[0]={x}|y^z`w\\v", true},
        OriginCase{"lone_percent_in_query", "http://192.168.1.20:8790/abcd1234/?q=100%", true},
        OriginCase{"lone_percent_in_fragment", "http://192.168.1.20:8790/abcd1234/#50%", true},
        OriginCase{"second_hash", "http://192.168.1.20:8790/abcd1234/#a#b", true},
        OriginCase{"query_with_space_and_quote", "http://192.168.1.20:8790/abcd1234/?q=a b\"c",
                   true},
        OriginCase{"utf8_bytes_in_query",
                   "http://192.168.1.20:8790/abcd1234/?room=\xe5\xae\xa2\xe5\x8e\x85", true},
        OriginCase{"invalid_utf8_in_fragment", "http://192.168.1.20:8790/abcd1234/#\xff\xfe", true},
        OriginCase{"dot_segments_and_escapes_after_hash",
                   "http://192.168.1.20:8790/abcd1234/#/../%zz/?x", true},
        OriginCase{"empty_query_and_fragment", "http://192.168.1.20:8790/abcd1234/?#", true},
        OriginCase{"endpoint_given_without_final_slash", "http://192.168.1.20:8790/abcd1234/x",
                   true, std::nullopt, "http://192.168.1.20:8790/abcd1234"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Elsewhere, SameOriginTable,
    ::testing::Values(
        OriginCase{"bare_key_without_slash", "http://192.168.1.20:8790/abcd1234", false},
        OriginCase{"other_key", "http://192.168.1.20:8790/other1234/", false},
        OriginCase{"longer_key_with_same_start", "http://192.168.1.20:8790/abcd12345/", false},
        OriginCase{"other_port", "http://192.168.1.20:8791/abcd1234/", false},
        OriginCase{"default_port", "http://192.168.1.20/abcd1234/", false},
        OriginCase{"empty_port", "http://192.168.1.20:/abcd1234/", false},
        OriginCase{"other_host", "http://192.168.1.21:8790/abcd1234/", false},
        OriginCase{"escaped_host", "http://192.168.1.%32%30:8790/abcd1234/", false},
        OriginCase{"https", "https://192.168.1.20:8790/abcd1234/", false},
        OriginCase{"upper_case_scheme", "HTTP://192.168.1.20:8790/abcd1234/", false},
        OriginCase{"user_info", "http://u@192.168.1.20:8790/abcd1234/", false},
        OriginCase{"dot_dot_segment", "http://192.168.1.20:8790/abcd1234/a/../b", false},
        OriginCase{"dot_segment", "http://192.168.1.20:8790/abcd1234/./b", false},
        OriginCase{"final_dot_dot", "http://192.168.1.20:8790/abcd1234/..", false},
        OriginCase{"empty_segment", "http://192.168.1.20:8790/abcd1234//x", false},
        OriginCase{"percent_escape", "http://192.168.1.20:8790/abcd1234/%41", false},
        OriginCase{"not_a_url", "http://192.168.1.20:8790/abcd1234/a b", false},
        // A harmless query never excuses a bad path or authority, and the key must be in the path.
        OriginCase{"bad_path_good_query", "http://192.168.1.20:8790/abcd1234/a{b}?x=1", false},
        OriginCase{"escaped_path_good_query", "http://192.168.1.20:8790/abcd1234/%41?x=1", false},
        OriginCase{"dot_dot_path_odd_query", "http://192.168.1.20:8790/abcd1234/a/../b?q=[%]",
                   false},
        OriginCase{"utf8_bytes_in_path", "http://192.168.1.20:8790/abcd1234/\xe5\xae\xa2?x", false},
        OriginCase{"key_only_in_query", "http://192.168.1.20:8790/?/abcd1234/", false},
        OriginCase{"key_only_in_fragment", "http://192.168.1.20:8790/#/abcd1234/", false},
        OriginCase{"bare_key_then_query", "http://192.168.1.20:8790/abcd1234?/x", false},
        OriginCase{"question_mark_in_user_info", "http://u?@192.168.1.20:8790/abcd1234/", false},
        OriginCase{"absent_candidate", std::nullopt, false},
        OriginCase{"invalid_endpoint", "http://8.8.8.8:8790/abcd1234/", false, std::nullopt,
                   "http://8.8.8.8:8790/abcd1234/"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    RelativeCandidates, SameOriginTable,
    ::testing::Values(OriginCase{"resolved_into_site", "api/state", true,
                                 "http://192.168.1.20:8790/abcd1234/index.html"},
                      OriginCase{"resolved_out_of_site", "../other1234/", false,
                                 "http://192.168.1.20:8790/abcd1234/index.html"},
                      OriginCase{"network_path_to_other_host", "//192.168.1.21:8790/abcd1234/",
                                 false, "http://192.168.1.20:8790/abcd1234/"},
                      OriginCase{"relative_with_odd_query", "state?a[0]={x}|%", true,
                                 "http://192.168.1.20:8790/abcd1234/index.html"},
                      OriginCase{"query_only_keeps_base_path", "?x={y}#%", true,
                                 "http://192.168.1.20:8790/abcd1234/index.html"},
                      OriginCase{"fragment_only", "#top%", true,
                                 "http://192.168.1.20:8790/abcd1234/index.html"},
                      OriginCase{"base_with_odd_query_and_fragment", "api", true,
                                 "http://192.168.1.20:8790/abcd1234/index.html?from={tv}#%"},
                      OriginCase{"query_only_from_base_outside_site", "?x={y}", false,
                                 "http://192.168.1.20:8790/other1234/index.html"},
                      OriginCase{"relative_bad_path_odd_query", "a{b}?x=|", false,
                                 "http://192.168.1.20:8790/abcd1234/index.html"},
                      OriginCase{"relative_out_of_site_odd_query", "../other1234/?x=[]", false,
                                 "http://192.168.1.20:8790/abcd1234/index.html"},
                      OriginCase{"relative_without_base", "api/state", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zentutv
