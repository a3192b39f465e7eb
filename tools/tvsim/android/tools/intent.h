#pragma once

// Intents as "am start" and "pm resolve-activity" take them on the command line, and the
// activities they resolve to on the simulated TV.

#include <optional>
#include <string>
#include <vector>

#include "tools/tvsim/android/model.h"
#include "tools/tvsim/android/tools/tool_run.h"

namespace tvsim {

struct Intent {
  std::string action;
  std::vector<std::string> categories;
  std::string data;
  std::string component;  // full form, from -n
  std::string flags;      // -f as given
};

// Takes one intent option ("-a", "-c", "-d", "-n", "-f" and its value) if the reader is at
// one. False with `error` set for a bad value; false without error when it is no intent
// option.
bool TakeIntentOption(ArgReader& reader, Intent* intent, std::string* error);
// Android's Intent.toShortString form inside "Intent { ... }".
std::string IntentText(const Intent& intent, bool with_flags);

bool IsHomeIntent(const Intent& intent);
// Activities the intent can start for `user`: the component when it is an activity of a
// package installed for the user, the home activities for the home intent, the settings
// activity for a settings action.
std::vector<std::string> MatchingActivities(const Model& model, int user, const Intent& intent);

}  // namespace tvsim
