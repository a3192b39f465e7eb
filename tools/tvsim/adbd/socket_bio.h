#pragma once

#include <openssl/bio.h>

namespace tvsim {

// A BIO over a socket the caller keeps open, writing with MSG_NOSIGNAL: a host that leaves
// in the middle of a TLS write must end its connection, not raise SIGPIPE in the process
// (BoringSSL's own socket BIO uses write()). Non-blocking sockets report retries as usual.
bssl::UniquePtr<BIO> NewSocketBio(int fd);

}  // namespace tvsim
