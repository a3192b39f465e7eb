#pragma once

namespace zentutv {

// True from the acceptance of a TV operation of any kind (desktop, install, pairing) until its
// completion is delivered. Read and written only on the main queue, so a plain bool serves.
// It lives below the runners so that each of them (desktop operations, pairing) can test and
// set it without depending on another.
bool& TVOperationActive();

// The completion of an accepted operation whose worker thread could not be started.
inline constexpr char kWorkerUnavailableMessage[] = "电视操作没能开始，请稍后重试。";

}  // namespace zentutv
