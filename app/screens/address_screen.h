#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/kit/zentu_screen.h"
#include "app/screens/tv_services.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace zentutv {

class SegmentedControl;

// The form on which the user types how to reach a TV: an address and port, or pairing by the
// six-digit code first and then the connect port. Pushes the TV's desktop options when the
// input holds up; does no connection work itself. Main thread only; the pairing's handlers
// hold the screen weakly.
class ZentuAddress final : public ZentuScreen {
  Q_OBJECT
 public:
  // An empty form in direct mode.
  explicit ZentuAddress(TVServices services, QWidget* parent = nullptr);
  // Pairing mode for a discovered pairing service, the fields filled (a port of 0 is none).
  ZentuAddress(TVServices services, const std::string& host, int64_t pair_port,
               int64_t connect_port, QWidget* parent = nullptr);

  void updateMode();
  void submitAddress();
  void reportAddressError(const QString& text);
  void dismissKeyboard();

  QLineEdit* addressField() const { return _address; }
  QLineEdit* portField() const { return _port; }
  QLineEdit* pairPortField() const { return _pairPort; }
  QLineEdit* codeField() const { return _code; }
  SegmentedControl* modeControl() const { return _mode; }
  QWidget* pairFields() const { return _pairFields; }
  QLabel* statusLabel() const { return _status; }
  QAbstractButton* continueButton() const { return _continue; }
  QWidget* keyboardAccessory() const { return _accessory; }
  bool pairing() const { return _pairing; }

 signals:
  // A pairing attempt has ended and its outcome is shown.
  void pairingEnded(bool ok);

 private:
  void Build();
  void StartPairing(const std::string& host, int64_t pair_port);
  void PairingEnded(const std::string& host, bool ok, const std::string& message);
  void SetControlsEnabled(bool enabled);
  void ShowStatus(const QString& text, uint32_t rgb);
  void OpenTV(const std::string& host, int64_t port);

  TVServices _services;
  QLineEdit* _address = nullptr;
  QLineEdit* _port = nullptr;
  QLineEdit* _pairPort = nullptr;
  QLineEdit* _code = nullptr;
  SegmentedControl* _mode = nullptr;
  QWidget* _pairFields = nullptr;
  QLabel* _status = nullptr;
  QAbstractButton* _continue = nullptr;
  QWidget* _accessory = nullptr;
  std::optional<std::string> _pairedHost;
  std::optional<std::string> _initialHost;
  int64_t _initialPairPort = 0;
  int64_t _initialConnectPort = 0;
  bool _pairing = false;
};

}  // namespace zentutv
