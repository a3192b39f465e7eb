/*
 * Publishes a list of services through avahi-daemon and keeps them registered through name
 * collisions and changes of the daemon's host name. Start prepares the entries, their expiry
 * timers and the client, starts the poll thread and then waits for it to report progress. From
 * there the callbacks do the work: OnClient registers or resets everything, OnGroup renames or
 * counts an entry, and OnExpiry withdraws it. The poll's lock guards the entries, while
 * progress_mutex_ guards only the two values that Start waits for.
 */
#include "tools/tvsim/adbd/announcer.h"

#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/timeval.h>

#include <cstdio>

namespace tvsim {
namespace {

void Complain(const std::string& what, int error) {
  std::fprintf(stderr, "zentutv-tvsim: avahi: %s: %s\n", what.c_str(), avahi_strerror(error));
}

// The TXT record's strings, or none for an empty record; freed by the caller.
AvahiStringList* TxtRecord(const std::vector<std::string>& txt) {
  AvahiStringList* list = nullptr;
  // avahi_string_list_add puts each string in front, so walking backwards keeps the given order:
  // for "a", "b" it adds "b", then "a" before it.
  for (auto it = txt.rbegin(); it != txt.rend(); ++it)
    list = avahi_string_list_add(list, it->c_str());
  return list;
}

}  // namespace

std::unique_ptr<Announcer> Announcer::Start(std::vector<Announcement> services,
                                            std::optional<AnnouncedHost> host,
                                            std::chrono::milliseconds wait, std::string* error) {
  // The constructor is private, so make_unique cannot be used. Each failing return below runs the
  // destructor, which copes with a half-built object through its null checks.
  std::unique_ptr<Announcer> self(new Announcer());
  self->host_ = std::move(host);
  if (self->host_ &&
      !avahi_address_parse(self->host_->address.c_str(), AVAHI_PROTO_INET, &self->host_address_)) {
    *error = "not an IPv4 address: " + self->host_->address;
    return nullptr;
  }
  self->poll_ = avahi_threaded_poll_new();
  if (!self->poll_) {
    *error = "cannot make Avahi's poll";
    return nullptr;
  }
  // Timers and the client are made before the poll thread runs, so no lock is needed yet.
  const AvahiPoll* api = avahi_threaded_poll_get(self->poll_);
  const auto now = std::chrono::steady_clock::now();
  for (Announcement& service : services) {
    // Avahi's callbacks keep a raw pointer to the entry, so it needs an address of its own that
    // does not change when the vector grows.
    auto entry = std::make_unique<Entry>();
    entry->owner = self.get();
    entry->service = std::move(service);
    if (entry->service.until) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*entry->service.until - now);
      // The cast drops fractions: with 1500.7 ms left the timer gets 1500, and with 0.4 ms left
      // the entry counts as over, gets no timer and is never registered.
      entry->over = left.count() <= 0;
      timeval when{};
      avahi_elapse_time(&when, static_cast<unsigned>(std::max<int64_t>(left.count(), 0)), 0);
      if (!entry->over) entry->expiry = api->timeout_new(api, &when, OnExpiry, entry.get());
    }
    self->entries_.push_back(std::move(entry));
  }
  // No-fail: a daemon that is still starting is waited for rather than an error.
  int failure = 0;
  // OnClient may run inside this call and register everything at once, so the entries must be
  // complete by now.
  self->client_ = avahi_client_new(api, AVAHI_CLIENT_NO_FAIL, OnClient, self.get(), &failure);
  if (!self->client_) {
    *error = std::string("no avahi-daemon answers: ") + avahi_strerror(failure);
    return nullptr;
  }
  if (avahi_threaded_poll_start(self->poll_) < 0) {
    *error = "cannot start Avahi's thread";
    return nullptr;
  }
  // If OnClient has already reported the running state, this returns at once, since the condition
  // is tested before any waiting.
  if (!self->WaitFor(wait, [&self] { return self->running_; })) {
    *error = "no avahi-daemon answered within " + std::to_string(wait.count() / 1000) + " s";
    return nullptr;
  }
  size_t expected = 0;
  for (const auto& entry : self->entries_) expected += entry->over ? 0 : 1;
  self->WaitFor(wait, [&self, expected] { return self->established_ >= expected; });
  return self;
}

