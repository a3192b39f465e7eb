#pragma once

// A scripted core for the install-side screens: every entry point of TVServices records its
// call and keeps the completion, and the test answers it when it wants, on the main thread,
// as the real core would (never inside the call).

#include <QUrl>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/tv_services.h"
#include "platform/kv_store.h"
#include "tests/support/scripted_dnssd.h"

namespace zentutv {

struct ScriptedTVCore {
  struct Read {
    std::string host;
    int64_t port = 0;
    Progress progress;
    DesktopStateCompletion completion;
  };
  struct Action {
    ZentuTVDesktopAction action = 0;
    ZentuTVEdition edition = 0;
    Progress progress;
    DesktopActionCompletion completion;
  };
  struct Batch {
    ZentuTVEdition edition = 0;
    ZentuTVGuardAction action = 0;
    Progress progress;
    GuardPermissionBatchCompletion completion;
  };
  struct Opener {
    ZentuTVEdition edition = 0;
    ZentuTVGuardPermission permission = 0;
    bool hasProgress = false;
    GuardSettingsCompletion completion;
  };
  struct Recovery {
    ZentuTVEdition edition = 0;
    RecoveryShownState shown;
    bool uninstall = false;
    Progress progress;
    RecoverCompletion completion;
  };

  std::vector<Read> reads;
  std::vector<Action> actions;
  std::vector<Batch> batches;
  std::vector<Opener> openers;
  std::vector<Recovery> recoveries;
  std::vector<QUrl> opened;
  struct InstallOptionsCall {
    std::string host;
    int64_t port = 0;
    std::vector<ZentuTVEdition> editions;
  };
  std::vector<InstallOptionsCall> installOptions;
  // Reaching a TV: the discovery searches this layer; pairings and update checks wait here.
  struct Pairing {
    std::string host;
    int64_t port = 0;
    std::string code;
    Progress progress;
    PairCompletion completion;
  };
  std::shared_ptr<ScriptedDNSSD> dnssd = std::make_shared<ScriptedDNSSD>();
  std::vector<Pairing> pairings;
  std::vector<std::function<void(AssistantUpdateResult)>> updateChecks;

  // Every call the screens made, of any kind.
  size_t Calls() const {
    return reads.size() + actions.size() + batches.size() + openers.size() + recoveries.size();
  }

  // Answers the last read with `state` (none: with `message`).
  void AnswerRead(std::optional<ZentuTVDesktopState> state,
                  std::optional<std::string> message = std::nullopt) {
    reads.back().completion(std::move(state), std::move(message));
  }

  // The services over this core; `store` takes the "lastInstalledTV.*" keys. With
  // `install_screen`, the install options factory returns a fresh widget of that name.
  TVServices Services(KeyValueStore* store, bool install_screen = false) {
    TVServices services;
    services.readDesktopState = [this](const std::string& host, int64_t port, Progress progress,
                                       DesktopStateCompletion completion) {
      reads.push_back({host, port, std::move(progress), std::move(completion)});
    };
    services.performDesktopAction = [this](const std::string&, int64_t, ZentuTVDesktopAction action,
                                           ZentuTVEdition edition, Progress progress,
                                           DesktopActionCompletion completion) {
      actions.push_back({action, edition, std::move(progress), std::move(completion)});
    };
    services.runGuardPermissionBatch = [this](const std::string&, int64_t, ZentuTVEdition edition,
                                              ZentuTVGuardAction action, Progress progress,
                                              GuardPermissionBatchCompletion completion) {
      batches.push_back({edition, action, std::move(progress), std::move(completion)});
    };
    services.openGuardPermissionSettings = [this](
                                               const std::string&, int64_t, ZentuTVEdition edition,
                                               ZentuTVGuardPermission permission, Progress progress,
                                               GuardSettingsCompletion completion) {
      openers.push_back({edition, permission, static_cast<bool>(progress), std::move(completion)});
    };
    services.recoverDesktop = [this](const std::string&, int64_t, ZentuTVEdition edition,
                                     const RecoveryShownState& shown, bool uninstall,
                                     Progress progress, RecoverCompletion completion) {
      recoveries.push_back({edition, shown, uninstall, std::move(progress), std::move(completion)});
    };
    services.store = store;
    services.browser = [this](const QUrl& url) {
      opened.push_back(url);
      return true;
    };
    services.makeDiscovery = [this] { return std::make_unique<ZentuDiscovery>(dnssd); };
    services.searchLength = std::chrono::milliseconds(800);
    services.pairWireless = [this](const std::string& host, int64_t port, SecretBytes code,
                                   Progress progress, PairCompletion completion) {
      pairings.push_back({host, port,
                          std::string(reinterpret_cast<const char*>(code.data()), code.size()),
                          std::move(progress), std::move(completion)});
    };
    services.checkAssistantUpdates = [this](std::function<void(AssistantUpdateResult)> done) {
      updateChecks.push_back(std::move(done));
    };
    services.runningVersion = "1.4.2";
    if (install_screen) {
      services.makeInstallOptions = [this](const TVServices&, const std::string& host, int64_t port,
                                           const ZentuTVDesktopState& state) -> QWidget* {
        installOptions.push_back({host, port, state.editions()});
        auto* screen = new QWidget();
        screen->setObjectName(QStringLiteral("scriptedInstallOptions"));
        return screen;
      };
    }
    return services;
  }
};

}  // namespace zentutv
