#include "app/shell/screen_registry.h"

#include <QLineEdit>
#include <QPointer>
#include <array>

#include "app/kit/navigation_stack.h"
#include "app/kit/segmented_control.h"
#include "app/kit/zentu_screen.h"
#include "app/screens/address_screen.h"
#include "app/screens/assistant_update_screen.h"
#include "app/screens/desktop_options_rules.h"
#include "app/screens/desktop_options_screen.h"
#include "app/screens/donate_screen.h"
#include "app/screens/guard_details_screen.h"
#include "app/screens/help_screen.h"
#include "app/screens/install_home_screen.h"
#include "app/screens/install_options_rules.h"
#include "app/screens/install_options_screen.h"
#include "app/screens/notice_screen.h"
#include "app/screens/progress_screen.h"
#include "app/screens/restore_screen.h"
#include "app/screens/tv_services.h"
#include "app/shell/sample_reach_core.h"
#include "app/shell/sample_tv_core.h"
#include "app/shell/tv_screen_loader.h"
#include "app/shell/zentu_scene_delegate.h"
#include "app/shell/zentu_tab_bar_controller.h"
#include "platform/keychain.h"
#include "settings_link/endpoint_store.h"
#include "settings_link/link_form.h"
#include "settings_link/manage_root.h"
#include "settings_link/settings_endpoint.h"
#include "settings_link/tv_scanner.h"
#include "settings_link/tv_settings_screen.h"

