#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings_link/camera_access.h"
#include "settings_link/camera_feed.h"
#include "settings_link/manage_builders.h"

class QLabel;
class QAbstractButton;

namespace zentutv {

class CameraPreview;
class QRFrameReader;

// What the scanner needs from the platform, passed in so that tests can script the camera.
struct ScannerServices {
  std::function<std::unique_ptr<CameraFeed>()> make_feed = MakeSystemCameraFeed;
  std::shared_ptr<CameraAccess> access = MakeSystemCameraAccess();
};

// Reads the QR code the TV shows and hands the first valid settings link over, once. Frames
// are decoded on the scanner's own serial queue; everything else runs on the main thread.
class TVScanner : public manage::ManageScreen {
 public:
  explicit TVScanner(ScannerServices services = {}, QWidget* parent = nullptr);
  ~TVScanner() override;

  std::function<void(std::string endpoint)> onScan;
  std::function<void()> onPaste;

  void beginCapture();
  void unavailable(const std::string& text);
  void usePaste();
  // The detection callback: the texts of the codes seen in one frame, in order.
  void detected(const std::vector<std::string>& texts);

  bool captured() const { return _captured; }
  bool capturing() const { return _capture != nullptr; }
  QLabel* hint() const { return _hint; }
  QWidget* camera() const { return _camera; }
  QAbstractButton* pasteButton() const { return _pasteButton; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Act(const ScannerStep& step);
  void RequestAccess();
  void SetHint(const QString& text);
  // Gives hint and button the heights their texts need at the current width and the camera
  // the rest (at least what its placeholder needs); scrolls when that is more than the screen.
  void FitContent();
  // In a window, shown as the top of its stack, and nothing captured yet.
  bool Listening() const;

  ScannerServices _services;
  bool _captured = false;
  std::unique_ptr<CameraFeed> _capture;
  std::unique_ptr<QRFrameReader> _reader;
  CameraPreview* _preview = nullptr;
  QScrollArea* _scroll = nullptr;
  QWidget* _content = nullptr;
  QWidget* _camera = nullptr;
  QLabel* _hint = nullptr;
  QAbstractButton* _pasteButton = nullptr;
};

}  // namespace zentutv
