#include "app/kit/share.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace zentutv {
namespace {

SaveLocationChooser& Installed() {
  static SaveLocationChooser chooser = [](QWidget* over, const QString& suggested) {
    return QFileDialog::getSaveFileName(over, QStringLiteral("保存图片"), suggested);
  };
  return chooser;
}

}  // namespace

QString PicturesFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return pictures.isEmpty() ? QDir::homePath() : pictures;
}

bool ShareFile(QWidget* over, const QString& file) {
  if (!QFileInfo(file).isFile() || !Installed()) return false;
  const QString suggested = QDir(PicturesFolder()).filePath(QFileInfo(file).fileName());
  const QString target = Installed()(over, suggested);
  if (target.isEmpty()) return false;
  if (QFileInfo(target).absoluteFilePath() == QFileInfo(file).absoluteFilePath()) return true;
  if (QFileInfo::exists(target) && !QFile::remove(target)) return false;
  return QFile::copy(file, target);
}

SaveLocationChooser SetSaveLocationChooser(SaveLocationChooser chooser) {
  SaveLocationChooser previous = std::move(Installed());
  Installed() = std::move(chooser);
  return previous;
}

}  // namespace zentutv
