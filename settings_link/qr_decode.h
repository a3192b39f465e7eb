#pragma once

#include <string>
#include <vector>

class QImage;

namespace zentutv {

// The texts of every QR code readable in `image`, from left to right (then top to bottom), so that
// two codes in one picture are always looked at in the same order. Other symbologies are not
// searched for. A null or empty image gives no texts. Pure; runs on the scanner's own queue for
// camera frames and on any thread in tests.
std::vector<std::string> DecodeQRTexts(const QImage& image);

}  // namespace zentutv
