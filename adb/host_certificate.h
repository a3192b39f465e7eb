#pragma once

#include <openssl/x509.h>

#include "platform/rsa_key.h"

namespace zentutv {

// A fresh self-signed X.509 v3 certificate for `key`, CN "ZentuTV iPhone", valid from an hour
// ago for a day, random serial, signed with SHA-256. None if anything fails.
bssl::UniquePtr<X509> MakeHostCertificate(const RSAKey& key);

}  // namespace zentutv
