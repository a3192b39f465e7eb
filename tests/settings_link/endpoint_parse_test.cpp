/*
 * Feeds texts to ZentuTVParseEndpoint and expects either one normalized settings link or nothing.
 * All rows go through the same parameterized test, grouped by the part they vary: normalizing,
 * finding the link in a text, user info and host, address range, port, key path and text length.
 * Small helpers build the rows; those for host, port and path change one part of a link that is
 * otherwise valid, so a refusal can be traced to that part.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings_link/settings_endpoint.h"

namespace zentutv {
namespace {

// Repeats whole pieces, so the result is as many times longer in bytes as the piece has bytes; one
// Chinese character adds three.
std::string Repeat(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Already in normalized form, so it must parse to itself. It is 34 characters long, a number that
// the length cases build on.
constexpr std::string_view kLink = "http://192.168.1.20:8790/abcd1234/";

struct ParseCase {
  std::string name;
  std::string text;
  // Holds the normalized link, or nullopt when the text must be refused.
  std::optional<std::string> expected;
};

// Has to be in the same namespace as ParseCase for gtest to find it.
void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << c.name;
}

class ParseEndpointTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseEndpointTable, GivesTheNormalizedLinkOrNothing) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(ZentuTVParseEndpoint(c.text), c.expected) << c.text;
}

ParseCase Valid(std::string name, std::string text, std::string expected) {
  return {std::move(name), std::move(text), std::move(expected)};
}
ParseCase Invalid(std::string name, std::string text) {
  return {std::move(name), std::move(text), std::nullopt};
}

// The result can differ from the input: a missing final slash is added, the query and fragment are
// cut off, and port 08790 becomes 8790. The link may stand inside other text, as long as something
// that counts as a separator, such as U+3000 or a quote, ends it.
INSTANTIATE_TEST_SUITE_P(
    Normalizing, ParseEndpointTable,
    ::testing::Values(
        Valid("final_slash_added", "http://192.168.1.20:8790/abcd1234", std::string(kLink)),
        Valid("final_slash_kept", std::string(kLink), std::string(kLink)),
        Valid("query_and_fragment_dropped_from_link_in_sentence",
              "请在手机打开 http://10.0.0.7:8795/0123456789abcdef/?x=1#top 即可",
              "http://10.0.0.7:8795/0123456789abcdef/"),
        Valid("fragment_without_query_dropped", "http://192.168.1.20:8790/abcd1234#a",
              std::string(kLink)),
        Valid("port_leading_zeros_dropped", "http://192.168.1.20:08790/abcd1234/",
              std::string(kLink)),
        Valid("unicode_space_separates", "链接\u3000http://192.168.1.20:8790/abcd1234/\u3000完",
              std::string(kLink)),
        Valid("quotes_and_angle_brackets_separate",
              "<a href=\"http://192.168.1.20:8790/abcd1234/\">'x'</a>", std::string(kLink))),
    [](const auto& info) { return info.param.name; });

// The text must hold exactly one link, and the same link twice counts as two. A Chinese full stop
// is not a separator, so it spoils the link that it touches. The byte FF stands apart from a valid
// link, yet the whole text is refused because it is not UTF-8.
INSTANTIATE_TEST_SUITE_P(
    FindingTheLink, ParseEndpointTable,
    ::testing::Values(
        Invalid("empty_text", ""), Invalid("no_link", "打开电视的手机扫码页面"),
        Invalid("two_valid_links",
                "http://192.168.1.20:8790/abcd1234/ http://192.168.1.21:8790/abcd1234/"),
        Invalid("same_link_twice", std::string(kLink) + "\n" + std::string(kLink)),
        Invalid("scheme_search_is_case_sensitive", "HTTP://192.168.1.20:8790/abcd1234"),
        Invalid("https", "https://192.168.1.20:8790/abcd1234/"),
        Invalid("text_glued_to_link_end", std::string(kLink) + "。"),
        Invalid("not_utf8", std::string(kLink) + " \xFF")),
    [](const auto& info) { return info.param.name; });

// The escapes %32%30 stand for 20, so decoding the host first would give an address that is
// accepted elsewhere; the refusal shows that escapes are not resolved. User info is refused even
// when nothing stands before the @ sign.
INSTANTIATE_TEST_SUITE_P(
    Authority, ParseEndpointTable,
    ::testing::Values(Invalid("user", "http://admin@192.168.1.20:8790/abcd1234/"),
                      Invalid("user_and_password", "http://admin:pw@192.168.1.20:8790/abcd1234/"),
                      Invalid("empty_user_info", "http://@192.168.1.20:8790/abcd1234/"),
                      Invalid("percent_escape_in_host", "http://192.168.1.%32%30:8790/abcd1234/"),
                      Invalid("host_name", "http://tv.local:8790/abcd1234/"),
                      Invalid("ipv6_literal", "http://[fe80::1]:8790/abcd1234/"),
                      Invalid("no_host", "http:///abcd1234/")),
    [](const auto& info) { return info.param.name; });

// An accepted address must come back unchanged, so the text serves as input and as expected
// result.
ParseCase Host(std::string name, std::string host, bool accepted) {
  std::string text = "http://" + host + ":8790/abcd1234/";
  return {std::move(name), text, accepted ? std::optional(text) : std::nullopt};
}

// Accepted rows come from the private ranges and from link-local 169.254. The second range runs
// from 172.16 to 172.31, hence the rows for 172.15 and 172.32 just outside. A last part of 255 is
// refused while 0 is accepted, and 255 is fine in the middle, as in 10.255.255.254.
INSTANTIATE_TEST_SUITE_P(
    HostAddress, ParseEndpointTable,
    ::testing::Values(
        Host("leading_zero", "192.168.001.20", false),
        Host("last_octet_255", "192.168.1.255", false), Host("last_octet_0", "192.168.1.0", true),
        Host("ten_net", "10.255.255.254", true), Host("below_172_16", "172.15.0.9", false),
        Host("first_of_172_16", "172.16.0.9", true), Host("last_of_172_16", "172.31.255.254", true),
        Host("above_172_16", "172.32.0.9", false), Host("link_local", "169.254.3.4", true),
        Host("loopback", "127.0.0.1", false), Host("public", "8.8.8.8", false),
        Host("part_above_255", "192.168.256.20", false), Host("three_parts", "192.168.20", false),
        Host("five_parts", "192.168.1.20.1", false)),
    [](const auto& info) { return info.param.name; });

// The port argument includes its colon, so a row can tell a link without a port from one with a
// colon and no digits.
ParseCase Port(std::string name, std::string port, bool accepted) {
  std::string text = "http://192.168.1.20" + port + "/abcd1234/";
  return {std::move(name), text, accepted ? std::optional(text) : std::nullopt};
}

// Ports 8790 to 8799 are accepted. 74326 is 65536 + 8790, so a parser that cut the number down to
// 16 bits would wrongly see the first valid port.
INSTANTIATE_TEST_SUITE_P(PortRange, ParseEndpointTable,
                         ::testing::Values(Port("below_range", ":8789", false),
                                           Port("first", ":8790", true),
                                           Port("last", ":8799", true),
                                           Port("above_range", ":8800", false),
                                           Port("absent", "", false), Port("empty", ":", false),
                                           Port("beyond_16_bits", ":74326", false)),
                         [](const auto& info) { return info.param.name; });

// The path is everything after the port, and accepted rows already end in a slash, so nothing is
// added to them.
ParseCase Path(std::string name, std::string path, bool accepted) {
  std::string text = "http://192.168.1.20:8790" + path;
  return {std::move(name), text, accepted ? std::optional(text) : std::nullopt};
}

// A key has 8 to 64 characters: "a1" repeated 32 times gives the longest, and one more letter
// makes 65. The escape %31 stands for 1, so decoding /abcd%31234/ would give the valid key
// abcd1234; it is refused as written.
INSTANTIATE_TEST_SUITE_P(KeyPath, ParseEndpointTable,
                         ::testing::Values(Path("key_of_7", "/abcd123/", false),
                                           Path("key_of_8", "/abcd1234/", true),
                                           Path("key_of_64", "/" + Repeat("a1", 32) + "/", true),
                                           Path("key_of_65", "/" + Repeat("a1", 32) + "b/", false),
                                           Path("upper_case", "/ABCD1234/", false),
                                           Path("further_segment", "/abcd1234/x", false),
                                           Path("two_final_slashes", "/abcd1234//", false),
                                           Path("percent_escape", "/abcd%31234/", false),
                                           Path("root_only", "/", false),
                                           Path("absent", "", false)),
                         [](const auto& info) { return info.param.name; });

// The limit counts UTF-16 code units, so neither bytes nor code points give the right answer.
INSTANTIATE_TEST_SUITE_P(
    TextLength, ParseEndpointTable,
    ::testing::Values(
        Valid("ascii_2048", std::string(kLink) + std::string(2048 - kLink.size(), ' '),
              std::string(kLink)),
        Invalid("ascii_2049", std::string(kLink) + std::string(2049 - kLink.size(), ' ')),
        // 2048 units in over 6000 bytes.
        Valid("cjk_2048_units", std::string(kLink) + " " + Repeat("电", 2048 - kLink.size() - 1),
              std::string(kLink)),
        // Each emoji is one code point but two units: 34 + 1 + 2 * 1007 = 2049 units.
        Invalid("emoji_over_2048_units",
                std::string(kLink) + " " + Repeat("\xF0\x9F\x93\xBA", 1007))),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zentutv
