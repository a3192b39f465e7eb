#pragma once

// Scripted services for the install home, the address form and the update screen: the
// scripted core (a real discovery over a DNS-SD layer the test writes, recorders for the
// pairing client and the update check) and a key-value store of the test's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/announce.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/palette.h"
#include "app/screens/desktop_options_screen.h"
#include "app/screens/tv_services.h"
#include "platform/kv_store.h"
#include "tests/support/scripted_tv_core.h"
#include "tests/support/temp_dir.h"

namespace zentutv {

inline constexpr char kLegacyType[] = "_adb._tcp.";
inline constexpr char kConnectType[] = "_adb-tls-connect._tcp.";
inline constexpr char kPairingType[] = "_adb-tls-pairing._tcp.";

// The TV a desktop options screen was opened for.
struct OpenedTV {
  std::string host;
  int64_t port;
  bool operator==(const OpenedTV&) const = default;
};

class ReachFixture : public ::testing::Test {
 protected:
  ReachFixture() {
    previous_observer_ =
        SetAnnouncementObserver([this](const QString& text) { announced_.push_back(text); });
  }
  ~ReachFixture() override {
    delete stack_;
    SetAnnouncementObserver(std::move(previous_observer_));
  }

  TVServices Services() {
    TVServices services = core_.Services(&store_);
    services.searchLength = search_length_;
    return services;
  }

  // The TVs whose desktop options screen came up on top, by the state read it started once
  // it appeared.
  std::vector<OpenedTV> OpenedTVs() const {
    std::vector<OpenedTV> opened;
    if (stack_ == nullptr || qobject_cast<ZentuDesktopOptions*>(stack_->Top()) == nullptr) {
      return opened;
    }
    if (!QTest::qWaitFor([this] { return !core_.reads.empty(); }, 5000)) return opened;
    for (const ScriptedTVCore::Read& read : core_.reads) opened.push_back({read.host, read.port});
    return opened;
  }
  std::vector<std::string> OpenedURLs() const {
    std::vector<std::string> urls;
    for (const QUrl& url : core_.opened) urls.push_back(url.toString().toStdString());
    return urls;
  }

  void StoreRecentTV(const std::string& host, int64_t port, const std::string& model) {
    ASSERT_TRUE(store_.SetText("lastInstalledTV.host", host));
    ASSERT_TRUE(store_.SetInteger("lastInstalledTV.port", port));
    ASSERT_TRUE(store_.SetText("lastInstalledTV.model", model));
  }

  // A TV service `name` of `type` announced now, resolving to host:port.
  void AnnounceTV(const char* type, const std::string& name, const std::string& host,
                  uint16_t port) {
    core_.dnssd->AnswerIPv4(name, host, port);
    core_.dnssd->Announce(type, name);
  }

  // A window-sized stack showing `screen` as its root.
  NavigationStack& Show(QWidget* screen) {
    stack_ = new NavigationStack;
    stack_->resize(390, 844);
    stack_->Push(screen, false);
    stack_->show();
    return *stack_;
  }

  static bool ShowsColour(const QLabel* label, uint32_t rgb) {
    return label->styleSheet().contains(ZentuColor(rgb).name());
  }

  TempDir home_;
  KeyValueStore store_{home_.path() / "settings.json"};
  ScriptedTVCore core_;
  std::chrono::milliseconds search_length_{800};
  std::vector<QString> announced_;
  NavigationStack* stack_ = nullptr;
  AnnouncementObserver previous_observer_;
};

}  // namespace zentutv
