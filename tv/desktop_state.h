#pragma once

// One snapshot of what the TV's desktop looks like: ZentuTV editions, homes, guards and the
// TV's facts. Only the reader builds it; afterwards it is a plain immutable value, safe to
// copy to and read from any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tv/editions.h"

namespace zentutv {

class KeyValueStore;
struct TVLink;

// What the reader found; the state exposes it read-only.
struct DesktopStateFields {
  std::vector<ZentuTVEdition> editions;
  std::vector<ZentuTVEdition> homeCandidates;
  std::vector<ZentuTVEdition> guardCandidates;
  ZentuTVEdition homeEdition = -1;
  std::vector<ZentuTVEdition> enabledGuards;
  bool guardStateKnown = false;
  std::string model;
  int64_t androidUser = 0;
  int64_t androidAPI = 0;
  std::string hardwareSummary;
  std::set<std::string> architectures;
  std::map<ZentuTVEdition, std::string> installedVersions;
  std::optional<std::string> originalHome;
  std::optional<std::string> deviceIdentity;
};

class ZentuTVDesktopState {
 public:
  const std::vector<ZentuTVEdition>& editions() const { return fields_.editions; }
  const std::vector<ZentuTVEdition>& homeCandidates() const { return fields_.homeCandidates; }
  const std::vector<ZentuTVEdition>& guardCandidates() const { return fields_.guardCandidates; }
  ZentuTVEdition homeEdition() const { return fields_.homeEdition; }
  const std::vector<ZentuTVEdition>& enabledGuards() const { return fields_.enabledGuards; }
  bool guardStateKnown() const { return fields_.guardStateKnown; }
  const std::string& model() const { return fields_.model; }
  int64_t androidUser() const { return fields_.androidUser; }
  int64_t androidAPI() const { return fields_.androidAPI; }
  const std::string& hardwareSummary() const { return fields_.hardwareSummary; }
  const std::set<std::string>& architectures() const { return fields_.architectures; }
  const std::map<ZentuTVEdition, std::string>& installedVersions() const {
    return fields_.installedVersions;
  }
  const std::optional<std::string>& originalHome() const { return fields_.originalHome; }
  const std::optional<std::string>& deviceIdentity() const { return fields_.deviceIdentity; }

 private:
  friend class DesktopStateBuilder;
  explicit ZentuTVDesktopState(DesktopStateFields fields) : fields_(std::move(fields)) {}

  DesktopStateFields fields_;
};

// The one way to make a state: the reader, and scripted cores that stand in for a TV.
class DesktopStateBuilder {
 private:
  friend std::optional<ZentuTVDesktopState> ReadDesktopState(TVLink& link, std::string& message,
                                                             KeyValueStore& store);
  friend ZentuTVDesktopState ScriptedDesktopState(DesktopStateFields fields);
  static ZentuTVDesktopState Build(DesktopStateFields fields) {
    return ZentuTVDesktopState(std::move(fields));
  }
};

// A state no TV reported, for a scripted core (widget tests, the screen registry's samples).
// Harmless to hand to an action: every action re-reads the TV before it writes.
inline ZentuTVDesktopState ScriptedDesktopState(DesktopStateFields fields) {
  return DesktopStateBuilder::Build(std::move(fields));
}

}  // namespace zentutv
