// Prints the public-key text of the host key kept for the data folder given as the only
// argument, as a separate process of the assistant would get it. Waits until its standard
// input reaches end of file first, so a test can release several of these at one moment.
// Exits 1 when there is no key.

#include <unistd.h>

#include <cstdio>

#include "adb/host_key.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  std::unique_ptr<zentutv::Keychain> keychain = zentutv::MakeChosenKeychain(argv[1]);
  std::optional<zentutv::RSAKey> key = zentutv::CopyAuthKey(*keychain);
  std::optional<zentutv::Bytes> text = key ? zentutv::HostPublicKeyText(*key) : std::nullopt;
  if (!text || text->empty()) return 1;
  // Without the closing zero byte.
  return fwrite(text->data(), 1, text->size() - 1, stdout) == text->size() - 1 ? 0 : 1;
}
