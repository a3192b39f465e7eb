#include "tools/tvsim/adbd/authorized_keys.h"

#include <openssl/bn.h>
#include <openssl/nid.h>
#include <openssl/rsa.h>

#include <fstream>
#include <sstream>

namespace tvsim {

using zentutv::ByteSpan;

std::vector<AdbPublicKey> AuthorizedKeys::LoadLocked() const {
  std::vector<AdbPublicKey> keys;
  std::ifstream in(file_);
  std::string line;
  while (std::getline(in, line)) {
    std::string ignored;
    if (std::optional<AdbPublicKey> key = ParseAdbPublicKey(line, &ignored)) {
      keys.push_back(std::move(*key));
    }
  }
  return keys;
}

std::optional<std::string> AuthorizedKeys::Verify(ByteSpan token, ByteSpan signature) const {
  std::lock_guard lock(mutex_);
  for (const AdbPublicKey& key : LoadLocked()) {
    if (RSA_verify(NID_sha1, token.data(), token.size(), signature.data(), signature.size(),
                   key.rsa.get()) == 1) {
      return key.name;
    }
  }
  return std::nullopt;
}

bool AuthorizedKeys::Contains(const std::string& base64) const {
  std::lock_guard lock(mutex_);
  for (const AdbPublicKey& key : LoadLocked()) {
    if (key.base64 == base64) return true;
  }
  return false;
}

std::optional<std::string> AuthorizedKeys::Find(const RSA& rsa) const {
  std::lock_guard lock(mutex_);
  for (const AdbPublicKey& key : LoadLocked()) {
    if (BN_cmp(RSA_get0_n(key.rsa.get()), RSA_get0_n(&rsa)) == 0 &&
        BN_cmp(RSA_get0_e(key.rsa.get()), RSA_get0_e(&rsa)) == 0) {
      return key.name;
    }
  }
  return std::nullopt;
}

bool AuthorizedKeys::Add(const AdbPublicKey& key) {
  std::lock_guard lock(mutex_);
  for (const AdbPublicKey& known : LoadLocked()) {
    if (known.base64 == key.base64) return true;
  }
  std::stringstream contents;
  contents << std::ifstream(file_).rdbuf();
  std::string text = contents.str();
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += key.base64 + (key.name.empty() ? "" : " " + key.name) + "\n";

  // Replace the file whole so a crash never leaves half a line behind.
  const std::filesystem::path temporary = file_.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, file_, error);
  return !error;
}

}  // namespace tvsim
