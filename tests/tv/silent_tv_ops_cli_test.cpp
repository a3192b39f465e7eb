// home, guard check, guard enable, restore and install --then guard against a TV that falls
// silent at each of their shell streams in turn. Each run waits out one step's deadline
// (about 20 s), so these are slow, and they check exit statuses and
// times, not memory: the sanitizer tree leaves them to the normal one.
#include "tests/tv/silent_tv_fixture.h"

namespace zentutv {
namespace silent_tv {
namespace {

TEST_F(SilentTV, HomeEnds) {
  IN_PRIVATE_NET([&] {
    AtEachShellStream({"home", "ADDRESS"}, WithStandard(), Fault::kSilent, NoMore);
  });
}

TEST_F(SilentTV, GuardCheckEnds) {
  IN_PRIVATE_NET([&] {
    AtEachShellStream({"guard", "ADDRESS", "check"}, StandardAsHome(), Fault::kSilent, NoMore);
  });
}

TEST_F(SilentTV, GuardEnableEnds) {
  IN_PRIVATE_NET([&] {
    AtEachShellStream({"guard", "ADDRESS", "enable"}, WithStandard(), Fault::kSilent, NoMore);
  });
}

TEST_F(SilentTV, RestoreEnds) {
  IN_PRIVATE_NET([&] {
    AtEachShellStream({"restore", "ADDRESS"}, StandardAsHome(), Fault::kSilent, NoMore);
  });
}

// The install's rows leave out pm's own stream (its 90 s wait is aside).
TEST_F(SilentTV, InstallThenGuardEnds) {
  IN_PRIVATE_NET([&] {
    AtEachShellStream(
        {"install", "ADDRESS", "--apk", StandInPath("4.2.1-standard"), "--then", "guard"},
        json::object(), Fault::kSilent, NoMore);
  });
}

}  // namespace
}  // namespace silent_tv
}  // namespace zentutv
