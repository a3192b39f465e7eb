// The TV's TLS transport on its own: a host that leaves must end only its connection.

#include "tools/tvsim/adbd/tls_transport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <thread>

#include "tests/support/temp_dir.h"
#include "tests/tvsim/host_key.h"
#include "tests/tvsim/tls_client.h"
#include "tools/tvsim/adbd/tls_server_context.h"

namespace tvsim_test {
namespace {

TEST(TlsTransport, WritingToAHostThatLeftFailsInsteadOfRaisingSigpipe) {
  // SIGPIPE's default action ends the process: exactly what must not happen.
  signal(SIGPIPE, SIG_DFL);
  zentutv::TempDir dir;
  std::string error;
  std::optional<tvsim::TlsIdentity> identity =
      tvsim::TlsIdentity::LoadOrCreate(dir.path(), false, &error);
  ASSERT_TRUE(identity) << error;
  bssl::UniquePtr<SSL_CTX> context = tvsim::MakeTlsServerContext(*identity, &error);
  ASSERT_TRUE(context) << error;

  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  zentutv::UniqueFd stop(eventfd(0, EFD_CLOEXEC));
  tvsim::TlsTransport transport{zentutv::UniqueFd(ends[0])};
  bool started = false;
  // Each side of the handshake blocks until the other answers, so the TV's side needs a thread of
  // its own.
  std::thread server([&] {
    std::string why;
    const tvsim::PeerCheck any = [](X509*) { return true; };
    started = transport.StartTls(context.get(), any, stop.get(), &why);
  });
  std::string why;
  std::optional<TlsClient> client =
      TlsClient::Handshake(zentutv::UniqueFd(ends[1]), &SharedHostKey(), &why);
  // Joined before the checks: a failed ASSERT would return with the thread still joinable and end
  // the process. The join also makes `started` readable here.
  server.join();
  ASSERT_TRUE(client) << why;
  ASSERT_TRUE(started);

  const std::string hello = "hello";
  // One full round trip shows the session works, so the failures below come from the host's
  // leaving.
  ASSERT_TRUE(transport.WriteAll(zentutv::AsBytes(hello), stop.get()));
  uint8_t received[5];
  ASSERT_TRUE(client->ReadExactly(received));
  client.reset();  // the host leaves

  // On a socket pair the closed peer is known at once, so even the first write must fail. The
  // second tries a session that has already failed, which must not raise the signal either.
  EXPECT_FALSE(transport.WriteAll(zentutv::AsBytes(hello), stop.get()));
  EXPECT_FALSE(transport.WriteAll(zentutv::AsBytes(hello), stop.get()));
  uint8_t buffer[16];
  // Either a clean end or an error will do; what may not come is data.
  EXPECT_LE(transport.Read(buffer), 0);
}

}  // namespace
}  // namespace tvsim_test
