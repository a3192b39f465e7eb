#include "settings_link/settings_page_rules.h"

#include <gtest/gtest.h>

namespace zentutv {
namespace {

constexpr std::string_view kLink = "http://192.168.1.20:8790/abcd1234/";

TEST(SettingsPageRules, NavigationStaysOnTheSite) {
  using K = NavigationKind;
  using A = NavigationAction;
  struct Case {
    std::optional<std::string_view> url;
    K kind;
    bool main_frame;
    A action;
    std::optional<std::string_view> card;
  };
  const Case cases[] = {
      {"http://192.168.1.20:8790/abcd1234/", K::kLoad, true, A::kAllow, {}},
      {"http://192.168.1.20:8790/abcd1234/api/state?x=1#top", K::kLoad, false, A::kAllow, {}},
      {"http://192.168.1.20:8790/abcd1234/second", K::kRedirect, true, A::kAllow, {}},
      // a new window of the site opens in the page's own view
      {"http://192.168.1.20:8790/abcd1234/second?via=blank",
       K::kNewWindow,
       true,
       A::kLoadInView,
       {}},
      // other places are refused without a word: port, host, scheme, path, escapes, no URL
      {"http://192.168.1.20:8791/abcd1234/", K::kLoad, true, A::kCancel, {}},
      {"http://127.0.0.1:8790/abcd1234/", K::kLoad, true, A::kCancel, {}},
      {"https://192.168.1.20:8792/abcd1234/", K::kLoad, true, A::kCancel, {}},
      {"http://192.168.1.20:8790/zzabcd1234/", K::kLoad, true, A::kCancel, {}},
      {"http://192.168.1.20:8790/abcd1234", K::kLoad, true, A::kCancel, {}},
      {"http://192.168.1.20:8790/abcd1234/%41", K::kLoad, true, A::kCancel, {}},
      {"http://192.168.1.20:8791/abcd1234/", K::kNewWindow, true, A::kCancel, {}},
      {std::nullopt, K::kLoad, true, A::kCancel, {}},
      {std::nullopt, K::kRedirect, true, A::kCancel, {}},
      // the TV redirecting the page itself out of the site is its answer, and a failure
      {"http://192.168.1.20:8790/abcd1234", K::kRedirect, true, A::kCancel,
       kSettingsOtherAddressText},
      {"http://192.168.1.20:8791/abcd1234/", K::kRedirect, true, A::kCancel,
       kSettingsOtherAddressText},
      // ... but not a frame's
      {"http://192.168.1.20:8791/abcd1234/", K::kRedirect, false, A::kCancel, {}},
  };
  for (const Case& c : cases) {
    const NavigationVerdict verdict = DecideSettingsNavigation(kLink, c.url, c.kind, c.main_frame);
    const std::string name(c.url.value_or("(none)"));
    EXPECT_EQ(verdict.action, c.action) << name;
    EXPECT_EQ(verdict.card_text, c.card) << name;
  }
}

TEST(SettingsPageRules, LoadEndsChooseTheCard) {
  using K = SettingsLoadEnd::Kind;
  using S = LoadVerdict::Show;
  const std::string page(kLink);
  struct Case {
    SettingsLoadEnd end;
    S show;
    std::string_view text;
  };
  const Case cases[] = {
      {{K::kSucceeded, 0, page}, S::kPage, {}},
      {{K::kSucceeded, 0, page + "second?x=1"}, S::kPage, {}},
      {{K::kHttpStatus, 401, page}, S::kCard, kSettingsExpiredText},
      {{K::kHttpStatus, 403, page}, S::kCard, kSettingsExpiredText},
      {{K::kHttpStatus, 404, page}, S::kCard, kSettingsExpiredText},
      {{K::kHttpStatus, 400, page}, S::kCard, kSettingsKeepRunningText},
      {{K::kHttpStatus, 405, page}, S::kCard, kSettingsKeepRunningText},
      {{K::kHttpStatus, 500, page}, S::kCard, kSettingsKeepRunningText},
      {{K::kHttpStatus, 503, page}, S::kCard, kSettingsKeepRunningText},
      // a status below 400 is a page like any other
      {{K::kHttpStatus, 204, page}, S::kPage, {}},
      // the page arrived from outside the site, whatever its status
      {{K::kSucceeded, 0, "http://192.168.1.20:8790/abcd1234"},
       S::kCard,
       kSettingsOtherAddressText},
      {{K::kHttpStatus, 404, "http://192.168.1.20:8791/abcd1234/"},
       S::kCard,
       kSettingsOtherAddressText},
      // unreachable or too slow: the network text, wherever the page was heading
      {{K::kFailed, -102, page}, S::kCard, kSettingsNetworkText},
      {{K::kFailed, -7, ""}, S::kCard, kSettingsNetworkText},
      // replaced or refused loads leave the screen as it is
      {{K::kAborted, -3, page}, S::kNothing, {}},
      {{K::kAborted, -3, "http://127.0.0.1:8790/abcd1234/"}, S::kNothing, {}},
  };
  for (const Case& c : cases) {
    const LoadVerdict verdict = DecideSettingsLoadEnd(kLink, c.end);
    EXPECT_EQ(verdict.show, c.show) << c.end.code << " " << c.end.url;
    if (c.show == S::kCard) {
      EXPECT_EQ(verdict.card_text, c.text) << c.end.code << " " << c.end.url;
    }
  }
}

TEST(SettingsPageRules, RemovalFollowsWhatTheKeychainSays) {
  using F = ForgetStep;
  const std::string link(kLink);
  const std::string other = "http://192.168.1.21:8790/abcd1234/";
  struct Case {
    EndpointRead saved;
    bool entry;
    F before;
    F after;
  };
  const Case cases[] = {
      {{KeychainStatus::kSuccess, link}, true, F::kForget, F::kRefused},
      // replaced elsewhere: no entry, nothing to remove, and after a delete it is gone for us
      {{KeychainStatus::kSuccess, other}, false, F::kNothing, F::kGone},
      {{KeychainStatus::kItemNotFound, std::nullopt}, false, F::kNothing, F::kGone},
      // a stored value that no longer passes the rules is not this link
      {{KeychainStatus::kSuccess, std::nullopt}, false, F::kNothing, F::kGone},
      // a keychain that cannot be read can confirm nothing
      {{KeychainStatus::kFailure, std::nullopt}, false, F::kRefused, F::kRefused},
  };
  for (const Case& c : cases) {
    const std::string name =
        std::to_string(static_cast<int>(c.saved.status)) + " " + c.saved.endpoint.value_or("-");
    EXPECT_EQ(ShowsRemoveEntry(c.saved, kLink), c.entry) << name;
    EXPECT_EQ(BeforeSettingsForget(c.saved, kLink), c.before) << name;
    EXPECT_EQ(AfterSettingsForget(c.saved, kLink), c.after) << name;
  }
}

TEST(SettingsPageRules, TheBrowserGetsThePageOnlyWhileItIsOnTheSite) {
  const struct {
    std::string_view current;
    std::string_view target;
  } cases[] = {
      {"http://192.168.1.20:8790/abcd1234/second?x=1",
       "http://192.168.1.20:8790/abcd1234/second?x=1"},
      {"http://192.168.1.20:8790/abcd1234/", kLink},
      {"http://192.168.1.20:8791/abcd1234/", kLink},
      {"about:blank", kLink},
      {"", kLink},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SettingsBrowserTarget(kLink, c.current), c.target) << c.current;
  }
}

}  // namespace
}  // namespace zentutv
