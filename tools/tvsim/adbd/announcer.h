#pragma once

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/thread-watch.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tvsim {

// One DNS-SD service the TV announces.
struct Announcement {
  std::string type;  // "_adb._tcp", ...
  std::string name;  // the instance name asked for; a collision picks another
  uint16_t port = 0;
  std::vector<std::string> txt;  // none: an empty TXT record
  // Withdrawn at this time (the pairing window's end); none: for as long as the TV runs.
  std::optional<std::chrono::steady_clock::time_point> until;
};

// Where the announced services point: the daemon's own host name and addresses, or a host
// name of our own whose only address record is `address` (any IPv4 address; nothing is
// ever sent there).
struct AnnouncedHost {
  std::string name;     // "NAME.local"
  std::string address;  // dotted IPv4
};

// Publishes services through the avahi-daemon on the system bus, as an Android TV announces
// its debugging ports. Avahi runs on its own thread (a threaded poll): every callback and
// every member below the lock runs there with the poll's lock held; Start and the
// destructor run on the controlling thread. Name collisions are resolved as mDNS does: the
// alternative name Avahi proposes, then a new registration.
class Announcer {
 public:
  // Connects to the daemon and registers everything. None with `error` when no daemon
  // answers within `wait`; otherwise returns once the services are established (or after
  // `wait` more, if probing takes longer).
  static std::unique_ptr<Announcer> Start(std::vector<Announcement> services,
                                          std::optional<AnnouncedHost> host,
                                          std::chrono::milliseconds wait, std::string* error);
  // Withdraws everything and disconnects.
  ~Announcer();
  Announcer(const Announcer&) = delete;
  Announcer& operator=(const Announcer&) = delete;

  // "TYPE NAME PORT" per service that is published now, in the order given.
  std::vector<std::string> Published();

 private:
  struct Entry {
    Announcer* owner = nullptr;
    Announcement service;
    AvahiEntryGroup* group = nullptr;
    AvahiTimeout* expiry = nullptr;
    bool established = false;
    bool over = false;  // its time ran out; never registered again
  };

  Announcer() = default;
  static void OnClient(AvahiClient* client, AvahiClientState state, void* self);
  static void OnGroup(AvahiEntryGroup* group, AvahiEntryGroupState state, void* entry);
  static void OnHostGroup(AvahiEntryGroup* group, AvahiEntryGroupState state, void* self);
  static void OnExpiry(AvahiTimeout* timeout, void* entry);
  void RegisterAll();
  void RegisterHost();
  void Register(Entry& entry);
  void ResetAll();
  void Rename(Entry& entry);
  // Waits until the poll thread has reported `done` (checked under `progress_mutex_`).
  template <typename Done>
  bool WaitFor(std::chrono::milliseconds wait, Done done);

  AvahiThreadedPoll* poll_ = nullptr;
  AvahiClient* client_ = nullptr;
  std::optional<AnnouncedHost> host_;
  AvahiAddress host_address_{};
  AvahiEntryGroup* host_group_ = nullptr;
  std::vector<std::unique_ptr<Entry>> entries_;

  // Progress for the controlling thread's waits; set on the poll thread.
  std::mutex progress_mutex_;
  std::condition_variable progress_;
  bool running_ = false;
  size_t established_ = 0;  // entries established at least once
};

}  // namespace tvsim
