// How `zentutv` reads its command line: help and version on stdout with status 0, every
// usage error as the problem and a pointer to help on stderr with status 2, before any work.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

using Args = std::vector<std::string>;

class CommandLine : public ::testing::Test {
 protected:
  ProcessResult Run(Args args) {
    args.insert(args.begin(), ZENTUTV_CLI_PATH);
    std::vector<std::string> env = HomeEnvironment(home_.path());
    env.push_back("ZENTUTV_KEYCHAIN=files");
    return RunProcess(std::move(args), std::move(env), home_.path());
  }

  TempDir home_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(CommandLine, HelpAndVersionGoToStdoutAndSucceed) {
  struct Case {
    Args args;
    std::vector<std::string> shown;  // each must appear in stdout
  };
  const std::vector<Case> cases = {
      {{"--help"},
       {"key", "connect", "pair", "link", "releases", "apk", "catalog", "download", "push",
        "packages", "help"}},
      {{"help"}, {"key", "connect", "pair", "link", "releases", "apk", "catalog", "download"}},
      {{"help", "link"}, {"zentutv link", "parse", "same-origin", "save", "show", "forget"}},
      {{"link", "--help"}, {"zentutv link", "parse", "same-origin", "save", "show", "forget"}},
      {{"help", "connect"}, {"zentutv connect", "HOST:PORT", "--json"}},
      {{"connect", "--help"}, {"zentutv connect", "HOST:PORT", "--json"}},
      {{"releases", "--help"}, {"zentutv releases", "--json"}},
      {{"apk", "--help"}, {"zentutv apk", "FILE", "--offline", "--json", "--resolve"}},
      {{"catalog", "--help"}, {"zentutv catalog", "--json", "--resolve", "--cacert"}},
      {{"download", "--help"}, {"zentutv download", "EDITION", "FILE", "--resolve"}},
      {{"packages", "--help"}, {"zentutv packages", "HOST:PORT", "--json"}},
      {{"--help"}, {"update-check"}},
      {{"help", "update-check"}, {"zentutv update-check", "--json", "--resolve", "--cacert"}},
      {{"pair", "--help"}, {"zentutv pair", "HOST:PAIRPORT", "--connect"}},
      {{"link", "save", "--help"}, {"zentutv link save", "TEXT"}},
      {{"--version"}, {std::string("zentutv ") + ZENTUTV_VERSION + "\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    for (const std::string& text : c.shown)
      EXPECT_NE(result.out.find(text), std::string::npos) << result.out;
  }
  EXPECT_EQ(Run({"--version"}).out, std::string("zentutv ") + ZENTUTV_VERSION + "\n");
}

TEST_F(CommandLine, UsageErrorsNameTheProblemAndWhereHelpIs) {
  struct Case {
    Args args;
    std::string see;
  };
  const std::vector<Case> cases = {
      {{}, "see zentutv --help"},
      {{"no-such-command"}, "see zentutv --help"},
      {{"--no-such-option"}, "see zentutv --help"},
      {{"help", "no-such-command"}, "see zentutv --help"},
      {{"key", "extra"}, "see zentutv key --help"},
      {{"connect"}, "see zentutv connect --help"},
      {{"connect", "192.168.1.20"}, "see zentutv connect --help"},
      {{"connect", ":5555"}, "see zentutv connect --help"},
      {{"connect", "192.168.1.20:0"}, "see zentutv connect --help"},
      {{"connect", "192.168.1.20:65536"}, "see zentutv connect --help"},
      {{"connect", "192.168.1.20:55x"}, "see zentutv connect --help"},
      {{"connect", "192.168.1.20:5555", "--jsn"}, "see zentutv connect --help"},
      {{"packages"}, "see zentutv packages --help"},
      {{"packages", "192.168.1.20:0", "--json"}, "see zentutv packages --help"},
      {{"pair", "1.2.3.4"}, "see zentutv pair --help"},
      {{"pair", "1.2.3.4:37000"}, "see zentutv pair --help"},
      {{"pair", "1.2.3.4:99999", "123456"}, "see zentutv pair --help"},
      {{"pair", "1.2.3.4:37000", "123456", "--connect"}, "see zentutv pair --help"},
      {{"pair", "1.2.3.4:37000", "123456", "--connect", "0"}, "see zentutv pair --help"},
      {{"pair", "1.2.3.4:37000", "123456", "--connect", "70000"}, "see zentutv pair --help"},
      {{"pair", "1.2.3.4:37000", "123456", "--connect", "port"}, "see zentutv pair --help"},
      {{"link"}, "see zentutv link --help"},
      {{"link", "open"}, "see zentutv link --help"},
      {{"link", "parse"}, "see zentutv link parse --help"},
      {{"link", "show", "x"}, "see zentutv link show --help"},
      {{"update-check", "x"}, "see zentutv update-check --help"},
      {{"update-check", "--resolve", "api.github.com"}, "see zentutv update-check --help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 2u) << result.err;
    EXPECT_FALSE(lines[0].empty()) << "the first line names the problem";
    EXPECT_EQ(lines[1], c.see);
  }
}

// A loopback port that counts who tried to connect to it.
class Listener {
 public:
  Listener() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        listen(fd_.get(), 8) == 0 &&
        getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  int port() const { return port_; }
  bool SomeoneConnected() const {
    pollfd waiting{fd_.get(), POLLIN, 0};
    return poll(&waiting, 1, 0) > 0;
  }

 private:
  UniqueFd fd_;
  int port_ = 0;
};

TEST_F(CommandLine, BadConnectPortStopsPairingBeforeAnythingIsSent) {
  Listener tv;
  ASSERT_NE(tv.port(), 0);
  const std::string address = "127.0.0.1:" + std::to_string(tv.port());
  for (const char* connect_port : {"0", "70000", "-1", ""}) {
    SCOPED_TRACE(connect_port);
    ProcessResult result = Run({"pair", address, "123456", "--connect", connect_port});
    EXPECT_EQ(result.exit_status, 2) << result.err;
    EXPECT_FALSE(tv.SomeoneConnected()) << "the pairing port must not be reached";
  }
}

}  // namespace
}  // namespace zentutv