Announcer::~Announcer() {
  if (!poll_) return;
  // Once the thread has stopped no callback can run, so the frees below need no lock. The poll
  // itself goes last, because the groups and the client use it; its remaining timers go with it.
  avahi_threaded_poll_stop(poll_);
  // Freeing a group withdraws its records (the daemon sends goodbyes) before we disconnect.
  if (client_) {
    for (auto& entry : entries_) {
      if (entry->group) avahi_entry_group_free(entry->group);
    }
    if (host_group_) avahi_entry_group_free(host_group_);
    avahi_client_free(client_);
  }
  avahi_threaded_poll_free(poll_);
}

std::vector<std::string> Announcer::Published() {
  std::vector<std::string> lines;
  // The poll thread may rename or expire an entry at any moment. Avahi forbids taking this lock
  // from the poll thread, so callbacks must not call this method.
  avahi_threaded_poll_lock(poll_);
  for (const auto& entry : entries_) {
    if (!entry->established || entry->over) continue;
    lines.push_back(entry->service.type + " " + entry->service.name + " " +
                    std::to_string(entry->service.port));
  }
  avahi_threaded_poll_unlock(poll_);
  return lines;
}

// The condition is tested under the mutex that the callbacks hold while changing it, so no wake-up
// is lost. On timeout the result is the condition's last value.
template <typename Done>
bool Announcer::WaitFor(std::chrono::milliseconds wait, Done done) {
  std::unique_lock lock(progress_mutex_);
  return progress_.wait_for(lock, wait, done);
}

// Poll thread (or inside avahi_client_new, before that thread runs).
void Announcer::OnClient(AvahiClient* client, AvahiClientState state, void* self_pointer) {
  auto* self = static_cast<Announcer*>(self_pointer);
  // Stored here too because avahi_client_new may not have returned yet, and registering needs the
  // client.
  self->client_ = client;
  switch (state) {
    case AVAHI_CLIENT_S_RUNNING: {
      // Done before the mutex is taken: a group callback that runs inside it may lock the same
      // mutex, which is not recursive.
      self->RegisterAll();
      std::lock_guard lock(self->progress_mutex_);
      self->running_ = true;
      self->progress_.notify_all();
      break;
    }
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
      // The daemon's own host name is being (re)chosen; ours go again once it runs.
      self->ResetAll();
      break;
    case AVAHI_CLIENT_FAILURE:
      Complain("lost the daemon", avahi_client_errno(client));
      break;
    case AVAHI_CLIENT_CONNECTING:
      break;
  }
}

// Runs each time the daemon reaches the running state. The address goes first, since the services
// name that host as their target.
void Announcer::RegisterAll() {
  if (host_) RegisterHost();
  for (auto& entry : entries_) Register(*entry);
}

void Announcer::RegisterHost() {
  if (!host_group_) host_group_ = avahi_entry_group_new(client_, OnHostGroup, this);
  // A group that still holds records is already registered; adding to it again would repeat them.
  if (!host_group_ || !avahi_entry_group_is_empty(host_group_)) return;
  // No reverse record: the address may be one another host (or the daemon) already owns.
  const int failure =
      avahi_entry_group_add_address(host_group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
                                    AVAHI_PUBLISH_NO_REVERSE, host_->name.c_str(), &host_address_);
  if (failure < 0 || avahi_entry_group_commit(host_group_) < 0) {
    // A failed add returns its own code, while for a failed commit the code is read from the
    // client.
    Complain("cannot publish the address of " + host_->name,
             failure < 0 ? failure : avahi_client_errno(client_));
  }
}

