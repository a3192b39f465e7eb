#include "app/screens/desktop_options_rules.h"

#include <algorithm>

#include "app/screens/tv_name.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

bool ListsEdition(const std::vector<ZentuTVEdition>& editions, ZentuTVEdition edition) {
  return std::find(editions.begin(), editions.end(), edition) != editions.end();
}

// The Android release: the hardware summary up to its first separator.
std::string AndroidRelease(const std::string& summary) {
  return summary.substr(0, summary.find(" · "));
}

}  // namespace

std::string HostPortText(std::string_view host, int64_t port) {
  return std::string(host) + ":" + std::to_string(port);
}

DeviceCard DeviceCardFor(const ZentuTVDesktopState* state, std::string_view host, int64_t port) {
  DeviceCard card;
  card.showsState = state != nullptr;
  card.name = state ? TVName(state->model()) : std::string(kDesktopDefaultName);
  card.connection = std::string(state ? kDesktopConnected : kDesktopDisconnected);
  card.connectionTone = state ? Tone::kConfirmed : Tone::kAccent;
  card.hardware = state ? AndroidRelease(state->hardwareSummary()) : std::string();
  if (card.hardware.empty()) card.hardware = HostPortText(host, port);
  return card;
}

ZentuTVEdition ShownEdition(const ZentuTVDesktopState& state, ZentuTVEdition current) {
  if (ListsEdition(state.editions(), current)) return current;
  return state.editions().empty() ? -1 : state.editions().front();
}

std::string InstalledLine(const ZentuTVDesktopState& state, ZentuTVEdition edition) {
  if (edition < 0) return std::string(kDesktopNotInstalled);
  const std::string title(EditionTitle(edition));
  const auto version = state.installedVersions().find(edition);
  if (version != state.installedVersions().end() && !version->second.empty()) {
    return "已安装 · " + title + " " + version->second;
  }
  return "已安装 · " + title;
}

DesktopSettings DesktopSettingsFor(const ZentuTVDesktopState& state, ZentuTVEdition edition) {
  DesktopSettings settings;
  settings.editionTitle = EditionTitle(edition);
  if (state.editions().size() >= 2) {
    for (ZentuTVEdition installed : state.editions()) {
      settings.editionMenu.push_back({installed, std::string(EditionTitle(installed))});
    }
  }
  const bool offered = ListsEdition(state.homeCandidates(), edition);
  const bool is_home = state.homeEdition() == edition;
  settings.home.title = std::string(kDesktopHomeTitle);
  settings.home.subtitle = std::string(is_home   ? kDesktopHomeSet
                                       : offered ? kDesktopHomeOffered
                                                 : kDesktopHomeOnTV);
  settings.home.subtitleTone = is_home ? Tone::kConfirmed : Tone::kSecondary;
  settings.homeAction =
      offered && !is_home ? ZentuTVDesktopActionSetHome : ZentuTVDesktopActionOpenHomeSettings;
  if (ListsEdition(state.guardCandidates(), edition)) {
    const bool on = ListsEdition(state.enabledGuards(), edition);
    settings.guard = DesktopRow{std::string(kDesktopGuardTitle),
                                std::string(on                        ? kDesktopGuardOn
                                            : state.guardStateKnown() ? kDesktopGuardOff
                                                                      : kDesktopGuardUnknown),
                                on ? Tone::kConfirmed : Tone::kSecondary};
  }
  return settings;
}

DesktopControls DesktopControlsFor(bool busy, bool has_state) {
  DesktopControls controls;
  controls.refresh = !busy;
  controls.disconnect = !busy;
  controls.install = !busy && has_state;
  controls.settingsTouchable = !busy;
  controls.settingsOpacity = busy ? 0.65 : 1.0;
  return controls;
}

StatusLine ReadingStatus(const std::optional<std::string>& text) {
  return {true, text.value_or(std::string(kDesktopReading)), Tone::kAccent};
}

StatusLine ReadStatus(bool has_state, const std::optional<std::string>& text,
                      const std::optional<std::string>& message) {
  const std::string given = text.value_or("");
  if (has_state) return {!given.empty(), given, Tone::kAccent};
  const std::string reason =
      message && !message->empty() ? *message : std::string(kDesktopReadFailed);
  return {true, given.empty() ? reason : given + " " + reason, Tone::kCaution};
}

std::string ReadAnnouncement(const StatusLine& status) {
  return status.text.empty() ? std::string(kDesktopConnectedAnnouncement) : status.text;
}

StatusLine ActingStatus() {
  return {true, std::string(kDesktopActing), Tone::kAccent};
}

ActionOutcome ActionOutcomeFor(ZentuTVDesktopAction action, bool success,
                               const std::string& message) {
  return {{true, message, success ? Tone::kAccent : Tone::kCaution},
          success && action == ZentuTVDesktopActionSetHome};
}

std::string TVDetailsText(const ZentuTVDesktopState* state, std::string_view host, int64_t port) {
  const std::string address = HostPortText(host, port);
  if (state == nullptr) return address;
  return state->model() + "\n" + address + "\n" + state->hardwareSummary();
}

}  // namespace zentutv
