#include "tools/tvsim/adbd/services.h"

#include "tools/tvsim/adbd/exec_service.h"
#include "tools/tvsim/adbd/shell_service.h"
#include "tools/tvsim/adbd/sync_service.h"

namespace tvsim {

std::unique_ptr<StreamService> OpenService(std::string_view name, const Device& device,
                                           const Faults& faults, bool aimed, WireLog& log,
                                           int connection, std::string* why) {
  constexpr std::string_view kShell = "shell:";
  if (name.starts_with(kShell)) {
    std::optional<ShellProcess> process =
        device.StartShell(std::string(name.substr(kShell.size())), why);
    if (!process) return nullptr;
    return std::make_unique<ShellService>(std::move(*process), faults, aimed);
  }
  if (IsExecService(name)) return OpenExecService(name, device, faults, aimed, why);
  if (name == "sync:") return std::make_unique<SyncService>(device, faults, log, connection);
  *why = "no such service";
  return nullptr;
}

}  // namespace tvsim
