// The install decision over a table of what the TV has installed, with the published list
// and the TV's swap safety given by the test.

#include "install/install_decision.h"

#include <gtest/gtest.h>

#include "install/install_messages.h"

namespace zentutv {
namespace {

using Action = InstallDecision::Action;

ZentuTVInstallPackage Package(int64_t edition, int64_t code, char digit) {
  ZentuTVInstallPackage package;
  package.edition = edition;
  package.versionCode = code;
  package.sha256 = std::string(64, digit);
  return package;
}

TEST(DecideInstall, Table) {
  // Published: standard 348 'a', guard 348 'b', lite 190 'c', standard 346 'd'.
  const std::vector<ZentuTVInstallPackage> published = {Package(0, 348, 'a'), Package(1, 348, 'b'),
                                                        Package(2, 190, 'c'), Package(0, 346, 'd')};
  struct Case {
    const char* why;
    ZentuTVInstallPackage package;
    int64_t installedCode;
    std::optional<std::string> installedDigest;
    bool allow;
    bool safe;
    Action action;
    bool swap;
    std::string message;
  };
  const std::string a(64, 'a'), b(64, 'b'), c(64, 'c'), d(64, 'd'), x(64, 'x');
  const std::vector<Case> cases = {
      {"nothing installed", published[0], 0, {}, false, false, Action::kUpload, false, ""},
      {"identical", published[0], 348, a, false, false, Action::kAlreadyInstalled, false,
       kInstallIdentical},
      {"newer installed", published[3], 348, a, false, false, Action::kRefuse, false,
       kInstallNewerOnTV},
      {"unknown file", published[0], 346, x, false, false, Action::kRefuse, false,
       kInstallUnidentified},
      {"split install: no digest",
       published[0],
       346,
       {},
       false,
       false,
       Action::kRefuse,
       false,
       kInstallUnidentified},
      {"known file under another code", published[0], 340, d, false, false, Action::kRefuse, false,
       kInstallUnidentified},
      {"upgrade", published[0], 346, d, false, false, Action::kUpload, false, ""},
      {"same build, other file", Package(0, 348, 'e'), 348, a, false, false, Action::kRefuse, false,
       kInstallSameBuild},
      {"swap not allowed", published[0], 348, b, false, true, Action::kRefuse, false,
       kInstallOtherEdition},
      {"swap allowed, safe", published[0], 348, b, true, true, Action::kUpload, true, ""},
      {"swap allowed, unsafe", published[1], 348, a, true, false, Action::kRefuse, false,
       kInstallUnsafeSwap},
      {"lite never swaps", published[0], 190, c, true, true, Action::kRefuse, false,
       kInstallOtherEdition},
  };
  for (const Case& test : cases) {
    auto lookup = [&](const std::string& digest) { return FindInstallDigest(digest, published); };
    const InstallDecision decision =
        DecideInstall(test.package, test.installedCode, test.installedDigest, test.allow, lookup,
                      [&] { return test.safe; });
    EXPECT_EQ(decision.action, test.action) << test.why;
    EXPECT_EQ(decision.editionChange, test.swap) << test.why;
    EXPECT_EQ(decision.message, test.message) << test.why;
  }
}

}  // namespace
}  // namespace zentutv
