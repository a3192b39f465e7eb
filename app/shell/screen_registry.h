#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/kit/zentu_screen.h"  // PushAboveBlankRoot, for factories of pushed screens

class QWidget;

namespace zentutv {

class NavigationStack;

// What `zentutv-assistant --screen` passes to a screen's factory.
struct ScreenOptions {
  QString endpoint;  // the settings screen's link, from SettingsScreenLink
  // The TV of the install screens (--tv HOST:PORT).
  std::string host;
  int64_t port = 0;
  // What the progress screen installs: the newest catalog record of an edition (--edition) or
  // a picked file (--apk; on the options screen, a pick made at once); and the follow-up.
  std::optional<int64_t> edition;
  std::string apk;
  int64_t plan = 0;
  int tab = 0;  // the shell's selected tab (--tab), an index into kShellTabs
  // The address form made for a discovered pairing service: its host, pairing port and the
  // connect port (0 for none); an empty host makes the plain form.
  QString pair_host;
  int pair_port = 0;
  int connect_port = 0;
  // The install home, the address form and the update screen over the real core; unset (the
  // layout check) they run over the sample's, which shows them filled. zentutv-assistant sets it.
  bool system_core = false;
};

// Builds one screen and puts it into `stack` (as the root, or pushed above a blank root).
// A screen that needs time to settle (a page loading) declares a `settled()` signal; the
// screenshot waits for it. Main thread only.
using ScreenFactory = std::function<void(NavigationStack& stack, const ScreenOptions& options)>;

// Builds what fills the whole window instead of a stack (the shell, whose tabs hold stacks of
// their own). Main thread only.
using WindowFactory = std::function<QWidget*(const ScreenOptions& options)>;

struct ScreenEntry {
  const char* name;
  ScreenFactory make;
  // Set for the shell: the window shows this instead of a stack; `make` puts the same into a
  // stack for tools that want one.
  WindowFactory make_window = nullptr;
};

// The link the settings screen opens: `endpoint` normalized, else the saved link. None, with
// `*problem` set, when `endpoint` is no settings link or, without it, none is saved.
std::optional<QString> SettingsScreenLink(const QString& endpoint, QString* problem);

// Every screen the assistant can show on its own, in the order --help lists them.
std::span<const ScreenEntry> ScreenRegistry();
const ScreenEntry* FindScreen(const QString& name);

}  // namespace zentutv
