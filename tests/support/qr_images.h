#pragma once

#include <QImage>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/run_process.h"

namespace zentutv {

// A QR code made by the qrencode tool, `module` pixels per module; null when the tool failed.
inline QImage MakeQRImage(const std::string& text, const std::filesystem::path& scratch,
                          int module = 6) {
  const auto file = scratch / "code.png";
  ProcessResult made = RunProcess(
      {"/usr/bin/qrencode", "-s", std::to_string(module), "-o", file.string(), text}, {}, scratch);
  if (made.exit_status != 0) return {};
  return QImage(QString::fromStdString(file.string()));
}

// The pictures placed side by side, left to right, on a white 8-bit grey canvas.
inline QImage SideBySide(const QImage& left, const QImage& right) {
  const QImage a = left.convertToFormat(QImage::Format_Grayscale8);
  const QImage b = right.convertToFormat(QImage::Format_Grayscale8);
  QImage canvas(a.width() + b.width(), std::max(a.height(), b.height()), QImage::Format_Grayscale8);
  canvas.fill(255);
  for (int y = 0; y < a.height(); ++y)
    std::memcpy(canvas.scanLine(y), a.constScanLine(y), a.width());
  for (int y = 0; y < b.height(); ++y) {
    std::memcpy(canvas.scanLine(y) + a.width(), b.constScanLine(y), b.width());
  }
  return canvas;
}

}  // namespace zentutv
