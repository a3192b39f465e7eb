#include "tools/tvsim/android/installer_answers.h"

#include <charconv>
#include <cstdint>

#include "tools/tvsim/android/file_io.h"
#include "tools/tvsim/android/json_fields.h"

namespace tvsim {
namespace {

constexpr const char* kConfirmNames[] = {"auto", "after", "never", "reject"};

std::optional<InstallerAnswers::Confirm> ConfirmNamed(const std::string& name) {
  for (size_t i = 0; i < std::size(kConfirmNames); ++i) {
    if (name == kConfirmNames[i]) return static_cast<InstallerAnswers::Confirm>(i);
  }
  return {};
}

}  // namespace

std::optional<InstallerAnswers::Confirm> ParseConfirm(std::string_view text,
                                                      std::chrono::milliseconds* delay) {
  if (text.starts_with("after=")) {
    text.remove_prefix(6);
    uint32_t ms = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
    *delay = std::chrono::milliseconds(ms);
    return InstallerAnswers::Confirm::kAfterDelay;
  }
  if (text == "after") return {};  // needs its delay
  return ConfirmNamed(std::string(text));
}

bool WriteInstallerAnswers(const std::filesystem::path& root, const InstallerAnswers& answers,
                           std::string* error) {
  Json json = {{"confirm", kConfirmNames[static_cast<size_t>(answers.confirm)]},
               {"confirm_delay_ms", answers.confirm_delay.count()},
               {"verification_fails", answers.verification_fails},
               {"exit_status", answers.exit_status},
               {"keep_old", answers.keep_old}};
  if (WriteFileAtomically(root / kInstallerAnswersFile, JsonText(json), 0644)) return true;
  *error = "cannot write " + (root / kInstallerAnswersFile).string();
  return false;
}

std::optional<InstallerAnswers> ReadInstallerAnswers(const std::filesystem::path& root) {
  InstallerAnswers answers;
  const std::optional<std::string> text = ReadWholeFile(root / kInstallerAnswersFile);
  if (!text) return answers;
  const Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded()) return {};
  JsonFields fields(json, "installer");
  std::string confirm = "auto";
  int64_t delay = 0;
  fields.String("confirm", &confirm);
  fields.Int("confirm_delay_ms", &delay);
  fields.Bool("verification_fails", &answers.verification_fails);
  fields.Int("exit_status", &answers.exit_status);
  fields.Bool("keep_old", &answers.keep_old);
  const std::optional<InstallerAnswers::Confirm> mode = ConfirmNamed(confirm);
  if (!fields.ok() || !mode || delay < 0) return {};
  answers.confirm = *mode;
  answers.confirm_delay = std::chrono::milliseconds(delay);
  return answers;
}

}  // namespace tvsim
