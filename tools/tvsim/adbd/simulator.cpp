#include "tools/tvsim/adbd/simulator.h"

#include <sys/eventfd.h>

#include "tools/tvsim/adbd/connection.h"
#include "tools/tvsim/adbd/transport.h"

namespace tvsim {

std::filesystem::path Simulator::authorized_keys_file() const {
  return options_.state_dir / "adb_keys";
}

std::optional<Endpoint> Simulator::Start(const SimulatorOptions& options, std::string* error) {
  Stop();
  options_ = options;
  std::optional<AndroidTV> tv =
      AndroidTV::Open(options_.state_dir, options_.seed, options_.android, error);
  if (!tv) return std::nullopt;
  log_ = std::make_unique<WireLog>(options_.verbose);
  device_ = std::make_unique<Device>(std::move(*tv));
  keys_ = std::make_unique<AuthorizedKeys>(authorized_keys_file());
  prompt_ = std::make_unique<OwnerPrompt>(options_.adbd.approval, *keys_, *log_);
  stop_fd_.reset(eventfd(0, EFD_CLOEXEC));
  listener_ = Listener::Open(options_.listen_address, options_.listen_port, error);
  if (!listener_ || !stop_fd_.valid()) {
    if (!stop_fd_.valid()) *error = "no eventfd";
    listener_.reset();
    return std::nullopt;
  }
  listener_->Start(stop_fd_.get(), [this](zentutv::UniqueFd socket, std::string peer) {
    Accept(std::move(socket), std::move(peer));
  });
  return Endpoint{listener_->address(), listener_->port()};
}

void Simulator::Accept(zentutv::UniqueFd socket, std::string peer) {
  std::lock_guard lock(connections_mutex_);
  JoinFinishedLocked();
  auto done = std::make_shared<std::atomic<bool>>(false);
  const int number = ++connection_count_;
  auto transport = std::make_unique<SocketTransport>(std::move(socket));
  connections_.push_back({std::thread([this, done, number, peer = std::move(peer),
                                       transport = std::move(transport)]() mutable {
                            const ConnectionContext context{
                                options_.adbd, *device_,        *keys_,        *prompt_,
                                *log_,         next_remote_id_, stop_fd_.get()};
                            Connection(std::move(transport), context, number, peer).Run();
                            done->store(true);
                          }),
                          done});
}

void Simulator::JoinFinishedLocked() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

void Simulator::Stop() {
  if (!listener_) return;
  eventfd_write(stop_fd_.get(), 1);
  listener_->Join();
  std::list<ConnectionThread> running;
  {
    std::lock_guard lock(connections_mutex_);
    running.swap(connections_);
  }
  for (ConnectionThread& connection : running) connection.thread.join();
  listener_.reset();
  prompt_.reset();
  stop_fd_.reset();
}

}  // namespace tvsim
