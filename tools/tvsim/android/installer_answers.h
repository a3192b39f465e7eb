#pragma once

// How the TV's package installer answers beyond its own checks: the user's confirmation,
// the verifier, and quirks of pm's output. Set per simulator run by switches and read by pm
// inside the TV from a file beside the model, so a restart with other switches changes them
// while the rest of the state stays.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tvsim {

inline constexpr char kInstallerAnswersFile[] = "data/system/tvsim/installer.json";

struct InstallerAnswers {
  // How the TV's user answers the install confirmation.
  enum class Confirm { kAuto, kAfterDelay, kNever, kReject };
  Confirm confirm = Confirm::kAuto;
  std::chrono::milliseconds confirm_delay{0};  // for kAfterDelay
  bool verification_fails = false;             // the package verifier refuses every install
  int exit_status = 0;                         // pm's status after "Success"
  bool keep_old = false;  // pm prints "Success" but the installed package stays as it was
};

// "auto", "after=MS", "never" or "reject"; none for anything else. Any thread.
std::optional<InstallerAnswers::Confirm> ParseConfirm(std::string_view text,
                                                      std::chrono::milliseconds* delay);

// Both take the TV's root. Reading a root without the file gives the defaults; a damaged
// file gives none. Any thread; the simulator writes before any shell runs.
bool WriteInstallerAnswers(const std::filesystem::path& root, const InstallerAnswers& answers,
                           std::string* error);
std::optional<InstallerAnswers> ReadInstallerAnswers(const std::filesystem::path& root);

}  // namespace tvsim
