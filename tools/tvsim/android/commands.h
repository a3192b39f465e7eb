#pragma once

// Which commands a TV of a given API level has in /system/bin.

namespace tvsim {

struct AndroidCommand {
  const char* name;
  int min_api;
};

// Served by busybox: standing in for toolbox (until API 23) and toybox (from 23). "toybox
// NAME" runs the same applets.
inline constexpr AndroidCommand kShellApplets[] = {
    {"cat", 14},   {"chmod", 14},  {"date", 14},   {"dd", 14},    {"df", 14},      {"echo", 14},
    {"false", 14}, {"id", 14},     {"kill", 14},   {"ln", 14},    {"ls", 14},      {"mkdir", 14},
    {"mv", 14},    {"printf", 14}, {"rm", 14},     {"rmdir", 14}, {"sleep", 14},   {"sync", 14},
    {"touch", 14}, {"true", 14},   {"cp", 23},     {"cut", 23},   {"env", 23},     {"find", 23},
    {"grep", 23},  {"head", 23},   {"md5sum", 23}, {"sed", 23},   {"sha1sum", 23}, {"sort", 23},
    {"stat", 23},  {"tail", 23},   {"tr", 23},     {"uname", 23}, {"uniq", 23},    {"wc", 23},
    {"which", 23}, {"xargs", 23},
};

// toybox's sha256sum came with Android 8; a TV may still lack the plain command.
inline constexpr int kSha256sumApi = 26;

// The simulated Android commands, all served by the tools binary.
inline constexpr AndroidCommand kAndroidTools[] = {
    {"am", 14},       {"dumpsys", 14}, {"getprop", 14}, {"pm", 14},
    {"settings", 17}, {"appops", 23},  {"toybox", 23},  {"cmd", 24},
};

}  // namespace tvsim
