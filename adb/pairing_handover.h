#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zentutv {

// What a successful pairing leaves for the first TLS connection to that TV: the host, and a
// MonotonicMillis deadline 3 minutes later. Written by the pairing completion on the main
// queue, read and cleared by a handshake on a worker. The busy flag orders the two: a
// pairing completes before the flag is cleared, a worker starts only after it was set again,
// and posting between threads goes through the main queue's lock, so no lock is needed here.
struct PairingHandover {
  std::optional<std::string> PendingWirelessHost;
  int64_t PendingWirelessDeadline = 0;
};

PairingHandover& WirelessHandover();

inline constexpr int64_t kHandoverMillis = 180000;

// True when `host` was paired less than 3 minutes ago and not yet connected over TLS.
bool HostWasJustPaired(const std::string& host);
// Records a successful pairing of `host`.
void RecordPairing(const std::string& host);
void ClearHandover();

}  // namespace zentutv
