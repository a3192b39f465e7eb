#include "tools/tvsim/android/tools/home.h"

#include <algorithm>

#include "tools/tvsim/android/component.h"

namespace tvsim {

std::vector<HomeCandidate> HomeCandidates(const Model& model, int user) {
  std::vector<HomeCandidate> candidates;
  for (const InstalledPackage& package : model.packages) {
    if (!model.InstalledFor(package, user)) continue;
    for (const std::string& home : package.home_activities) {
      candidates.push_back({home, package.home_priority});
    }
  }
  std::sort(
      candidates.begin(), candidates.end(),
      [](const HomeCandidate& a, const HomeCandidate& b) { return a.component < b.component; });
  return candidates;
}

std::optional<std::string> ResolveHome(const Model& model, int user) {
  const std::vector<HomeCandidate> candidates = HomeCandidates(model, user);
  if (candidates.empty()) return {};
  auto preferred = model.preferred_home.find(user);
  if (preferred != model.preferred_home.end()) {
    for (const HomeCandidate& candidate : candidates) {
      if (candidate.component == preferred->second) return candidate.component;
    }
  }
  int best = candidates.front().priority;
  for (const HomeCandidate& candidate : candidates) best = std::max(best, candidate.priority);
  std::optional<std::string> only;
  for (const HomeCandidate& candidate : candidates) {
    if (candidate.priority != best) continue;
    if (only) return std::string(kResolverActivity);
    only = candidate.component;
  }
  return only;
}

std::optional<std::string> HomeRoleHolder(const Model& model, int user) {
  auto held = model.home_role_holders.find(user);
  if (held != model.home_role_holders.end()) {
    return held->second.empty() ? std::nullopt : std::optional<std::string>(held->second);
  }
  auto home = ResolveHome(model, user);
  if (!home || *home == kResolverActivity) return {};
  return ComponentPackage(*home);
}

}  // namespace tvsim
