#pragma once

// Which activities can be home and which one Android resolves as the default home.

#include <optional>
#include <string>
#include <vector>

#include "tools/tvsim/android/model.h"

namespace tvsim {

inline constexpr char kResolverActivity[] = "android/com.android.internal.app.ResolverActivity";

struct HomeCandidate {
  std::string component;  // full form
  int priority = 0;
};

// Home activities of the packages installed for `user`, ordered by component.
std::vector<HomeCandidate> HomeCandidates(const Model& model, int user);
// The preferred home while it is still a candidate; else the single best-ranked candidate;
// else the chooser (kResolverActivity); none when nothing can be home.
std::optional<std::string> ResolveHome(const Model& model, int user);
// The package holding the home role (API 29 and up): the seeded holder where there is one,
// else the resolved home's, unless that is the chooser.
std::optional<std::string> HomeRoleHolder(const Model& model, int user);

}  // namespace tvsim
