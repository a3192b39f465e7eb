// The link form's submission and the Manage root's content, decided without a window.

#include "settings_link/manage_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zentutv {
namespace {

constexpr char kError[] = "这个链接无法打开电视设置。请复制 ZentuTV 电视页面显示的完整链接。";

TEST(LinkSubmission, HandsOverTheNormalizedLinkOrTheError) {
  struct Case {
    const char* name;
    std::string text;
    LinkSubmission submission;
  };
  const std::vector<Case> cases = {
      {"a sentence holding one link",
       "电视上显示：http://10.0.0.7:8795/0123456789abcdef/?x=1#top 请打开",
       {"http://10.0.0.7:8795/0123456789abcdef/", ""}},
      {"a bare link gets its final slash",
       "http://192.168.1.20:8790/abcd1234",
       {"http://192.168.1.20:8790/abcd1234/", ""}},
      {"empty", "", {std::nullopt, kError}},
      {"a public address", "http://8.8.8.8:8790/abcd1234/", {std::nullopt, kError}},
      {"two links",
       "http://10.0.0.7:8795/abcd1234/ http://10.0.0.8:8795/abcd1234/",
       {std::nullopt, kError}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SubmitLinkText(c.text), c.submission);
  }
}

TEST(ManageRootContent, BannerAndPrimaryScanOnlyWithoutALink) {
  struct Case {
    const char* name;
    std::optional<std::string> saved;
    ManageRootContent content;
  };
  const std::vector<Case> cases = {
      {"no link", std::nullopt, {true, std::nullopt, "首次绑定电视", true}},
      {"a saved link",
       "http://192.168.1.20:8790/abcd1234/",
       {false, "192.168.1.20 · 局域网", "绑定其他电视", false}},
      {"a link without a host reads as 电视",
       "abcd1234",
       {false, "电视 · 局域网", "绑定其他电视", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ManageRootContentFor(c.saved), c.content);
  }
}

TEST(ConfirmBind, NamesTheHostOrNothing) {
  EXPECT_EQ(ConfirmBindMessage("http://10.0.0.7:8795/0123456789abcdef/"),
            "电视地址 10.0.0.7。保存后可从「管理」直接打开。");
  EXPECT_EQ(ConfirmBindMessage("not a url at all"), "电视地址 。保存后可从「管理」直接打开。");
}

TEST(SavedLinkCheck, HappensOnlyOnTheFirstQualifyingAppearance) {
  struct Case {
    bool checked_before, tab_selected, on_top, checks;
  };
  const std::vector<Case> cases = {
      {false, true, true, true},
      {true, true, true, false},    // once per run
      {false, false, true, false},  // another tab is selected: check again later
      {false, true, false, false},  // a screen sits above the root
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChecksSavedLinkOnAppear(c.checked_before, c.tab_selected, c.on_top), c.checks)
        << c.checked_before << c.tab_selected << c.on_top;
  }
}

}  // namespace
}  // namespace zentutv
