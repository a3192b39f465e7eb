#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace zentutv {

// `zentutv connect HOST:PORT`: connects and authorizes like every TV operation, then reads
// the TV's model and Android API level. Runs on the main thread; returns the exit status.
int RunConnectCommand(std::span<const std::string> args);

// Main queue: runs the connect operation against HOST:PORT, prints its outcome and calls
// `finish` with the exit status.
void ConnectAndPrint(const std::string& host, int64_t port, std::function<void(int)> finish);

// Splits "HOST:PORT"; false when it is not of that form.
bool SplitHostPort(const std::string& text, std::string* host, int64_t* port);

}  // namespace zentutv
