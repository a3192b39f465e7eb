#pragma once

#include <QString>

namespace zentutv {

// Points Qt at the project's own plugin folder, which holds no plugin that loads OpenSSL (the
// certificate-only TLS backend, the GStreamer media backend), and forces the GStreamer media
// backend. Must run before the application object exists. False when no folder was found.
bool UseOwnQtPlugins();

// The folder used: next to the installed executable, else the build tree's.
QString OwnQtPluginFolder();

}  // namespace zentutv
