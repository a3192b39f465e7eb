#include "app/kit/app_resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace zentutv {
namespace {

// Relative to the installed executable in <prefix>/bin.
constexpr char kInstalledFolder[] = "../share/zentutv/resources";

std::optional<QString>& Chosen() {
  static std::optional<QString> folder;
  return folder;
}

QString DefaultFolder() {
  const QString beside = QCoreApplication::applicationDirPath();
  if (!beside.isEmpty()) {
    const QString installed = QDir(beside).filePath(QString::fromLatin1(kInstalledFolder));
    if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
  }
  return QString::fromUtf8(ZENTUTV_APP_RESOURCES);
}

}  // namespace

QString AppResourceFolder() {
  return Chosen() ? *Chosen() : DefaultFolder();
}

QString SetAppResourceFolder(const QString& folder) {
  QString previous = AppResourceFolder();
  Chosen() = folder;
  return previous;
}

QString AppResourceFile(const QString& name, const QString& type) {
  const QString path = QDir(AppResourceFolder()).filePath(name + QLatin1Char('.') + type);
  return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace zentutv
