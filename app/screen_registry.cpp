#include "app/screen_registry.h"

#include <array>

#include "app/donate_screen.h"
#include "app/help_screen.h"
#include "app/navigation_stack.h"
#include "app/notice_screen.h"
#include "app/zentu_screen.h"

namespace zentutv {
namespace {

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
