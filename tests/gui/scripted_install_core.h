#pragma once

// The core as the install screens see it, scripted: the desktop screens' scripted core (its
// reads, actions and batches) with the install members added; every call is recorded with its
// completion, and the test answers when it likes (never inside the call, as the core does).

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/palette.h"
#include "app/screens/tv_services.h"
#include "tests/support/scripted_tv_core.h"
#include "tv/desktop_state.h"

namespace zentutv {

struct InstallCall {
  std::string host;
  int64_t port = 0;
  ZentuTVInstallPackage package;
  bool allow_edition_change = false;
  bool local = false;
  Progress progress;
  InstallCompletion completion;
};

struct ScriptedInstallCore : ScriptedTVCore {
  std::vector<InstallCatalogCompletion> catalog_reads;
  std::vector<std::pair<std::string, LocalAPKCompletion>> file_reads;
  std::vector<InstallCall> installs;
  std::vector<PickedDocument> picks;

  // No store: the install screens remember nothing.
  TVServices Services() {
    TVServices services = ScriptedTVCore::Services(nullptr);
    services.readInstallCatalog = [this](InstallCatalogCompletion completion) {
      catalog_reads.push_back(std::move(completion));
    };
    services.readLocalAPK = [this](const std::string& path, LocalAPKCompletion completion) {
      file_reads.emplace_back(path, std::move(completion));
    };
    const auto install = [this](bool local) {
      return [this, local](const std::string& host, int64_t port, ZentuTVInstallPackage package,
                           bool allow, Progress progress, InstallCompletion completion) {
        installs.push_back({host, port, std::move(package), allow, local, std::move(progress),
                            std::move(completion)});
      };
    };
    services.installCatalogPackage = install(false);
    services.installLocalAPK = install(true);
    services.pickDocument = [this](QWidget*, PickedDocument picked) {
      picks.push_back(std::move(picked));
    };
    return services;
  }
};

inline ZentuTVInstallPackage CatalogRecord(int64_t edition, int64_t minimum_sdk) {
  ZentuTVInstallPackage record;
  record.edition = edition;
  record.version = "4.2.1";
  record.versionCode = edition == 2 ? 190 : 348;
  record.minimumSDK = minimum_sdk;
  record.source = kSourceBoth;
  record.sha256 = std::string(63, 'c') + static_cast<char>('0' + edition);
  return record;
}

// The three editions of one release, as the catalogs list them.
inline std::vector<ZentuTVInstallPackage> ThreeEditions() {
  return {CatalogRecord(0, 21), CatalogRecord(1, 21), CatalogRecord(2, 14)};
}

inline ZentuTVDesktopState TVState(int64_t api, std::vector<ZentuTVEdition> editions = {},
                                   std::vector<ZentuTVEdition> guard_candidates = {}) {
  DesktopStateFields fields;
  fields.androidAPI = api;
  fields.editions = std::move(editions);
  fields.guardCandidates = std::move(guard_candidates);
  fields.model = "MiTV-AYFR0";
  fields.hardwareSummary = "Android 14 · 2.0 GiB · arm64-v8a";
  return ScriptedDesktopState(std::move(fields));
}

// The text colour a kit label was given, "#rrggbb".
inline std::string TextColorOf(const QLabel* label) {
  const QString sheet = label->styleSheet();
  const qsizetype at = sheet.indexOf(QStringLiteral("color: "));
  return at < 0 ? std::string() : sheet.mid(at + 7, 7).toStdString();
}
inline std::string Hex(uint32_t rgb) {
  return ZentuColor(rgb).name().toStdString();
}

// The button titled `title` that `screen` shows, or null.
// New widgets show on the next pass of the event loop, so both first let it run.
inline QAbstractButton* ShownButton(const QWidget* screen, const QString& title) {
  QCoreApplication::processEvents();
  for (QAbstractButton* button : screen->findChildren<QAbstractButton*>()) {
    if (button->text() == title && button->isVisibleTo(screen)) return button;
  }
  return nullptr;
}
inline QAbstractButton* ShownButton(const QWidget* screen, const char* title) {
  return ShownButton(screen, QString::fromUtf8(title));
}

// The label showing exactly `text` on `screen`, or null.
inline QLabel* ShownLabel(const QWidget* screen, const char* text) {
  QCoreApplication::processEvents();
  for (QLabel* label : screen->findChildren<QLabel*>()) {
    if (label->text() == QString::fromUtf8(text) && label->isVisibleTo(screen)) return label;
  }
  return nullptr;
}

}  // namespace zentutv
