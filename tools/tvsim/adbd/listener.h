#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/unique_fd.h"

namespace tvsim {

// A listening TCP socket and the thread that accepts on it. The TV's legacy ADB port is one;
// other ports of the TV can use the same class. Open/Start/Join from the owner's thread;
// `handle` runs on the accept thread.
class Listener {
 public:
  using Handler = std::function<void(zentutv::UniqueFd socket, std::string peer)>;

  // Binds an IPv4 address and port (0 picks a free port) and listens.
  static std::unique_ptr<Listener> Open(const std::string& address, uint16_t port,
                                        std::string* error);
  ~Listener() { Join(); }

  const std::string& address() const { return address_; }
  uint16_t port() const { return port_; }

  // Accepts until `stop_fd` becomes readable.
  void Start(int stop_fd, Handler handle);
  void Join();

 private:
  Listener(zentutv::UniqueFd socket, std::string address, uint16_t port)
      : socket_(std::move(socket)), address_(std::move(address)), port_(port) {}
  void AcceptUntilStopped(int stop_fd, const Handler& handle);

  zentutv::UniqueFd socket_;
  std::string address_;
  uint16_t port_;
  std::thread thread_;
};

}  // namespace tvsim
