#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"
#include "tools/tvsim/adbd/advertise_options.h"
#include "tools/tvsim/adbd/announcer.h"
#include "tools/tvsim/adbd/authorized_keys.h"
#include "tools/tvsim/adbd/device.h"
#include "tools/tvsim/adbd/endpoint.h"
#include "tools/tvsim/adbd/listener.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/owner_prompt.h"
#include "tools/tvsim/adbd/stream_hooks.h"
#include "tools/tvsim/adbd/wire_log.h"
#include "tools/tvsim/adbd/wireless_debugging.h"
#include "tools/tvsim/adbd/wireless_options.h"
#include "tools/tvsim/android/android_tv.h"

namespace tvsim {

struct SimulatorOptions {
  std::filesystem::path state_dir;
  std::optional<std::filesystem::path> seed;  // JSON the state starts from when it is new
  AndroidOptions android;
  std::string listen_address = "127.0.0.1";
  uint16_t listen_port = 0;  // 0 picks a free port
  AdbdOptions adbd;
  WirelessOptions wireless;  // the TLS connect port and the pairing port, when asked for
  bool verbose = false;      // every wire log entry also goes to stderr
  std::optional<AdvertiseOptions> advertise;  // announce the ports by DNS-SD
};

// A simulated Android TV serving ADB on one TCP port, and on request the wireless-debugging
// connect and pairing ports. Start and Stop run on the controlling thread. While it runs, one
// thread per port accepts connections, each connection has a thread of its own (see
// Connection), and a delayed owner approval runs on the owner thread (OwnerPrompt).
// `connections_mutex_` guards the connection threads; the wire log locks for itself. The
// announcements run on Avahi's thread (Announcer).
class Simulator {
 public:
  Simulator() = default;
  ~Simulator() { Stop(); }
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Opens the TV's state and listens; none with `error` when either fails.
  std::optional<Endpoint> Start(const SimulatorOptions& options, std::string* error);
  // Closes the port and every connection, and waits for their threads.
  void Stop();

  const WireLog& wire_log() const { return *log_; }
  // The TV's Android half, for looking at its files. Valid between Start and the next Start.
  const Device& device() const { return *device_; }
  // The file with the keys the owner allowed.
  std::filesystem::path authorized_keys_file() const;
  // The file with the keys the connect port lets in (paired or given in the options).
  std::filesystem::path wireless_keys_file() const;
  // Where the wireless ports listen, while they do; none when not asked for.
  std::optional<Endpoint> tls_endpoint() const;
  std::optional<Endpoint> pair_endpoint() const;
  // "TYPE NAME PORT" per service announced now; empty when not advertising.
  std::vector<std::string> announced() const;

 private:
  struct ConnectionThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void Accept(zentutv::UniqueFd socket, std::string peer);
  // Runs `serve` on a connection thread of its own, with the connection's number.
  template <typename Serve>
  void Spawn(Serve serve);
  bool OpenWireless(std::string* error);
  bool StartAnnouncer(std::string* error);
  void StartWireless();
  ConnectionContext Context();
  void JoinFinishedLocked();

  SimulatorOptions options_;
  std::unique_ptr<WireLog> log_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<StreamHooks> hooks_;
  std::unique_ptr<AuthorizedKeys> keys_;
  std::unique_ptr<OwnerPrompt> prompt_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<WirelessDebugging> wireless_;
  std::unique_ptr<Listener> tls_listener_;
  std::unique_ptr<Listener> pair_listener_;
  std::unique_ptr<Announcer> announcer_;
  zentutv::UniqueFd stop_fd_;
  std::atomic<uint32_t> next_remote_id_{1001};
  std::atomic<uint32_t> fault_target_matches_{0};
  std::atomic<int> connection_count_{0};
  std::mutex connections_mutex_;
  std::list<ConnectionThread> connections_;
};

}  // namespace tvsim
