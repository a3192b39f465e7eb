#include "app/screens/address_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "app/kit/accessibility.h"
#include "app/kit/announce.h"
#include "app/kit/filled_button.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/page_builders.h"
#include "app/kit/palette.h"
#include "app/kit/qt_text.h"
#include "app/kit/segmented_control.h"
#include "app/kit/text_field.h"
#include "app/screens/address_rules.h"
#include "app/screens/desktop_options_screen.h"

namespace zentutv {
namespace {

enum class Keys { kURL, kNumber };

// The form's field: the kit's text field with a clear button, no corrections, and digits only
// where the phone shows a number pad.
QLineEdit* Input(std::string_view placeholder, std::string_view name, Keys keys) {
  TextFieldLook look;
  look.clear_button = true;
  auto* field = new ZentuTextField(QtText(placeholder), look);
  field->setAccessibleName(QtText(name));
  field->setInputMethodHints(keys == Keys::kNumber
                                 ? Qt::ImhDigitsOnly
                                 : Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase |
                                       Qt::ImhNoPredictiveText);
  if (keys == Keys::kNumber) {
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
  }
  return field;
}

// The bar the phone shows above the keyboard: a flexible space and "完成", here docked at the
// bottom of the screen while a field is being edited.
QWidget* AccessoryBar(std::function<void()> done) {
  auto* bar = new KitContainer;
  bar->setObjectName(QStringLiteral("keyboardAccessory"));
  StylePageSurface(bar, palette::kNavigationBar, palette::kListBorder, 0);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 6, 16, 6);
  row->addStretch(1);
  auto* button = new QPushButton(QtText(kAddressDone));
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setMinimumHeight(36);
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
          .arg(ZentuColor(palette::kAccent).name()));
  FollowTextSize(button, TextStyle::kBody, 17, QFont::DemiBold);
  QObject::connect(button, &QAbstractButton::clicked, button, std::move(done));
  row->addWidget(button);
  bar->hide();
  return bar;
}

QString Decimal(int64_t value) {
  return value > 0 ? QString::number(value) : QString();
}

// The field's text as UTF-8 that is overwritten when this goes: for the pairing code.
class WipedUtf8 {
 public:
  explicit WipedUtf8(const QLineEdit* field) : bytes_(field->text().toUtf8()) {}
  ~WipedUtf8() { std::fill(bytes_.begin(), bytes_.end(), '\0'); }
  WipedUtf8(const WipedUtf8&) = delete;
  WipedUtf8& operator=(const WipedUtf8&) = delete;
  std::string_view view() const { return {bytes_.constData(), size_t(bytes_.size())}; }

 private:
  QByteArray bytes_;
};

}  // namespace

ZentuAddress::ZentuAddress(TVServices services, QWidget* parent)
    : ZentuScreen(parent), _services(std::move(services)) {
  Build();
}

ZentuAddress::ZentuAddress(TVServices services, const std::string& host, int64_t pair_port,
                           int64_t connect_port, QWidget* parent)
    : ZentuScreen(parent),
      _services(std::move(services)),
      _initialHost(host),
      _initialPairPort(pair_port),
      _initialConnectPort(connect_port) {
  Build();
}

void ZentuAddress::Build() {
  setWindowTitle(QtText(kAddressTitle));
  _accessory = AccessoryBar([this] { dismissKeyboard(); });
  QBoxLayout* content = ZentuScrollWithInsets(this, _accessory, 14, 20, 26, 20);
  content->addWidget(Intro(QtText(kAddressIntroTitle), QtText(kAddressIntroBody)));
  _mode = new SegmentedControl({QtText(kAddressModeDirect), QtText(kAddressModePairing)});
  _mode->Select(_initialHost ? 1 : 0);
  // Its titles do not wrap: at the largest text sizes it keeps the column's width and cuts
  // them, as the platform's control does, instead of widening the form past the screen.
  _mode->setSizePolicy(QSizePolicy::Ignored, _mode->sizePolicy().verticalPolicy());
  content->addWidget(_mode);

  _address = Input(kAddressHostPlaceholder, kAddressHostName, Keys::kURL);
  _address->setText(QtText(_initialHost.value_or("")));
  _pairPort = Input(kAddressPairPortPlaceholder, kAddressPairPortName, Keys::kNumber);
  _pairPort->setText(Decimal(_initialPairPort));
  _code = Input(kAddressCodePlaceholder, kAddressCodeName, Keys::kNumber);
  _port = Input(kAddressPortPlaceholderDirect, kAddressPortName, Keys::kNumber);
  _port->setText(Decimal(_initialConnectPort));
  _pairFields =
      ZentuColumn({Note(QtText(kAddressPairNote)), Heading(QtText(kAddressPairPortHeading), 15),
                   _pairPort, Heading(QtText(kAddressCodeHeading), 15), _code},
                  5);
  content->addWidget(ZentuPanel({Heading(QtText(kAddressHostHeading), 15), _address, _pairFields,
                                 Heading(QtText(kAddressPortHeading), 15), _port},
                                7));
  _status = Note(QString());
  content->addWidget(_status);
  QPointer<ZentuAddress> self(this);
  _continue = Action(QtText(kAddressConnect), QStringLiteral("arrow.right"), true, [self] {
    if (self) self->submitAddress();
  });
  content->addWidget(_continue);

  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    _accessory->setVisible(now == _address || now == _port || now == _pairPort || now == _code);
  });
  connect(_mode, &SegmentedControl::changed, this, [this] { updateMode(); });
  connect(_address, &QLineEdit::textChanged, this, [this] { updateMode(); });
  connect(_address, &QLineEdit::returnPressed, this,
          [this] { (_pairFields->isHidden() ? _port : _pairPort)->setFocus(Qt::TabFocusReason); });
  updateMode();
}

