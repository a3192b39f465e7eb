#include "adb/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>

#include "adb/frame.h"
#include "tests/support/private_net.h"

namespace zentutv {
namespace {

UniqueFd ListenOn(const char* address, uint16_t port) {
  UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  inet_pton(AF_INET, address, &where.sin_addr);
  if (bind(fd.get(), reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
      listen(fd.get(), 4) != 0) {
    return {};
  }
  return fd;
}

TEST(OpenTVSocket, ConnectsToAPrivateAddressNonBlockingAndRefusesOthers) {
  const bool ran = RunInPrivateNet([] {
    UniqueFd listener = ListenOn("192.168.77.2", 5555);
    ASSERT_TRUE(listener.valid());

    UniqueFd tv_socket = OpenTVSocket("192.168.77.2", 5555);
    ASSERT_TRUE(tv_socket.valid());
    EXPECT_TRUE(fcntl(tv_socket.get(), F_GETFL) & O_NONBLOCK);
    UniqueFd accepted(accept(listener.get(), nullptr, nullptr));
    ASSERT_TRUE(accepted.valid());

    // A frame crosses the real TCP connection.
    TVLink link(std::move(tv_socket));
    ASSERT_TRUE(SendFrame(link, kCommandCNXN, kHostVersion, kMaxPayload, CStringData("host::")));
    uint8_t header[24];
    EXPECT_EQ(recv(accepted.get(), header, sizeof header, MSG_WAITALL), 24);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(OpenTVSocket("192.168.77.2", 5556).valid()) << "nothing listens there";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
        << "a refused connection fails at once, not at the time-out";
    EXPECT_FALSE(OpenTVSocket("192.168.77.2", 0).valid());
    EXPECT_FALSE(OpenTVSocket("192.168.77.2", 65536).valid());
    EXPECT_FALSE(OpenTVSocket("127.0.0.1", 5555).valid());
  });
  if (!ran) GTEST_SKIP() << "needs root for a private network namespace";
}

}  // namespace
}  // namespace zentutv