namespace zentutv {
namespace {

// The TV page for the link SettingsScreenLink chose.
void MakeTVSettingsScreen(NavigationStack& stack, const ScreenOptions& options) {
  auto* screen =
      new TVSettingsScreen(options.endpoint.toStdString(), SystemTVSettingsCore(), {}, {});
  PushAboveBlankRoot(stack, screen);
  stack.SetRightItem(screen, screen->connectionMenu());
}

// The Manage root over the user's keychain; its TV page is the real one. No tab bar here, so
// the root never opens the saved page by itself.
void MakeManageRoot(NavigationStack& stack, const ScreenOptions&) {
  ManageRootServices services;
  services.store = LinkStoreOn(SystemKeychain());
  services.make_settings_page = [&stack](const std::string& endpoint,
                                         std::function<void()> on_replace,
                                         std::function<void()> on_forget) {
    auto* page = new TVSettingsScreen(endpoint, SystemTVSettingsCore(), std::move(on_replace),
                                      std::move(on_forget));
    stack.SetRightItem(page, page->connectionMenu());
    return page;
  };
  services.manage_tab_selected = [] { return false; };
  stack.Push(ZentuMakeManageController({}, std::move(services)), false);
}

// The whole assistant: its three tabs with `options.tab` selected.
QWidget* MakeShell(const ScreenOptions& options) {
  ZentuSceneDelegate scene;
  return scene.Connect(SystemShellServices(), options.tab);
}

// The desktop screens' core: the named TV's, or without one the sample's fullest state.
TVServices DesktopServicesFor(const ScreenOptions& options) {
  return options.host.empty() ? SampleTVServices() : SystemTVServices();
}
std::string DesktopHost(const ScreenOptions& options) {
  return options.host.empty() ? kSampleTVHost : options.host;
}
int64_t DesktopPort(const ScreenOptions& options) {
  return options.host.empty() ? kSampleTVPort : options.port;
}

// The desktop options screen above a blank root, as the install home pushes it.
void MakeDesktopOptions(NavigationStack& stack, const ScreenOptions& options) {
  stack.Push(new ZentuScreen(), false);
  PushDesktopOptions(stack, DesktopServicesFor(options), DesktopHost(options), DesktopPort(options),
                     false);
}

// A screen the desktop options screen pushes for one edition with the state it holds: the
// state is read first; the edition is --edition or the TV's first installed one.
using EditionScreen =
    std::function<QWidget*(TVServices services, const std::string& host, int64_t port,
                           ZentuTVEdition edition, const ZentuTVDesktopState& state)>;
void MakeAfterDesktopState(NavigationStack& stack, const ScreenOptions& options, EditionScreen make,
                           bool needs_edition = true) {
  TVServices services = DesktopServicesFor(options);
  const std::string host = DesktopHost(options);
  const int64_t port = DesktopPort(options);
  stack.Push(
      new TVScreenLoader([=](TVScreenLoader* loader) {
        QPointer<TVScreenLoader> weak(loader);
        services.readDesktopState(
            host, port, [](const std::string&) {},
            [=](std::optional<ZentuTVDesktopState> state, std::optional<std::string> message) {
              if (!weak) return;
              if (!state) return weak->Fail(message.value_or(std::string(kDesktopReadFailed)));
              std::optional<ZentuTVEdition> edition = options.edition;
              if (!edition && !state->editions().empty()) edition = state->editions()[0];
              if (!edition && needs_edition) return weak->Fail(std::string(kDesktopNotInstalled));
              weak->Show(make(services, host, port, edition.value_or(-1), *state));
            });
      }),
      false);
}

void MakeGuardDetails(NavigationStack& stack, const ScreenOptions& options) {
  MakeAfterDesktopState(stack, options,
                        [](TVServices services, const std::string& host, int64_t port,
                           ZentuTVEdition edition, const ZentuTVDesktopState&) -> QWidget* {
                          return new ZentuGuardDetails(std::move(services), host, port, edition);
                        });
}

void MakeRestore(NavigationStack& stack, const ScreenOptions& options) {
  MakeAfterDesktopState(stack, options,
                        [](TVServices services, const std::string& host, int64_t port,
                           ZentuTVEdition edition, const ZentuTVDesktopState& state) -> QWidget* {
                          return new ZentuRestore(std::move(services), host, port, edition, state);
                        });
}

TVServices ReachServicesFor(const ScreenOptions& options) {
  return options.system_core ? SystemTVServices() : SampleReachServices();
}

// The plain form, or the form for a pairing service when a pairing host is given.
void MakeAddressForm(NavigationStack& stack, const ScreenOptions& options) {
  if (options.pair_host.isEmpty()) {
    PushAboveBlankRoot(stack, new ZentuAddress(ReachServicesFor(options)));
    return;
  }
  PushAboveBlankRoot(stack,
                     new ZentuAddress(ReachServicesFor(options), options.pair_host.toStdString(),
                                      options.pair_port, options.connect_port));
}

// The form for the sample's pairing service, as a tap on its row opens it.
ZentuAddress* SamplePairingForm(NavigationStack& stack) {
  auto* form = new ZentuAddress(SampleReachServices(), kSampleLivingRoomHost, kSamplePairPort,
                                kSampleConnectPort);
  PushAboveBlankRoot(stack, form);
  return form;
}

// The form once the sample's pairing has succeeded: it asks only for the connect port.
void MakePairedAddressForm(NavigationStack& stack, const ScreenOptions&) {
  ZentuAddress* form = SamplePairingForm(stack);
  form->codeField()->setText(QStringLiteral("123456"));
  form->submitAddress();
}

// The update screen; over the sample, after a check that found a newer build.
void MakeAssistantUpdate(NavigationStack& stack, const ScreenOptions& options) {
  auto* screen = new ZentuAssistantUpdate(ReachServicesFor(options));
  PushAboveBlankRoot(stack, screen);
  if (!options.system_core) screen->checkUpdates();
}

// The install options of the TV the options name, its state read first as the desktop options
// screen would have; with --apk, that file picked at once. Without a TV, the sample's fullest
// state: three choices, one the TV cannot take.
void MakeInstallOptions(NavigationStack& stack, const ScreenOptions& options) {
  MakeAfterDesktopState(
      stack, options,
      [apk = options.apk](TVServices services, const std::string& host, int64_t port,
                          ZentuTVEdition, const ZentuTVDesktopState& state) -> QWidget* {
        auto* screen = new ZentuInstallOptions(host, port, state, std::move(services));
        if (!apk.empty()) {
          screen->sourceSwitch()->Select(1);
          screen->documentPicked(apk);
        }
        return screen;
      },
      /*needs_edition=*/false);
}

// The newest catalog record of `edition`, or none with the reason.
void NewestOfEdition(const TVServices& services, int64_t edition, LocalAPKCompletion chosen) {
  services.readInstallCatalog(
      [chosen, edition](std::optional<std::vector<ZentuTVInstallPackage>> list,
                        std::optional<std::string> message) {
        if (list) {
          for (const ZentuTVInstallPackage& record : *list) {
            if (record.edition == edition) return chosen(record, std::nullopt);
          }
          message = "the catalogs list no such edition";
        }
        chosen(std::nullopt, std::move(message));
      });
}

// The progress screen with what the options screen would hand over: the package (--apk, or the
// newest of --edition), the plan, and whether the TV's state allows an edition change. Without
// a TV, the sample installs the standard edition and switches its guard on.
void MakeProgress(NavigationStack& stack, const ScreenOptions& options) {
  const bool sample = options.host.empty();
  const int64_t edition = sample ? ZentuTVEditionStandard : options.edition.value_or(0);
  const InstallPlan plan = sample ? kPlanEnableGuard : options.plan;
  TVServices services = DesktopServicesFor(options);
  const std::string host = DesktopHost(options);
  const int64_t port = DesktopPort(options);
  const std::string apk = options.apk;
  stack.Push(
      new TVScreenLoader([=](TVScreenLoader* loader) {
        QPointer<TVScreenLoader> weak(loader);
        services.readDesktopState(
            host, port, [](const std::string&) {},
            [=](std::optional<ZentuTVDesktopState> state, std::optional<std::string> message) {
              if (!weak) return;
              if (!state) {
                return weak->Fail(message.value_or(std::string(kDesktopReadFailed)));
              }
              const auto chosen = [=](std::optional<ZentuTVInstallPackage> package,
                                      std::optional<std::string> why) {
                if (!weak) return;
                if (!package) return weak->Fail(why.value_or("no such package"));
                const bool allow = AllowEditionChange(*package, *state);
                weak->Show(
                    new ZentuProgress(host, port, std::move(*package), plan, allow, services));
              };
              if (apk.empty()) return NewestOfEdition(services, edition, chosen);
              services.readLocalAPK(apk, chosen);
            });
      }),
      false);
}

// One line per screen: its name and how it enters the stack.
const std::array kScreens = {
    ScreenEntry{"shell",
                [](NavigationStack& stack, const ScreenOptions& options) {
                  QWidget* shell = MakeShell(options);
                  NavigationStack::SetBarHiddenAtRoot(shell, true);
                  stack.Push(shell, false);
                },
                MakeShell},
    ScreenEntry{"home",
                [](NavigationStack& stack, const ScreenOptions& options) {
                  stack.Push(new ZentuInstallHome(ReachServicesFor(options)), false);
                }},
    ScreenEntry{"address", MakeAddressForm},
    ScreenEntry{"address-pairing",
                [](NavigationStack& stack, const ScreenOptions&) { SamplePairingForm(stack); }},
    ScreenEntry{"address-paired", MakePairedAddressForm},
    ScreenEntry{"update", MakeAssistantUpdate},
    ScreenEntry{"help", [](NavigationStack& stack,
                           const ScreenOptions&) { stack.Push(new ZentuHelp(), false); }},
    ScreenEntry{"donate",
                [](NavigationStack& stack, const ScreenOptions&) {
                  PushAboveBlankRoot(stack, new ZentuDonate());
                }},
    ScreenEntry{"notice", [](NavigationStack& stack,
                             const ScreenOptions&) { stack.Push(new NoticeScreen(), false); }},
    ScreenEntry{"settings", MakeTVSettingsScreen},
    ScreenEntry{"manage", MakeManageRoot},
    ScreenEntry{"link-form",
                [](NavigationStack& stack, const ScreenOptions&) {
                  PushAboveBlankRoot(stack, new LinkForm());
                }},
    ScreenEntry{"desktop", MakeDesktopOptions},
    ScreenEntry{"guard", MakeGuardDetails},
    ScreenEntry{"restore", MakeRestore},
    ScreenEntry{"install-options", MakeInstallOptions},
    ScreenEntry{"progress", MakeProgress},
    ScreenEntry{"scanner",
                [](NavigationStack& stack, const ScreenOptions&) {
                  PushAboveBlankRoot(stack, new TVScanner());
                }},
};

}  // namespace

std::optional<QString> SettingsScreenLink(const QString& endpoint, QString* problem) {
  if (!endpoint.isEmpty()) {
    const std::optional<std::string> link = ZentuTVParseEndpoint(endpoint.toStdString());
    if (!link) {
      *problem =
          QStringLiteral("--endpoint needs a TV settings link, e.g. http://192.168.1.20:8790/KEY/");
      return std::nullopt;
    }
    return QString::fromStdString(*link);
  }
  const std::optional<std::string> saved = ZentuTVReadEndpoint();
  if (!saved) {
    *problem = QStringLiteral("no settings link is saved: give --endpoint LINK");
    return std::nullopt;
  }
  return QString::fromStdString(ZentuTVParseEndpoint(*saved).value_or(*saved));
}

std::span<const ScreenEntry> ScreenRegistry() {
  return kScreens;
}

const ScreenEntry* FindScreen(const QString& name) {
  for (const ScreenEntry& entry : kScreens) {
    if (name == QLatin1String(entry.name)) return &entry;
  }
  return nullptr;
}

}  // namespace zentutv
