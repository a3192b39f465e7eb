#include "tools/tvsim/settings/settings_site.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tools/tvsim/settings/settings_key.h"
#include "tools/tvsim/settings/settings_pages.h"

namespace tvsim {
namespace {

const SiteLayout kSite{"192.168.77.2", 8790, "abcd1234efgh5678"};

TEST(SettingsPages, AnswersUnderTheKeyOnly) {
  struct Case {
    const char* method;
    std::string path;
    unsigned status;
    const char* type_prefix;
    const char* body_holds;
  };
  const Case cases[] = {
      {"GET", "/abcd1234efgh5678/", 200, "text/html", "id=\"upload\""},
      {"GET", "/abcd1234efgh5678/second", 200, "text/html", "id=\"second\""},
      {"GET", "/abcd1234efgh5678/pixel.png", 200, "image/png", "PNG"},
      {"GET", "/abcd1234efgh5678/tls", 200, "text/html",
       "src=\"https://192.168.77.2:8792/abcd1234efgh5678/pixel.png\""},
      {"POST", "/abcd1234efgh5678/wallpaper", 200, "text/html", "received 321 bytes"},
      {"GET", "/abcd1234efgh5678/missing.png", 404, "text/html", "not found"},
      // the bare key, a path outside it, the root, and a page under the wrong method
      {"GET", "/abcd1234efgh5678", 404, "text/html", "not found"},
      {"GET", "/zzabcd1234efgh5678/", 404, "text/html", "not found"},
      {"GET", "/", 404, "text/html", "not found"},
      {"GET", "/abcd1234efgh5678/wallpaper", 404, "text/html", "not found"},
      {"POST", "/abcd1234efgh5678/", 404, "text/html", "not found"},
  };
  for (const Case& c : cases) {
    const SiteAnswer answer = AnswerSettingsRequest(kSite, {}, {c.method, c.path, 321});
    EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path;
    EXPECT_TRUE(answer.content_type.starts_with(c.type_prefix)) << c.path;
    EXPECT_NE(answer.body.find(c.body_holds), std::string::npos) << c.path;
    EXPECT_FALSE(answer.location) << c.path;
  }
}

TEST(SettingsPages, MainPageLinksToEveryPlaceAPhoneMayOrMayNotOpen) {
  const std::string page = AnswerSettingsRequest(kSite, {}, {"GET", "/abcd1234efgh5678/", 0}).body;
  for (const char* link : {
           "id=\"same\" href=\"/abcd1234efgh5678/second\"",
           "id=\"blank\" href=\"/abcd1234efgh5678/second?via=blank\" target=\"_blank\"",
           "id=\"other-port\" href=\"http://192.168.77.2:8791/abcd1234efgh5678/\"",
           "id=\"other-host\" href=\"http://127.0.0.1:8790/abcd1234efgh5678/\"",
           "id=\"https\" href=\"https://192.168.77.2:8792/abcd1234efgh5678/\"",
           "id=\"outside-key\" href=\"/zzabcd1234efgh5678/\"",
           "id=\"bare-key\" href=\"/abcd1234efgh5678\"",
           "id=\"tls\" href=\"/abcd1234efgh5678/tls\"",
           "src=\"/abcd1234efgh5678/pixel.png\"",
           "src=\"/abcd1234efgh5678/missing.png\"",
           "action=\"/abcd1234efgh5678/wallpaper\"",
           "type=\"file\"",
       }) {
    EXPECT_NE(page.find(link), std::string::npos) << link;
  }
  EXPECT_EQ(SettingsLink(kSite), "http://192.168.77.2:8790/abcd1234efgh5678/");
}

TEST(SettingsPages, FaultsStrikeTheMainPageOnly) {
  SettingsSiteOptions failing;
  failing.status = 500;
  EXPECT_EQ(AnswerSettingsRequest(kSite, failing, {"GET", "/abcd1234efgh5678/", 0}).status, 500u);
  EXPECT_EQ(AnswerSettingsRequest(kSite, failing, {"GET", "/abcd1234efgh5678/second", 0}).status,
            200u);

  SettingsSiteOptions moved;
  moved.redirect = "http://192.168.77.2:8790/abcd1234efgh5678";
  moved.status = 404;  // a redirect wins over a status
  const SiteAnswer answer = AnswerSettingsRequest(kSite, moved, {"GET", "/abcd1234efgh5678/", 0});
  EXPECT_EQ(answer.status, 302u);
  EXPECT_EQ(answer.location, moved.redirect);
  EXPECT_EQ(AnswerSettingsRequest(kSite, moved, {"GET", "/abcd1234efgh5678/pixel.png", 0}).status,
            200u);
}

TEST(SettingsKey, MadeOnceThenKeptAndABadOneRefused) {
  zentutv::TempDir dir;
  std::string error;
  const std::optional<std::string> first = LoadOrCreateSettingsKey(dir.path() / "tv", &error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(first->size(), 16u);
  EXPECT_EQ(first->find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
  EXPECT_EQ(LoadOrCreateSettingsKey(dir.path() / "tv", &error), first) << "a key survives restarts";

  for (const char* bad : {"ABCD1234", "abc123", "abcd/1234", ""}) {
    std::ofstream(dir.path() / "tv" / "settings_key", std::ios::trunc) << bad << "\n";
    error.clear();
    EXPECT_FALSE(LoadOrCreateSettingsKey(dir.path() / "tv", &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

struct Fetched {
  unsigned status = 0;
  std::string location;
};

// One GET over real HTTP, without following redirects.
Fetched Get(const std::string& url) {
  SoupSession* session = soup_session_new();
  SoupMessage* message = soup_message_new("GET", url.c_str());
  soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  GBytes* body = soup_session_send_and_read(session, message, nullptr, nullptr);
  Fetched fetched{soup_message_get_status(message), ""};
  if (const char* location =
          soup_message_headers_get_one(soup_message_get_response_headers(message), "Location")) {
    fetched.location = location;
  }
  if (body != nullptr) g_bytes_unref(body);
  g_object_unref(message);
  g_object_unref(session);
  return fetched;
}

TEST(SettingsSite, ServesOverHttpWithItsDelayAndLogsEachRequest) {
  zentutv::TempDir dir;
  const std::string log_path = (dir.path() / "log").string();
  std::FILE* log = std::fopen(log_path.c_str(), "w");
  ASSERT_NE(log, nullptr);
  SettingsSiteOptions options;
  options.listen = {"127.0.0.1", 0};
  options.delay = std::chrono::milliseconds(400);
  options.redirect = "http://127.0.0.1:1/abcd1234efgh5678";
  SettingsSite site;
  std::string error;
  const std::optional<std::string> link = site.Start(options, "abcd1234efgh5678", log, &error);
  ASSERT_TRUE(link) << error;
  ASSERT_TRUE(link->starts_with("http://127.0.0.1:")) << *link;
  ASSERT_TRUE(link->ends_with("/abcd1234efgh5678/")) << *link;

  const auto start = std::chrono::steady_clock::now();
  const Fetched main_page = Get(*link);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400))
      << "the answer is held back by the delay";
  EXPECT_EQ(main_page.status, 302u);
  EXPECT_EQ(main_page.location, *options.redirect);
  EXPECT_EQ(Get(*link + "missing.png").status, 404u);
  site.Stop();
  std::fclose(log);

  std::ifstream in(log_path);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "settings request GET /abcd1234efgh5678/ 302");
  EXPECT_EQ(second, "settings request GET /abcd1234efgh5678/missing.png 404");
}

TEST(SettingsSite, AnAddressInUseIsAnError) {
  SettingsSiteOptions options;
  options.listen = {"127.0.0.1", 0};
  SettingsSite first;
  std::string error;
  const std::optional<std::string> link = first.Start(options, "abcd1234", nullptr, &error);
  ASSERT_TRUE(link) << error;
  const size_t colon = link->rfind(':');
  const uint16_t port = static_cast<uint16_t>(std::stoi(link->substr(colon + 1)));
  options.listen.port = port;
  SettingsSite second;
  EXPECT_FALSE(second.Start(options, "abcd1234", nullptr, &error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
}

}  // namespace
}  // namespace tvsim
