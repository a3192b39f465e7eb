#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "install/install_package.h"

namespace zentutv {

// Reads the website's catalog and its GitHub mirror at once, each on its own worker, and
// merges them. None with `*message` set when neither could be read or the two disagree about
// the same version. Nothing is kept between calls. Blocks for as long as the slower catalog
// (about 14 s at most): a worker thread, never the main queue.
std::optional<std::vector<ZentuTVInstallPackage>> ReadInstallCatalog(std::string* message);

using InstallCatalogCompletion = std::function<void(
    std::optional<std::vector<ZentuTVInstallPackage>>, std::optional<std::string> message)>;

// Reads the catalogs on a worker and calls `completion` once on the main queue, never inside
// this call: the merged list, or none and the message. Called on the main queue.
void ZentuTVReadInstallCatalog(InstallCatalogCompletion completion);

}  // namespace zentutv
