#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tools/tvsim/adbd/endpoint.h"

namespace tvsim {

// Ways the pairing port answers wrongly, on demand.
struct PairingFaults {
  bool reply_wrong_type = false;  // the TV's peer info goes out in a type-0 (SPAKE2) packet
  bool empty_guid = false;        // the GUID's first byte is 0
  bool guid_without_nul = false;  // none of the 8191 GUID bytes is 0
  bool no_tls = false;            // the port writes plain bytes and closes instead of TLS
};

// Wireless debugging as Android 11 and later offer it: a TLS connect port that lets in the
// keys paired before, and a pairing port guarded by a six-digit code.
struct WirelessOptions {
  std::optional<Endpoint> tls_listen;  // the connect port; none: not served
  bool tls_new_key = false;            // replace the TV's TLS key and certificate at start
  bool tls12_connect = false;          // the connect port speaks TLS 1.2 only, as old stacks do
  // Android public-key texts ("BASE64 name") the connect port accepts from the start, added
  // to the ones paired before; both live in the state directory's adb_wifi_keys.
  std::vector<std::string> authorized_keys;
  std::optional<Endpoint> pair_listen;  // the pairing port; none: not served
  std::string pair_code;                // six digits, required with pair_listen
  // Counted from Start; later connections to the pairing port are closed at once.
  std::chrono::milliseconds pair_window{120000};
  PairingFaults pair_faults;
};

}  // namespace tvsim
