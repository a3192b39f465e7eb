#pragma once

#include <string>

#include "platform/bytes.h"
#include "platform/rsa_key.h"

namespace tvsim_test {

// Android's 524-byte public-key record of a 2048-bit RSA key, computed here with BoringSSL's
// big numbers so the simulator's parser is checked against a second encoder.
zentutv::Bytes AndroidKeyRecord(const RSA* rsa);

// A host key with the text a host offers in "AUTH" type 3: base64 record, blank, name.
struct HostKey {
  zentutv::RSAKey key;
  std::string public_text;

  zentutv::Bytes Sign(zentutv::ByteSpan token) const;
};

// One key per name for the whole test program; making 2048-bit keys takes a while.
const HostKey& SharedHostKey(const std::string& name = "tester@host");

}  // namespace tvsim_test
