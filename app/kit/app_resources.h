#pragma once

#include <QString>

namespace zentutv {

// The file of an application resource ("donate-wechat", "jpg"), or empty when it is missing.
// Main thread only.
QString AppResourceFile(const QString& name, const QString& type);

// The folder resources are read from: installed beside the executable, else the one the build
// was configured with. Tests point it elsewhere; returns the previous folder.
QString AppResourceFolder();
QString SetAppResourceFolder(const QString& folder);

}  // namespace zentutv
