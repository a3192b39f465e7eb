#include "tools/tvsim/adbd/socket_bio.h"

#include <errno.h>
#include <sys/socket.h>

#include <cstdint>

namespace tvsim {
namespace {

int SocketOf(BIO* bio) {
  return static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
}

bool ShouldRetry() {
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

int WriteSocket(BIO* bio, const char* in, int length) {
  BIO_clear_retry_flags(bio);
  const ssize_t count = send(SocketOf(bio), in, static_cast<size_t>(length), MSG_NOSIGNAL);
  if (count < 0 && ShouldRetry()) BIO_set_retry_write(bio);
  return static_cast<int>(count);
}

int ReadSocket(BIO* bio, char* out, int length) {
  BIO_clear_retry_flags(bio);
  const ssize_t count = recv(SocketOf(bio), out, static_cast<size_t>(length), 0);
  if (count < 0 && ShouldRetry()) BIO_set_retry_read(bio);
  return static_cast<int>(count);
}

long ControlSocket(BIO*, int command, long, void*) {
  return command == BIO_CTRL_FLUSH ? 1 : 0;  // nothing is buffered here
}

const BIO_METHOD* SocketMethod() {
  static BIO_METHOD* const method = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "tvsim socket");
    if (made != nullptr) {
      BIO_meth_set_write(made, WriteSocket);
      BIO_meth_set_read(made, ReadSocket);
      BIO_meth_set_ctrl(made, ControlSocket);
    }
    return made;
  }();
  return method;
}

}  // namespace

bssl::UniquePtr<BIO> NewSocketBio(int fd) {
  const BIO_METHOD* method = SocketMethod();
  bssl::UniquePtr<BIO> bio(method != nullptr ? BIO_new(method) : nullptr);
  if (!bio) return nullptr;
  BIO_set_data(bio.get(), reinterpret_cast<void*>(static_cast<intptr_t>(fd)));
  BIO_set_init(bio.get(), 1);
  return bio;
}

}  // namespace tvsim