void ZentuAddress::updateMode() {
  const AddressModeLook look = UpdateModeFor(static_cast<AddressMode>(_mode->SelectedIndex()),
                                             _address->text().toStdString(), _pairedHost);
  static_cast<FilledButton*>(_continue)->SetTitle(QtText(look.button));
  _pairFields->setVisible(look.pair_block_visible);
  ShowStatus(QtText(look.status), palette::kSecondaryText);
  _port->setPlaceholderText(QtText(look.port_placeholder));
}

void ZentuAddress::ShowStatus(const QString& text, uint32_t rgb) {
  _status->setText(text);
  _status->setStyleSheet(
      QStringLiteral("color: %1; background: transparent;").arg(ZentuColor(rgb).name()));
}

void ZentuAddress::reportAddressError(const QString& text) {
  ShowStatus(text, palette::kCaution);
  Announce(this, text);
}

void ZentuAddress::dismissKeyboard() {
  if (QWidget* focused = focusWidget()) focused->clearFocus();
}

void ZentuAddress::submitAddress() {
  if (_pairing) return;
  const std::string address = _address->text().toStdString();
  const std::string port = _port->text().toStdString();
  const std::string pair_port = _pairPort->text().toStdString();
  const WipedUtf8 code(_code);
  const AddressStep step = SubmitAddress({static_cast<AddressMode>(_mode->SelectedIndex()), address,
                                          port, pair_port, code.view(), _pairedHost});
  if (const auto* error = std::get_if<AddressError>(&step)) {
    reportAddressError(QtText(error->text));
  } else if (const auto* pair = std::get_if<zentutv::StartPairing>(&step)) {
    StartPairing(pair->host, pair->pair_port);
  } else {
    const auto& connect = std::get<ConnectTo>(step);
    OpenTV(connect.host, connect.port);
  }
}

void ZentuAddress::StartPairing(const std::string& host, int64_t pair_port) {
  dismissKeyboard();
  _pairing = true;
  SetControlsEnabled(false);
  SecretBytes code;
  {
    const WipedUtf8 typed(_code);
    code = SecretBytes(AsBytes(TrimmedView(typed.view())));
  }
  // Handed over: the field keeps no copy while the pairing runs.
  _code->clear();
  QPointer<ZentuAddress> self(this);
  _services.pairWireless(
      host, pair_port, std::move(code),
      [self](const std::string& text) {
        if (self) self->ShowStatus(QtText(text), palette::kAccent);
      },
      [self, host](bool ok, const std::string& message) {
        if (self) self->PairingEnded(host, ok, message);
      });
}

void ZentuAddress::PairingEnded(const std::string& host, bool ok, const std::string& message) {
  _pairing = false;
  SetControlsEnabled(true);
  _code->clear();
  if (ok) {
    _pairedHost = host;
    updateMode();
  } else {
    reportAddressError(QtText(message));
  }
  emit pairingEnded(ok);
}

void ZentuAddress::SetControlsEnabled(bool enabled) {
  _continue->setEnabled(enabled);
  _mode->setEnabled(enabled);
  _address->setEnabled(enabled);
}

void ZentuAddress::OpenTV(const std::string& host, int64_t port) {
  dismissKeyboard();
  if (NavigationStack* stack = NavigationStack::Of(this)) {
    PushDesktopOptions(*stack, _services, host, port, true);
  }
}

}  // namespace zentutv
