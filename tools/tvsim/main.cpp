// zentutv-tvsim: a simulated Android TV on an ADB port, for tests and demos.

#include <signal.h>

#include <cstdio>
#include <string>

#include "tools/tvsim/adbd/command_line.h"
#include "tools/tvsim/adbd/simulator.h"
#include "tools/tvsim/android/android_tv.h"
#include "tools/tvsim/settings/settings_key.h"
#include "tools/tvsim/settings/settings_site.h"

namespace {

int Dump(const tvsim::CommandLine& line) {
  std::string error;
  const std::optional<tvsim::AndroidTV> tv = tvsim::AndroidTV::Open(
      line.simulator.state_dir, line.simulator.seed, line.simulator.android, &error);
  if (!tv) {
    std::fprintf(stderr, "zentutv-tvsim: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", tv->DumpJSON().c_str());
  return 0;
}

// Serves until SIGINT or SIGTERM. The signals are blocked before any thread starts, so only
// sigwait on the main thread sees them.
int Serve(const tvsim::CommandLine& line) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  tvsim::Simulator simulator;
  std::string error;
  const std::optional<tvsim::Endpoint> endpoint = simulator.Start(line.simulator, &error);
  if (!endpoint) {
    std::fprintf(stderr, "zentutv-tvsim: %s\n", error.c_str());
    return 1;
  }
  // Scripts wait for this line before they connect.
  std::printf("listening on %s:%u\n", endpoint->address.c_str(), endpoint->port);
  if (const std::optional<tvsim::Endpoint> tls = simulator.tls_endpoint()) {
    std::printf("wireless debugging on %s:%u\n", tls->address.c_str(), tls->port);
  }
  if (const std::optional<tvsim::Endpoint> pairing = simulator.pair_endpoint()) {
    std::printf("pairing on %s:%u with code %s\n", pairing->address.c_str(), pairing->port,
                line.simulator.wireless.pair_code.c_str());
  }
  for (const std::string& service : simulator.announced()) {
    std::printf("announcing %s\n", service.c_str());
  }
  tvsim::SettingsSite settings;
  if (line.settings) {
    const std::optional<std::string> key =
        tvsim::LoadOrCreateSettingsKey(line.simulator.state_dir, &error);
    const std::optional<std::string> link =
        key ? settings.Start(*line.settings, *key, stdout, &error) : std::nullopt;
    if (!link) {
      std::fprintf(stderr, "zentutv-tvsim: %s\n", error.c_str());
      simulator.Stop();
      return 1;
    }
    std::printf("settings page on %s\n", link->c_str());
  }
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  settings.Stop();
  simulator.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<tvsim::CommandLine> line =
      tvsim::ParseCommandLine({argv, static_cast<size_t>(argc)}, &error);
  if (!line) {
    std::fprintf(stderr, "zentutv-tvsim: %s\n%s", error.c_str(), tvsim::Usage().c_str());
    return 2;
  }
  if (line->help) {
    std::printf("%s", tvsim::Usage().c_str());
    return 0;
  }
  return line->dump ? Dump(*line) : Serve(*line);
}
