#pragma once

// Desktop states as a TV might report them, for tests of the screens and their rules. Each
// builder returns fields to adjust before ScriptedDesktopState makes the state.

#include "tv/desktop_state.h"

namespace zentutv {

// An API 34 TV with nothing of ZentuTV installed.
inline DesktopStateFields EmptyTVFields(std::string model = "MiTV") {
  DesktopStateFields fields;
  fields.model = std::move(model);
  fields.androidAPI = 34;
  fields.hardwareSummary = "Android 14 · 2.0 GiB · arm64-v8a";
  fields.architectures = {"arm64-v8a", "armeabi-v7a"};
  fields.guardStateKnown = true;
  fields.originalHome = "com.google.android.tvlauncher/.MainActivity";
  fields.deviceIdentity = "c2FtcGxlLWlkZW50aXR5";
  return fields;
}

// The standard edition installed, offered as home but not the home, its guard off.
inline DesktopStateFields StandardFields() {
  DesktopStateFields fields = EmptyTVFields();
  fields.editions = {ZentuTVEditionStandard};
  fields.homeCandidates = {ZentuTVEditionStandard};
  fields.guardCandidates = {ZentuTVEditionStandard};
  fields.installedVersions = {{ZentuTVEditionStandard, "4.2.1"}};
  return fields;
}

// Standard and lite installed, both offered as home, neither the home.
inline DesktopStateFields StandardAndLiteFields() {
  DesktopStateFields fields = StandardFields();
  fields.editions = {ZentuTVEditionStandard, ZentuTVEditionLite};
  fields.homeCandidates = {ZentuTVEditionStandard, ZentuTVEditionLite};
  fields.guardCandidates = {ZentuTVEditionStandard, ZentuTVEditionLite};
  fields.installedVersions = {{ZentuTVEditionStandard, "4.2.1"}, {ZentuTVEditionLite, "4.2.1"}};
  return fields;
}

// The guard edition installed: never a home, its guard on.
inline DesktopStateFields GuardEditionFields() {
  DesktopStateFields fields = EmptyTVFields();
  fields.editions = {ZentuTVEditionGuard};
  fields.guardCandidates = {ZentuTVEditionGuard};
  fields.enabledGuards = {ZentuTVEditionGuard};
  fields.installedVersions = {{ZentuTVEditionGuard, "4.2.1"}};
  return fields;
}

}  // namespace zentutv
