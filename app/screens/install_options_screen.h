#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/kit/zentu_screen.h"
#include "app/screens/install_options_rules.h"
#include "app/screens/tv_services.h"

class QAbstractButton;
class QBoxLayout;
class QLabel;

namespace zentutv {

class SegmentedControl;

// The install options of one TV: an edition from the live catalogs or a picked APK, what to
// do after the install, and the confirmation that opens the progress screen. Reads the
// catalogs on its first appearance. Lives in a NavigationStack; main thread only. Every
// completion it hands out holds it weakly, so a closed screen ignores the answer.
class ZentuInstallOptions : public ZentuScreen {
  Q_OBJECT
 public:
  ZentuInstallOptions(std::string host, int64_t port, ZentuTVDesktopState state,
                      TVServices services, QWidget* parent = nullptr);

  void checkLatest();
  void changeSource();
  void renderInstallOptions();
  void updateInstallButton();
  void pickAPK();
  // What the picker (or a drop) chose; none changes nothing.
  void documentPicked(const std::optional<std::string>& path);
  void confirmInstall();

  // For tests and the screen registry.
  QAbstractButton* installButton() const { return _install; }
  SegmentedControl* sourceSwitch() const { return _source; }
  SegmentedControl* planSwitch() const { return _plan; }
  QLabel* statusNote() const { return _status; }
  QWidget* followUps() const { return _options; }
  QWidget* choices() const { return _choicesView; }
  const InstallOptionsModel& model() const { return _model; }
  const std::vector<InstallPlan>& plans() const { return _plans; }

 signals:
  // The catalogs or a picked file answered: nothing on this screen is waiting any more.
  void settled();

 public:
  void ScreenDidAppear(bool animated) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void DidAppear();
  void ShowStatus(const StatusNote& note);
  void ClearChoices();
  void RenderLocal();
  void RenderOnline();
  void RefillPlans();
  void SelectRecord(size_t index);
  void StartInstall(const ZentuTVInstallPackage& package, InstallPlan plan, bool allow);
  void SettleIfIdle();

  std::string _host;
  int64_t _port;
  ZentuTVDesktopState _state;
  TVServices _services;
  InstallOptionsModel _model;
  SegmentedControl* _source = nullptr;
  SegmentedControl* _plan = nullptr;
  std::vector<InstallPlan> _plans;
  QAbstractButton* _install = nullptr;
  QLabel* _status = nullptr;
  QWidget* _choicesView = nullptr;
  QBoxLayout* _choices = nullptr;
  QWidget* _options = nullptr;
  QBoxLayout* _planHolder = nullptr;
  bool _requestedCatalog = false;
};

}  // namespace zentutv