// Can be called repeatedly: an expired entry is skipped, the group is made once and then reused,
// and a group with records is left alone.
void Announcer::Register(Entry& entry) {
  if (entry.over) return;
  if (!entry.group) entry.group = avahi_entry_group_new(client_, OnGroup, &entry);
  if (!entry.group) {
    Complain("cannot make an entry group", avahi_client_errno(client_));
    return;
  }
  if (!avahi_entry_group_is_empty(entry.group)) return;
  const Announcement& service = entry.service;
  AvahiStringList* txt = TxtRecord(service.txt);
  // The null domain selects the default one, and a null host stands for the daemon's own host
  // name.
  const int failure = avahi_entry_group_add_service_strlst(
      entry.group, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, AvahiPublishFlags(0), service.name.c_str(),
      service.type.c_str(), nullptr, host_ ? host_->name.c_str() : nullptr, service.port, txt);
  // The list is freed before the result is looked at, so no return path below leaks it.
  avahi_string_list_free(txt);
  if (failure == AVAHI_ERR_COLLISION) {
    Rename(entry);  // a name this daemon already holds locally
    return;
  }
  if (failure < 0 || avahi_entry_group_commit(entry.group) < 0) {
    Complain("cannot publish " + service.type + " " + service.name,
             failure < 0 ? failure : avahi_client_errno(client_));
  }
}

// Avahi's proposal for "TV" is "TV #2", then "TV #3". If that is taken locally as well, Register
// calls back here until a name is accepted. The new name stays in the entry, so later
// registrations and Published use it.
void Announcer::Rename(Entry& entry) {
  char* alternative = avahi_alternative_service_name(entry.service.name.c_str());
  std::fprintf(stderr, "zentutv-tvsim: %s %s is taken, announcing as %s\n",
               entry.service.type.c_str(), entry.service.name.c_str(), alternative);
  entry.service.name = alternative;
  avahi_free(alternative);
  // Register returns early for a group that is not empty, so the old records must go first.
  avahi_entry_group_reset(entry.group);
  Register(entry);
}

// Empties the groups but keeps them, which lets the next RegisterAll fill them again. An entry has
// no group before its first registration or after its expiry.
void Announcer::ResetAll() {
  for (auto& entry : entries_) {
    if (entry->group) avahi_entry_group_reset(entry->group);
  }
  if (host_group_) avahi_entry_group_reset(host_group_);
}

// Poll thread.
void Announcer::OnGroup(AvahiEntryGroup* group, AvahiEntryGroupState state, void* entry_pointer) {
  auto* entry = static_cast<Entry*>(entry_pointer);
  Announcer* self = entry->owner;
  entry->group = group;  // also when called inside avahi_entry_group_new
  if (state == AVAHI_ENTRY_GROUP_COLLISION) {
    self->Rename(*entry);
  } else if (state == AVAHI_ENTRY_GROUP_ESTABLISHED && !entry->established) {
    // Set once and never cleared, so an entry that is established again after a reset or rename is
    // not counted twice in established_.
    entry->established = true;
    std::lock_guard lock(self->progress_mutex_);
    ++self->established_;
    self->progress_.notify_all();
  } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
    Complain("cannot publish " + entry->service.name,
             avahi_client_errno(avahi_entry_group_get_client(group)));
  }
}

// Poll thread.
void Announcer::OnHostGroup(AvahiEntryGroup* group, AvahiEntryGroupState state, void* self) {
  // A taken host name is reported and not replaced; the services are registered with exactly this
  // name as their target.
  if (state == AVAHI_ENTRY_GROUP_COLLISION || state == AVAHI_ENTRY_GROUP_FAILURE) {
    Complain("cannot publish the host " + static_cast<Announcer*>(self)->host_->name,
             avahi_client_errno(avahi_entry_group_get_client(group)));
  }
}

// Poll thread: the pairing window closed.
void Announcer::OnExpiry(AvahiTimeout* /*timeout*/, void* entry_pointer) {
  auto* entry = static_cast<Entry*>(entry_pointer);
  // Keeps a later RegisterAll from announcing the entry again.
  entry->over = true;
  if (entry->group) {
    avahi_entry_group_free(entry->group);
    // ResetAll and the destructor test this pointer, so clearing it prevents use of the freed
    // group.
    entry->group = nullptr;
  }
}

}  // namespace tvsim
