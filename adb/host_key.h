#pragma once

#include <optional>

#include "platform/bytes.h"
#include "platform/keychain.h"
#include "platform/rsa_key.h"

namespace zentutv {

// Application tag of the host key in the keychain.
inline constexpr char kHostKeyTag[] = "app.zentutv.assistant.ios.legacy-tv";

// What the user is told when the host key cannot be had (the keychain is locked).
inline constexpr char kKeyUnreadable[] = "无法读取 iPhone 上的 ADB 密钥，请解锁后重试。";

// The host's RSA key, created on first use. None when the keychain cannot be read (a locked
// keychain never leads to a second key) or a key cannot be made. Runs on the worker of the
// current TV operation. Other processes of the user (the CLI beside the GUI) may ask at the
// same moment; finding again and creating under the keychain's creation lock gives them all
// one key.
std::optional<RSAKey> CopyAuthKey(Keychain& keychain);
std::optional<RSAKey> CopyAuthKey();

// The public-key text of `key` as sent in an "AUTH" message, or none.
std::optional<Bytes> HostPublicKeyText(const RSAKey& key);

}  // namespace zentutv
