#pragma once

#include <optional>
#include <string>
#include <vector>

#include "install/install_package.h"
#include "platform/bytes.h"

namespace zentutv {

// One release catalog (independent.json) as records in edition order, each with `source` set to
// `label`. None when the bytes are absent, are not a JSON object, break any rule, contradict a
// published release, or name no edition: a catalog is taken whole or not at all. Pure; any
// thread.
std::optional<std::vector<ZentuTVInstallPackage>> ParseInstallCatalog(
    const std::optional<Bytes>& bytes, const std::string& label);

}  // namespace zentutv
