#include "app/shell/plugin_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace zentutv {
namespace {

// Relative to the installed executable in <prefix>/bin.
constexpr char kInstalledFolder[] = "../lib/zentutv/qt-plugins";

QString ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? QString() : QString::fromStdString(self.parent_path().string());
}

}  // namespace

QString OwnQtPluginFolder() {
  const QString beside = ExecutableFolder();
  if (!beside.isEmpty()) {
    const QString installed = QDir(beside).filePath(QString::fromLatin1(kInstalledFolder));
    if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
  }
  const QString built = QString::fromLatin1(ZENTUTV_BUILD_QT_PLUGINS);
  return QFileInfo(built).isDir() ? built : QString();
}

bool UseOwnQtPlugins() {
  // Qt's ffmpeg backend links OpenSSL, and so does its OpenSSL TLS backend: neither is in the
  // folder, and the media backend is named so that no environment can pick ffmpeg.
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
  const QString folder = OwnQtPluginFolder();
  if (folder.isEmpty()) return false;
  QCoreApplication::setLibraryPaths({folder});
  return true;
}

}  // namespace zentutv
