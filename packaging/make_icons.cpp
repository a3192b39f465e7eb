// zentutv-make-icons SOURCE.png OUT_DIR NAME: writes the hicolor theme's sizes of the app mark,
// OUT_DIR/hicolor/SIZExSIZE/apps/NAME.png, and OUT_DIR/hicolor/scalable/apps/NAME.svg.
// The mark exists only as a picture, so the scalable icon is an SVG that holds the largest
// picture; desktops draw it at any size.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <array>
#include <cstdio>

namespace {

constexpr std::array<int, 7> kSizes{16, 24, 32, 48, 64, 128, 256};
constexpr int kScalableSize = 256;

bool Fail(const QString& what) {
  std::fprintf(stderr, "zentutv-make-icons: %s\n", qPrintable(what));
  return false;
}

QImage Scaled(const QImage& mark, int size) {
  return mark.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32);
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).path())) return Fail(QStringLiteral("cannot make ") + path);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    return Fail(QStringLiteral("cannot write ") + path);
  }
  return true;
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray Svg(const QImage& image) {
  const QByteArray size = QByteArray::number(image.width());
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "width=\"" +
         size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size +
         "\">\n  <image width=\"" + size + "\" height=\"" + size +
         "\" xlink:href=\"data:image/png;base64," + Png(image).toBase64() + "\"/>\n</svg>\n";
}

bool MakeIcons(const QString& source, const QString& out, const QString& name) {
  const QImage mark(source);
  if (mark.isNull()) return Fail(QStringLiteral("cannot read ") + source);
  const QString hicolor = out + QStringLiteral("/hicolor/");
  for (const int size : kSizes) {
    const QString folder = QStringLiteral("%1x%1/apps/").arg(size);
    if (!WriteFile(hicolor + folder + name + QStringLiteral(".png"), Png(Scaled(mark, size)))) {
      return false;
    }
  }
  return WriteFile(hicolor + QStringLiteral("scalable/apps/") + name + QStringLiteral(".svg"),
                   Svg(Scaled(mark, kScalableSize)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: zentutv-make-icons SOURCE.png OUT_DIR NAME\n", stderr);
    return 2;
  }
  return MakeIcons(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                   QString::fromLocal8Bit(argv[3]))
             ? 0
             : 1;
}
