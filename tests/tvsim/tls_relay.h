#pragma once

#include <memory>
#include <thread>
#include <utility>

#include "platform/unique_fd.h"
#include "tests/tvsim/raw_host.h"
#include "tests/tvsim/tls_client.h"

namespace tvsim_test {

// Lets a RawHost speak inside a TLS session: the relay thread moves bytes between one end of
// a socket pair and the session, the RawHost has the other end. When the TV ends the
// session the RawHost sees its socket close. The relay thread owns the session; the
// destructor stops and joins it.
class TlsRelay {
 public:
  static std::pair<std::unique_ptr<TlsRelay>, RawHost> Start(TlsClient tls);
  ~TlsRelay();
  TlsRelay(const TlsRelay&) = delete;
  TlsRelay& operator=(const TlsRelay&) = delete;

 private:
  TlsRelay(TlsClient tls, zentutv::UniqueFd near, zentutv::UniqueFd stop)
      : tls_(std::move(tls)), near_(std::move(near)), stop_(std::move(stop)) {}
  void Run();
  // One round; false when either side ended.
  bool Move(bool tls_ready, bool near_ready);

  TlsClient tls_;
  zentutv::UniqueFd near_;  // the relay's end of the pair
  zentutv::UniqueFd stop_;  // eventfd
  std::thread thread_;
};

}  // namespace tvsim_test
