#include "tools/tvsim/adbd/simulator.h"

#include <sys/eventfd.h>

#include <cctype>

#include "tools/tvsim/adbd/connection.h"
#include "tools/tvsim/adbd/transport.h"

namespace tvsim {

std::filesystem::path Simulator::authorized_keys_file() const {
  return options_.state_dir / "adb_keys";
}

std::filesystem::path Simulator::wireless_keys_file() const {
  return WirelessDebugging::KeysFile(options_.state_dir);
}

std::optional<Endpoint> Simulator::tls_endpoint() const {
  if (!tls_listener_) return std::nullopt;
  return Endpoint{tls_listener_->address(), tls_listener_->port()};
}

std::optional<Endpoint> Simulator::pair_endpoint() const {
  if (!pair_listener_) return std::nullopt;
  return Endpoint{pair_listener_->address(), pair_listener_->port()};
}

std::vector<std::string> Simulator::announced() const {
  return announcer_ ? announcer_->Published() : std::vector<std::string>();
}

std::optional<Endpoint> Simulator::Start(const SimulatorOptions& options, std::string* error) {
  Stop();
  options_ = options;
  std::optional<AndroidTV> tv =
      AndroidTV::Open(options_.state_dir, options_.seed, options_.android, error);
  if (!tv || !tv->SetInstallerAnswers(options_.android.installer, error)) return std::nullopt;
  log_ = std::make_unique<WireLog>(options_.verbose);
  device_ = std::make_unique<Device>(std::move(*tv));
  hooks_ = std::make_unique<StreamHooks>(options_.adbd.faults, *device_, *log_);
  keys_ = std::make_unique<AuthorizedKeys>(authorized_keys_file());
  prompt_ = std::make_unique<OwnerPrompt>(options_.adbd.approval, *keys_, *log_);
  stop_fd_.reset(eventfd(0, EFD_CLOEXEC));
  listener_ = Listener::Open(options_.listen_address, options_.listen_port, error);
  if (!listener_ || !stop_fd_.valid() || !OpenWireless(error)) {
    if (!stop_fd_.valid()) *error = "no eventfd";
    listener_.reset();
    tls_listener_.reset();
    pair_listener_.reset();
    wireless_.reset();
    return std::nullopt;
  }
  listener_->Start(stop_fd_.get(), [this](zentutv::UniqueFd socket, std::string peer) {
    Accept(std::move(socket), std::move(peer));
  });
  StartWireless();
  if (!StartAnnouncer(error)) {
    Stop();
    return std::nullopt;
  }
  return Endpoint{listener_->address(), listener_->port()};
}

// Android's names: "adb-SERIAL" for the legacy port, the GUID for both wireless ports.
bool Simulator::StartAnnouncer(std::string* error) {
  if (!options_.advertise) return true;
  const AdvertiseOptions& advertise = *options_.advertise;
  const std::string serial = device_->tv().Property("ro.serialno");
  auto named = [&advertise](const std::string& android_name) {
    return advertise.name.empty() ? android_name : advertise.name;
  };
  std::vector<Announcement> services;
  services.push_back({"_adb._tcp", named("adb-" + serial), listener_->port(), {}, std::nullopt});
  if (tls_listener_) {
    services.push_back({"_adb-tls-connect._tcp",
                        named(wireless_->guid()),
                        tls_listener_->port(),
                        {"v=1"},
                        std::nullopt});
  }
  if (pair_listener_) {
    services.push_back({"_adb-tls-pairing._tcp",
                        named(wireless_->guid()),
                        pair_listener_->port(),
                        {},
                        wireless_->pairing_until()});
  }
  std::optional<AnnouncedHost> host;
  if (!advertise.address.empty()) {
    std::string label = serial;  // "tvsim34..." differs from every daemon's host name
    for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    host = AnnouncedHost{label + ".local", advertise.address};
  }
  announcer_ = Announcer::Start(std::move(services), std::move(host), advertise.daemon_wait, error);
  return announcer_ != nullptr;
}

bool Simulator::OpenWireless(std::string* error) {
  const WirelessOptions& wireless = options_.wireless;
  if (!wireless.tls_listen && !wireless.pair_listen) return true;
  wireless_ = WirelessDebugging::Open(options_.state_dir, device_->tv().Property("ro.serialno"),
                                      wireless, *log_, error);
  if (!wireless_) return false;
  if (wireless.tls_listen) {
    tls_listener_ = Listener::Open(wireless.tls_listen->address, wireless.tls_listen->port, error);
    if (!tls_listener_) return false;
  }
  if (wireless.pair_listen) {
    pair_listener_ =
        Listener::Open(wireless.pair_listen->address, wireless.pair_listen->port, error);
    if (!pair_listener_) return false;
  }
  return true;
}

void Simulator::StartWireless() {
  if (tls_listener_) {
    tls_listener_->Start(stop_fd_.get(), [this](zentutv::UniqueFd socket, std::string peer) {
      Spawn([this, socket = std::move(socket), peer = std::move(peer)](int number) mutable {
        wireless_->ServeConnect(std::move(socket), Context(), number, peer);
      });
    });
  }
  if (pair_listener_) {
    pair_listener_->Start(stop_fd_.get(), [this](zentutv::UniqueFd socket, std::string peer) {
      Spawn([this, socket = std::move(socket), peer = std::move(peer)](int number) mutable {
        wireless_->ServePairing(std::move(socket), number, peer, stop_fd_.get());
      });
    });
  }
}

ConnectionContext Simulator::Context() {
  return ConnectionContext{
      options_.adbd,         *device_, *keys_,        *prompt_, *log_, next_remote_id_,
      fault_target_matches_, *hooks_,  stop_fd_.get()};
}

template <typename Serve>
void Simulator::Spawn(Serve serve) {
  std::lock_guard lock(connections_mutex_);
  JoinFinishedLocked();
  auto done = std::make_shared<std::atomic<bool>>(false);
  const int number = ++connection_count_;
  connections_.push_back({std::thread([done, number, serve = std::move(serve)]() mutable {
                            serve(number);
                            done->store(true);
                          }),
                          done});
}

void Simulator::Accept(zentutv::UniqueFd socket, std::string peer) {
  auto transport = std::make_unique<SocketTransport>(std::move(socket));
  Spawn([this, peer = std::move(peer), transport = std::move(transport)](int number) mutable {
    Connection(std::move(transport), Context(), number, peer).Run();
  });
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
  announcer_.reset();  // withdrawn while the ports still answer
  eventfd_write(stop_fd_.get(), 1);
  listener_->Join();
  if (tls_listener_) tls_listener_->Join();
  if (pair_listener_) pair_listener_->Join();
  std::list<ConnectionThread> running;
  {
    std::lock_guard lock(connections_mutex_);
    running.swap(connections_);
  }
  for (ConnectionThread& connection : running) connection.thread.join();
  listener_.reset();
  tls_listener_.reset();
  pair_listener_.reset();
  wireless_.reset();
  prompt_.reset();
  stop_fd_.reset();
}

}  // namespace tvsim
