// `state` and `packages` against a TV that falls silent or drops the link at each shell stream:
// exit 1 with the read's own text, never a state or package list with gaps.
#include "tests/tv/silent_tv_fixture.h"

namespace zentutv {
namespace silent_tv {
namespace {

TEST_F(SilentTV, StateEndsWithItsOwnTextAndNoStateWithGaps) {
  IN_PRIVATE_NET([&] {
    for (Fault fault : {Fault::kSilent, Fault::kCut}) {
      SCOPED_TRACE(fault == Fault::kSilent ? "silent" : "cut");
      AtEachShellStream({"state", "ADDRESS"}, StandardAsHome(), fault,
                        [](const Outcome& run, const std::string&) {
                          EXPECT_EQ(run.out.find("默认桌面"), std::string::npos)
                              << "no state printed: " << run.out;
                        });
    }
  });
}

TEST_F(SilentTV, PackagesCutMidReadPrintsNoPackages) {
  IN_PRIVATE_NET([&] {
    AtEachShellStream({"packages", "ADDRESS"}, StandardAsHome(), Fault::kCut,
                      [](const Outcome& run, const std::string&) {
                        EXPECT_EQ(run.out.find("app.zentutv.launcher："), std::string::npos)
                            << "no package line: " << run.out;
                      });
  });
}

}  // namespace
}  // namespace silent_tv
}  // namespace zentutv
