#include "settings_link/qr_decode.h"

#include <QImage>

// text() as UTF-8 std::string, the form the next ZXing release makes the only one.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <exception>

namespace zentutv {
namespace {

struct Found {
  int left;
  int top;
  std::string text;
};

// ZXing reports codes in the order its detector met them; sorting by the top-left corner
// makes the order a property of the picture.
void SortInReadingOrder(std::vector<Found>& found) {
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.left != b.left ? a.left < b.left : a.top < b.top;
  });
}

}  // namespace

std::vector<std::string> DecodeQRTexts(const QImage& image) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  if (gray.isNull()) return {};

  std::vector<Found> found;
  // The library signals misuse by exceptions; none of them may leave the scanner's queue.
  try {
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                                ZXing::ImageFormat::Lum, static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
      if (!result.isValid()) continue;
      const ZXing::PointI corner = result.position().topLeft();
      found.push_back({corner.x, corner.y, result.text()});
    }
  } catch (const std::exception&) {
    return {};
  }
  SortInReadingOrder(found);

  std::vector<std::string> texts;
  texts.reserve(found.size());
  for (Found& f : found) texts.push_back(std::move(f.text));
  return texts;
}

}  // namespace zentutv
