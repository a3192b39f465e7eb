#pragma once

#include <string>

#include "tests/tvsim/test_tv.h"

namespace tvsim_test {

inline constexpr char kPairingCode[] = "123456";

// Asks `tv` for both wireless-debugging ports on loopback, pairing with kPairingCode.
inline void AskForWirelessPorts(TestTV& tv) {
  tv.options.wireless.tls_listen = tvsim::Endpoint{"127.0.0.1", 0};
  tv.options.wireless.pair_listen = tvsim::Endpoint{"127.0.0.1", 0};
  tv.options.wireless.pair_code = kPairingCode;
}

inline uint16_t TlsPort(const TestTV& tv) {
  return tv.simulator.tls_endpoint().value_or(tvsim::Endpoint{}).port;
}

inline uint16_t PairPort(const TestTV& tv) {
  return tv.simulator.pair_endpoint().value_or(tvsim::Endpoint{}).port;
}

}  // namespace tvsim_test
