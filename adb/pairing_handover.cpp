#include "adb/pairing_handover.h"

#include "platform/clock.h"

namespace zentutv {

PairingHandover& WirelessHandover() {
  static PairingHandover handover;
  return handover;
}

bool HostWasJustPaired(const std::string& host) {
  const PairingHandover& handover = WirelessHandover();
  const int64_t now = MonotonicMillis();
  return handover.PendingWirelessHost == host && now >= 0 && now < handover.PendingWirelessDeadline;
}

void RecordPairing(const std::string& host) {
  WirelessHandover().PendingWirelessHost = host;
  WirelessHandover().PendingWirelessDeadline = MonotonicMillis() + kHandoverMillis;
}

void ClearHandover() {
  WirelessHandover() = PairingHandover{};
}

}  // namespace zentutv
