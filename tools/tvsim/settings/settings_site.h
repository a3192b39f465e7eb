#pragma once

#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "tools/tvsim/settings/settings_options.h"
#include "tools/tvsim/settings/settings_pages.h"

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace tvsim {

// The TV's settings site on a real HTTP port (libsoup's server). Start and Stop run on the
// controlling thread; the server, its requests and delays run on the site's own thread with
// its own GLib context, so the ADB half's threads and the program's main thread are untouched.
class SettingsSite {
 public:
  SettingsSite() = default;
  ~SettingsSite() { Stop(); }
  SettingsSite(const SettingsSite&) = delete;
  SettingsSite& operator=(const SettingsSite&) = delete;

  // Listens with `key`; the link it serves, or none with `error`. Each request is written to
  // `log` (when not null) as "settings request METHOD PATH STATUS" once answered.
  std::optional<std::string> Start(const SettingsSiteOptions& options, const std::string& key,
                                   std::FILE* log, std::string* error);
  void Stop();

 private:
  void Run(std::string* error, std::promise<std::optional<std::string>>* ready);

  SettingsSiteOptions options_;
  std::string key_;
  SiteLayout layout_;
  std::FILE* log_ = nullptr;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
};

}  // namespace tvsim
