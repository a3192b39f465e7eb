#pragma once

#include <ostream>

#include "platform/keychain.h"

namespace zentutv {

// Readable statuses in test failures.
inline void PrintTo(KeychainStatus status, std::ostream* out) {
  switch (status) {
    case KeychainStatus::kSuccess:
      *out << "success";
      return;
    case KeychainStatus::kItemNotFound:
      *out << "item-not-found";
      return;
    case KeychainStatus::kFailure:
      *out << "failure";
      return;
  }
  *out << "status " << static_cast<int>(status);
}

}  // namespace zentutv
