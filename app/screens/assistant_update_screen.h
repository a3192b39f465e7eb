#pragma once

#include <optional>
#include <string>

#include "app/kit/zentu_screen.h"
#include "app/screens/tv_services.h"

class QAbstractButton;
class QLabel;

namespace zentutv {

struct UpdateScreenLook;

// The assistant update screen: the running version, and on request the newest published iOS
// build with a download offer when it is newer. Main thread only; the check's completion holds
// the screen weakly.
class ZentuAssistantUpdate final : public ZentuScreen {
  Q_OBJECT
 public:
  explicit ZentuAssistantUpdate(TVServices services, QWidget* parent = nullptr);

  // Starts one check; the button stays disabled until its result is shown.
  void checkUpdates();

  QLabel* statusLabel() const { return _status; }
  QAbstractButton* checkButton() const { return _check; }
  QAbstractButton* downloadButton() const { return _download; }
  QAbstractButton* releasesButton() const { return _releases; }

 signals:
  // A check's result is on screen.
  void checked();

 private:
  void Show(const UpdateScreenLook& look);

  TVServices _services;
  QLabel* _status = nullptr;
  QAbstractButton* _check = nullptr;
  QAbstractButton* _download = nullptr;
  QAbstractButton* _releases = nullptr;
  std::optional<std::string> _assetURL;
};

}  // namespace zentutv
