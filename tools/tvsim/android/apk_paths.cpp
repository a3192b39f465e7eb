#include "tools/tvsim/android/apk_paths.h"

namespace tvsim {
namespace {

std::string UrlSafeBase64(const uint8_t* bytes, size_t size) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  for (size_t i = 0; i < size; i += 3) {
    const uint32_t b0 = bytes[i];
    const uint32_t b1 = i + 1 < size ? bytes[i + 1] : 0;
    const uint32_t b2 = i + 2 < size ? bytes[i + 2] : 0;
    const uint32_t triple = b0 << 16 | b1 << 8 | b2;
    text += kAlphabet[triple >> 18 & 63];
    text += kAlphabet[triple >> 12 & 63];
    text += i + 1 < size ? kAlphabet[triple >> 6 & 63] : '=';
    text += i + 2 < size ? kAlphabet[triple & 63] : '=';
  }
  return text;
}

}  // namespace

std::string InstalledApkPath(int api, const std::string& package, const PathTokens& tokens) {
  if (api < 21) return "/data/app/" + package + "-1.apk";
  if (api < 26) return "/data/app/" + package + "-1/base.apk";
  const std::string inner = UrlSafeBase64(tokens.data() + 16, 16);
  if (api < 30) return "/data/app/" + package + "-" + inner + "/base.apk";
  return "/data/app/~~" + UrlSafeBase64(tokens.data(), 16) + "/" + package + "-" + inner +
         "/base.apk";
}

std::string ApkCodePath(const std::string& base_apk_path) {
  const size_t slash = base_apk_path.rfind('/');
  if (slash == std::string::npos ||
      base_apk_path.compare(slash + 1, std::string::npos, "base.apk") != 0) {
    return base_apk_path;
  }
  return base_apk_path.substr(0, slash);
}

std::string InstalledApkDirectory(const std::string& base_apk_path) {
  const std::string directory = ApkCodePath(base_apk_path);
  if (directory == base_apk_path) return directory;
  // ~~TOKEN/PKG-TOKEN: the outer random directory goes with it
  const size_t parent = directory.rfind('/');
  if (directory.compare(0, 12, "/data/app/~~") == 0 && parent > 10)
    return directory.substr(0, parent);
  return directory;
}

}  // namespace tvsim
