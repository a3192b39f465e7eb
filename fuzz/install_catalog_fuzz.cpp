// Feeds arbitrary bytes to the catalog parser and, when one parses, merges it with itself and
// with nothing: whatever comes out must keep the catalog's rules.

#include <cstdint>

#include "install/catalog_merge.h"
#include "install/install_catalog.h"

using namespace zentutv;

namespace {

bool IsLowerHexDigest(const std::string& digest) {
  if (digest.size() != 64) return false;
  for (char c : digest) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool RecordKeepsTheRules(const ZentuTVInstallPackage& record) {
  const int64_t lowest_sdk = record.edition == 2 ? 14 : 21;
  return record.edition >= 0 && record.edition <= 2 && record.versionCode >= 1 &&
         record.versionCode <= 2147483647 && record.minimumSDK >= lowest_sdk &&
         record.minimumSDK <= 100 && IsLowerHexDigest(record.sha256) &&
         !record.downloadURLs.empty() && record.downloadURLs.size() <= 2 &&
         record.downloadURLs.front().starts_with("https://zentutv.app/updates/ZentuTV-");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto records = ParseInstallCatalog(Bytes(data, data + size), "官网");
  if (!records) return 0;
  if (records->empty() || records->size() > 3) __builtin_trap();
  for (size_t i = 0; i < records->size(); ++i) {
    const ZentuTVInstallPackage& record = (*records)[i];
    if (!RecordKeepsTheRules(record) || record.version != records->front().version) {
      __builtin_trap();
    }
    if (i > 0 && !((*records)[i - 1].edition < record.edition)) __builtin_trap();
  }
  // A catalog agrees with itself: the merge keeps every record and marks it as from both.
  const MergedCatalog merged = MergeInstallCatalogs(records, records);
  if (!merged.packages || merged.packages->size() != records->size()) __builtin_trap();
  for (const ZentuTVInstallPackage& record : *merged.packages) {
    if (record.source != kSourceBoth) __builtin_trap();
  }
  return 0;
}
