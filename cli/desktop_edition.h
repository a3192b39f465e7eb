#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "tv/editions.h"

namespace zentutv {

inline constexpr char kNoEditionInstalled[] = "尚未安装 ZentuTV";

// Adds "--edition standard|guard|lite|standard-or-guard" to a desktop command; the value
// lands in `name` ("" when not given). Main thread.
void AddDesktopEditionOption(CLI::App& command, std::string* name);

// Main queue: calls `use` with the edition `name` names; without a name, reads the TV's
// desktop state first and takes its first installed edition, as the desktop options screen
// does. When there is none or the read fails, hands the reason to `say` (by default one line
// on stdout) and calls `finish` with the failed status instead.
using SayMessage = std::function<void(const std::string& message)>;
void WithDesktopEdition(const std::string& host, int64_t port, const std::string& name,
                        std::function<void(ZentuTVEdition)> use, std::function<void(int)> finish,
                        SayMessage say = nullptr);

}  // namespace zentutv
