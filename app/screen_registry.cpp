#include "app/screen_registry.h"

#include <array>

#include "app/donate_screen.h"
#include "app/help_screen.h"
#include "app/navigation_stack.h"
#include "app/notice_screen.h"
#include "app/zentu_screen.h"
#include "settings_link/settings_endpoint.h"
#include "settings_link/tv_settings_screen.h"

namespace zentutv {
namespace {

// The TV page for --endpoint LINK, or for the saved link.
void MakeTVSettingsScreen(NavigationStack& stack, const ScreenOptions& options) {
  const std::string link = !options.endpoint.isEmpty()
                               ? options.endpoint.toStdString()
                               : ZentuTVReadEndpoint().value_or(std::string());
  auto* screen = new TVSettingsScreen(ZentuTVParseEndpoint(link).value_or(link),
                                      SystemTVSettingsCore(), {}, {});
  PushAboveBlankRoot(stack, screen);
  stack.SetRightItem(screen, screen->connectionMenu());
}

// One line per screen: its name and how it enters the stack.
const std::array kScreens = {
    ScreenEntry{"help", [](NavigationStack& stack,
                           const ScreenOptions&) { stack.Push(new ZentuHelp(), false); }},
    ScreenEntry{"donate",
                [](NavigationStack& stack, const ScreenOptions&) {
                  PushAboveBlankRoot(stack, new ZentuDonate());
                }},
    ScreenEntry{"notice", [](NavigationStack& stack,
                             const ScreenOptions&) { stack.Push(new NoticeScreen(), false); }},
    ScreenEntry{"settings", MakeTVSettingsScreen},
};

}  // namespace

std::span<const ScreenEntry> ScreenRegistry() {
  return kScreens;
}

const ScreenEntry* FindScreen(const QString& name) {
  for (const ScreenEntry& entry : kScreens) {
    if (name == QLatin1String(entry.name)) return &entry;
  }
  return nullptr;
}

void PushAboveBlankRoot(NavigationStack& stack, QWidget* screen) {
  stack.Push(new ZentuScreen(), false);
  stack.Push(screen, false);
}

}  // namespace zentutv
