#include "cli/package_json.h"

namespace zentutv {

nlohmann::json PackageJSON(const ZentuTVInstallPackage& package) {
  nlohmann::json json = nlohmann::json::object();
  json["edition"] = package.edition;
  json["version"] = package.version;
  json["versionCode"] = package.versionCode;
  json["minimumSDK"] = package.minimumSDK;
  json["architectures"] = package.architectures;
  json["source"] = package.source;
  json["sha256"] = package.sha256;
  json["downloadURLs"] = package.downloadURLs;
  return json;
}

}  // namespace zentutv
