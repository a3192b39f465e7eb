#include "settings_link/tv_scanner.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QScrollArea>
#include <QTimer>

#include "app/kit/page_builders.h"
#include "app/kit/qt_text.h"
#include "app/kit/text_style.h"
#include "settings_link/camera_preview.h"
#include "settings_link/qr_frame_reader.h"
#include "settings_link/qr_guide_view.h"
#include "settings_link/scanner_rules.h"

namespace zentutv {
namespace {

using manage::Axis;
using Kind = ScannerStep::Kind;

constexpr int kSide = 20;
constexpr int kTop = 14;
constexpr int kBottom = 18;
constexpr int kSpacing = 14;
constexpr int kCameraLeast = 120;
constexpr int kPlaceholderInset = 18;

QWidget* MakeViewfinder() {
  auto* camera = new QFrame;
  camera->setObjectName(QStringLiteral("viewfinder"));
  camera->setStyleSheet(QStringLiteral("#viewfinder { background: %1; border-radius: 24px; }")
                            .arg(ZentuColor(manage::color::kViewfinder).name()));
  camera->setAccessibleName(QtText(kScannerViewfinderName));
  camera->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* layered = new QGridLayout(camera);  // preview and guide share one cell
  layered->setContentsMargins(0, 0, 0, 0);
  return camera;
}

}  // namespace

TVScanner::TVScanner(ScannerServices services, QWidget* parent)
    : ManageScreen(parent), _services(std::move(services)) {
  setWindowTitle(QtText(kScannerTitle));
  _camera = MakeViewfinder();
  _hint =
      manage::Label(kScannerHint, TextStyle::kSubheadline, manage::color::kBody, 15, QFont::Normal);
  _pasteButton = manage::Button(kScannerUsePaste, "link", false, [this] { usePaste(); });

  _content = new QWidget;
  auto* layout = new QVBoxLayout(_content);
  layout->setContentsMargins(kSide, kTop, kSide, kBottom);
  layout->setSpacing(kSpacing);
  layout->addWidget(_camera, 1);
  layout->addWidget(_hint);
  layout->addWidget(_pasteButton);
  _scroll = new QScrollArea;
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  StyleThinScrollBar(_scroll);
  _content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  _scroll->setWidget(_content);
  auto* screen = new QVBoxLayout(this);
  screen->setContentsMargins(0, 0, 0, 0);
  screen->addWidget(_scroll);
  _camera->installEventFilter(this);
  connect(&TextSizePreference::Instance(), &TextSizePreference::changed, this,
          [this] { QTimer::singleShot(0, this, [this] { FitContent(); }); });
}

void TVScanner::SetHint(const QString& text) {
  _hint->setText(text);
  FitContent();
}

void TVScanner::FitContent() {
  const int inner = std::max(1, _scroll->viewport()->width() - 2 * kSide);
  int camera = kCameraLeast;
  if (auto* placeholder = _camera->findChild<QLabel*>()) {
    camera = std::max(
        camera, placeholder->heightForWidth(inner - 2 * kPlaceholderInset) + 2 * kPlaceholderInset);
  }
  _camera->setMinimumHeight(camera);
  // A label's height for a width counts its minimum: measure free of the last fixed height.
  _hint->setMinimumHeight(0);
  _hint->setMaximumHeight(QWIDGETSIZE_MAX);
  const int hint = _hint->heightForWidth(inner);
  _hint->setFixedHeight(hint);
  const int button = _pasteButton->heightForWidth(inner);
  _pasteButton->setMinimumHeight(button);
  _content->setMinimumHeight(kTop + camera + kSpacing + hint + kSpacing + button + kBottom);
}

TVScanner::~TVScanner() {
  if (_capture) _capture->Stop();
}

bool TVScanner::Listening() const {
  return !_captured && isVisible();
}

void TVScanner::showEvent(QShowEvent* event) {
  ManageScreen::showEvent(event);
  Act(ScannerStepOnAppear(_captured, _capture != nullptr, _services.access->Status()));
}

void TVScanner::hideEvent(QHideEvent* event) {
  if (_capture) _capture->Stop();
  ManageScreen::hideEvent(event);
}

void TVScanner::resizeEvent(QResizeEvent* event) {
  ManageScreen::resizeEvent(event);
  FitContent();
}

// Children of the viewfinder are cut to its rounded corners, at whatever size it takes.
bool TVScanner::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _camera && event->type() == QEvent::Resize) {
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(_camera->rect()), 24, 24);
    _camera->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
  }
  return ManageScreen::eventFilter(watched, event);
}

void TVScanner::Act(const ScannerStep& step) {
  switch (step.kind) {
    case Kind::kNothing:
      return;
    case Kind::kRestartCapture:
      _capture->Start();
      return;
    case Kind::kBeginCapture:
      beginCapture();
      return;
    case Kind::kRequestAccess:
      RequestAccess();
      return;
    case Kind::kUnavailable:
      unavailable(step.text);
      return;
  }
}

void TVScanner::RequestAccess() {
  QPointer<TVScanner> self(this);
  _services.access->Request([self](bool granted) {
    if (self) self->Act(ScannerStepOnAccessAnswer(granted, self->Listening()));
  });
}

void TVScanner::beginCapture() {
  if (_capture) return;
  std::unique_ptr<CameraFeed> feed = _services.make_feed ? _services.make_feed() : nullptr;
  QPointer<TVScanner> self(this);
  const bool has_input = feed && feed->Open([self](const QImage& frame) {
    if (!self) return;
    if (self->_preview) self->_preview->ShowFrame(frame);
    if (self->_reader) self->_reader->Submit(frame);
  });
  const ScannerStep setup = ScannerStepOnCameraSetup(has_input, has_input && feed->DetectsQR());
  if (setup.kind != Kind::kNothing) {
    Act(setup);
    return;
  }
  _reader = std::make_unique<QRFrameReader>([self](std::vector<std::string> texts) {
    if (self) self->detected(texts);
  });
  _capture = std::move(feed);

  auto* cell = static_cast<QGridLayout*>(_camera->layout());
  _preview = new CameraPreview;
  cell->addWidget(_preview, 0, 0);
  cell->addWidget(new QRGuideView, 0, 0);  // added later, so drawn above the preview
  _capture->Start();
}

void TVScanner::unavailable(const std::string& text) {
  SetHint(QString::fromStdString(text));
  if (_preview != nullptr || !_camera->findChildren<QWidget*>().isEmpty()) return;
  QLabel* placeholder = manage::Label(kScannerPlaceholder, TextStyle::kHeadline,
                                      manage::color::kUnavailable, 18, QFont::DemiBold);
  placeholder->setAlignment(Qt::AlignCenter);
  auto* cell = static_cast<QGridLayout*>(_camera->layout());
  cell->setContentsMargins(kPlaceholderInset, kPlaceholderInset, kPlaceholderInset,
                           kPlaceholderInset);
  cell->addWidget(placeholder, 0, 0);
  FitContent();
}

void TVScanner::usePaste() {
  if (onPaste) onPaste();
}

void TVScanner::detected(const std::vector<std::string>& texts) {
  const ScanOutcome outcome = ReadScannedTexts(texts, Listening());
  if (outcome.wrong_code_hint) SetHint(QtText(kScannerWrongCode));
  if (!outcome.endpoint) return;
  _captured = true;
  if (onScan) onScan(*outcome.endpoint);
}

}  // namespace zentutv
