#pragma once

#include <QString>
#include <functional>
#include <span>

class QWidget;

namespace zentutv {

class NavigationStack;

// What `zentutv-assistant --screen` passes to a screen's factory.
struct ScreenOptions {
  QString endpoint;  // --endpoint LINK, empty when not given
};

// Builds one screen and puts it into `stack` (as the root, or pushed above a blank root).
// A screen that needs time to settle (a page loading) declares a `settled()` signal; the
// screenshot waits for it. Main thread only.
using ScreenFactory = std::function<void(NavigationStack& stack, const ScreenOptions& options)>;

struct ScreenEntry {
  const char* name;
  ScreenFactory make;
};

// Every screen the assistant can show on its own, in the order --help lists them.
std::span<const ScreenEntry> ScreenRegistry();
const ScreenEntry* FindScreen(const QString& name);

// Puts `screen` above a blank root, bar shown; for factories of pushed screens.
void PushAboveBlankRoot(NavigationStack& stack, QWidget* screen);

}  // namespace zentutv
