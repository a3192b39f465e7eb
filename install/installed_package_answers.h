#pragma once

// What "pm list packages", "dumpsys package" and "pm path" print about one package, read
// without the link, so the readers can be fed any output. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace zentutv {

// Whether a package list names `package` on a line of its own (a longer name that starts the
// same does not count); none when the output is no clean list of "package:NAME" entries.
std::optional<bool> PackageListNames(const std::optional<std::string>& list,
                                     const std::string& package);

// The one version code a package dump reports; none when it reports none or several (an
// updated system app has two).
std::optional<int64_t> DumpedVersionCode(const std::optional<std::string>& dump);

// The base APK's path out of a "pm path" answer: under /data/app or an adopted volume, in
// the package's own folder, at most 512 bytes; none for anything else (a split install's
// several lines included).
std::optional<std::string> InstalledAPKPath(const std::optional<std::string>& answer,
                                            const std::string& package);

}  // namespace zentutv
