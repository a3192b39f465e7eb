// The QR scanner, offscreen, with qrencode pictures as camera frames: a valid code is delivered
// once, wrong codes change the hint, permission and camera problems show their texts, the
// pipeline restarts on return but not after a capture, and the guide's pixels.

#include "settings_link/tv_scanner.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/main_queue.h"
#include "settings_link/qr_guide_view.h"
#include "tests/support/qr_images.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

constexpr char kLink[] = "http://192.168.1.20:8790/abcd1234/";
constexpr char kOther[] = "https://example.com/zentutv";
constexpr char kHint[] = "在电视打开 ZentuTV 的「手机扫码」，把二维码放入取景框。";
constexpr char kWrongCode[] = "请对准 ZentuTV 电视页面显示的手机设置二维码。";

// A camera for a machine that has none: the test hands it frames. What the scanner did to it
// outlives the scanner.
struct CameraLog {
  bool has_input = true;
  bool detects_qr = true;
  int starts = 0;
  int stops = 0;
  bool running = false;
  CameraFeed::FrameHandler on_frame;
};

class ScriptedCamera final : public CameraFeed {
 public:
  explicit ScriptedCamera(std::shared_ptr<CameraLog> log) : log_(std::move(log)) {}
  bool Open(FrameHandler on_frame) override {
    if (!log_->has_input) return false;
    log_->on_frame = std::move(on_frame);
    return true;
  }
  bool DetectsQR() const override { return log_->detects_qr; }
  void Start() override {
    ++log_->starts;
    log_->running = true;
  }
  void Stop() override {
    ++log_->stops;
    log_->running = false;
  }

 private:
  std::shared_ptr<CameraLog> log_;
};

// A permission whose prompt the test answers.
class ScriptedAccess final : public CameraAccess {
 public:
  explicit ScriptedAccess(CameraAuthorization status) : status_(status) {}
  CameraAuthorization Status() override { return status_; }
  void Request(std::function<void(bool)> answer) override {
    ++requests;
    pending_ = std::move(answer);
  }
  void Answer(bool granted) {
    status_ = granted ? CameraAuthorization::kAuthorized : CameraAuthorization::kDenied;
    PostToMain([answer = std::move(pending_), granted] { answer(granted); });
  }
  int requests = 0;

 private:
  CameraAuthorization status_;
  std::function<void(bool)> pending_;
};

class ScannerTest : public ::testing::Test {
 protected:
  // The scanner above a blank root in a stack, shown; `access` decides the permission.
  void Open(CameraAuthorization status = CameraAuthorization::kAuthorized) {
    access_ = std::make_shared<ScriptedAccess>(status);
    ScannerServices services;
    services.make_feed = [log = camera_] { return std::make_unique<ScriptedCamera>(log); };
    services.access = access_;
    scanner_ = new TVScanner(std::move(services));
    scanner_->onScan = [this](std::string endpoint) { scanned_.push_back(endpoint); };
    stack_.addWidget(new QWidget);
    stack_.addWidget(scanner_);
    stack_.setCurrentWidget(scanner_);
    stack_.resize(390, 844);
    stack_.show();
  }

  // Hands a frame to the camera's consumer and gives the scanner's queue time to decode it;
  // tests that need the outcome wait for it themselves.
  void Frame(const QImage& image) {
    ASSERT_TRUE(camera_->on_frame) << "the scanner never opened the camera";
    camera_->on_frame(image);
    QTest::qWait(400);
  }
  QImage Code(const std::string& text) { return MakeQRImage(text, scratch_.path()); }
  std::string Hint() const { return scanner_->hint()->text().toStdString(); }
  bool ShowsPlaceholder() const {
    for (QLabel* label : scanner_->camera()->findChildren<QLabel*>()) {
      if (label->text() == QString::fromUtf8("相机暂不可用")) return true;
    }
    return false;
  }

  TempDir scratch_;
  std::shared_ptr<CameraLog> camera_ = std::make_shared<CameraLog>();
  std::shared_ptr<ScriptedAccess> access_;
  std::vector<std::string> scanned_;
  QStackedWidget stack_;
  TVScanner* scanner_ = nullptr;
};

TEST_F(ScannerTest, AValidCodeIsDeliveredOnceAndLaterFramesAreIgnored) {
  Open();
  ASSERT_TRUE(camera_->running);
  Frame(Code(kLink));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !scanned_.empty(); }, 10000));
  Frame(Code("http://10.0.0.7:8795/0123456789abcdef/"));
  Frame(Code(kOther));
  EXPECT_EQ(scanned_, std::vector<std::string>{kLink});
  EXPECT_EQ(Hint(), kHint) << "after a capture even a wrong code changes nothing";
  EXPECT_TRUE(camera_->running) << "the camera runs on until the screen goes";
}

TEST_F(ScannerTest, AnotherAddressGivesTheHintAndKeepsScanning) {
  Open();
  Frame(Code(kOther));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Hint() == kWrongCode; }, 10000));
  EXPECT_TRUE(scanned_.empty());
  EXPECT_TRUE(camera_->running);
  Frame(Code(kLink));
  EXPECT_TRUE(QTest::qWaitFor([&] { return scanned_.size() == 1; }, 10000));
}

TEST_F(ScannerTest, AnInvalidAndAValidCodeInOneFrame) {
  Open();
  std::vector<std::string> hint_when_scanned;
  scanner_->onScan = [&](std::string endpoint) {
    scanned_.push_back(endpoint);
    hint_when_scanned.push_back(Hint());
  };
  Frame(SideBySide(Code(kOther), Code(kLink)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !scanned_.empty(); }, 10000));
  EXPECT_EQ(scanned_, std::vector<std::string>{kLink});
  EXPECT_EQ(hint_when_scanned, std::vector<std::string>{kWrongCode})
      << "the hint changed in the same callback, before the delivery";
}

TEST_F(ScannerTest, CameraProblemsShowTheirTextAndThePlaceholder) {
  struct Case {
    const char* name;
    bool has_input;
    bool detects_qr;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"no camera", false, true, "当前设备无法扫描，请改用设置链接。"},
      {"no QR detection", true, false, "当前相机无法识别二维码，请改用设置链接。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera_ = std::make_shared<CameraLog>();
    camera_->has_input = c.has_input;
    camera_->detects_qr = c.detects_qr;
    Open();
    EXPECT_EQ(Hint(), c.text);
    EXPECT_TRUE(ShowsPlaceholder());
    EXPECT_FALSE(scanner_->capturing());
    EXPECT_EQ(camera_->starts, 0);
    stack_.removeWidget(scanner_);
    delete scanner_;
  }
}

TEST_F(ScannerTest, TheSystemCameraOfAMachineWithoutOneShowsNoCamera) {
  if (std::filesystem::exists("/dev/video0")) GTEST_SKIP() << "this machine has a camera";
  auto* scanner = new TVScanner();  // the real feed and the real permission
  stack_.addWidget(scanner);
  stack_.setCurrentWidget(scanner);
  stack_.show();
  EXPECT_EQ(scanner->hint()->text().toStdString(), "当前设备无法扫描，请改用设置链接。");
  EXPECT_FALSE(scanner->capturing());
}

TEST_F(ScannerTest, PermissionBranches) {
  struct Case {
    const char* name;
    CameraAuthorization status;
    std::optional<bool> answer;  // the prompt's answer, if one is asked
    bool leave_before_answer;
    int requests;
    bool capturing;
    std::string hint;
    bool placeholder;
  };
  const std::vector<Case> cases = {
      {"denied", CameraAuthorization::kDenied, std::nullopt, false, 0, false,
       "相机权限未开启。请在「设置」中允许相机，或改用设置链接。", true},
      {"restricted", CameraAuthorization::kRestricted, std::nullopt, false, 0, false,
       "相机权限未开启。请在「设置」中允许相机，或改用设置链接。", true},
      {"asked, granted", CameraAuthorization::kNotDetermined, true, false, 1, true, kHint, false},
      {"asked, refused", CameraAuthorization::kNotDetermined, false, false, 1, false,
       "请在「设置」中允许相机，或改用设置链接。", true},
      {"left while asking, then granted", CameraAuthorization::kNotDetermined, true, true, 1, false,
       kHint, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera_ = std::make_shared<CameraLog>();
    Open(c.status);
    if (c.leave_before_answer) stack_.setCurrentIndex(0);
    if (c.answer) access_->Answer(*c.answer);
    QTest::qWait(50);
    EXPECT_EQ(access_->requests, c.requests);
    EXPECT_EQ(scanner_->capturing(), c.capturing);
    EXPECT_EQ(Hint(), c.hint);
    EXPECT_EQ(ShowsPlaceholder(), c.placeholder);
    stack_.removeWidget(scanner_);
    delete scanner_;
  }
}

TEST_F(ScannerTest, ARefusalIsNotAskedAgainOnTheNextAppearance) {
  Open(CameraAuthorization::kNotDetermined);
  access_->Answer(false);
  QTest::qWait(50);
  stack_.setCurrentIndex(0);
  stack_.setCurrentWidget(scanner_);
  EXPECT_EQ(access_->requests, 1);
  EXPECT_EQ(Hint(), "相机权限未开启。请在「设置」中允许相机，或改用设置链接。");
}

TEST_F(ScannerTest, ReturningRestartsThePipelineButNotAfterACapture) {
  Open();
  stack_.setCurrentIndex(0);  // another screen above the scanner
  EXPECT_FALSE(camera_->running);
  stack_.setCurrentWidget(scanner_);
  EXPECT_TRUE(camera_->running);
  EXPECT_EQ(camera_->starts, 2);

  Frame(Code(kLink));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !scanned_.empty(); }, 10000));
  stack_.setCurrentIndex(0);
  stack_.setCurrentWidget(scanner_);
  EXPECT_FALSE(camera_->running) << "nothing restarts after a capture";
  EXPECT_EQ(camera_->starts, 2);
}

TEST_F(ScannerTest, UsePasteCallsTheHandler) {
  Open();
  int pastes = 0;
  scanner_->onPaste = [&] { ++pastes; };
  QTest::mouseClick(scanner_->pasteButton(), Qt::LeftButton);
  EXPECT_EQ(pastes, 1);
}

// A shorter hint after a longer one takes only its own height: the camera gets the rest back.
TEST_F(ScannerTest, TheHintTakesTheHeightOfItsCurrentText) {
  Open(CameraAuthorization::kDenied);
  QApplication::processEvents();
  const int camera_with_long_hint = scanner_->camera()->height();
  const int long_hint = scanner_->hint()->height();
  scanner_->detected({"not a link"});  // not listening: the hint stays, as the rules say
  scanner_->unavailable("改用设置链接。");
  QApplication::processEvents();
  QLabel* hint = scanner_->hint();
  EXPECT_EQ(hint->height(), hint->heightForWidth(hint->width()))
      << "exactly its text's height, no blank band";
  EXPECT_LT(hint->height(), long_hint);
  EXPECT_EQ(scanner_->camera()->height(), camera_with_long_hint + long_hint - hint->height())
      << "the camera takes the freed height";
}

TEST(QRGuideViewPixels, ShadeCutOutAndCornerMarks) {
  QRGuideView guide;
  guide.resize(300, 400);
  QImage image(300, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  guide.render(&image);
  // Square side 0.68 * 300 = 204, at (48, 98).
  const QColor shaded = QColor(153, 153, 153);  // white under black at 40 %
  auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
  };
  struct Probe {
    const char* where;
    QPoint at;
    QColor colour;
  };
  const std::vector<Probe> probes = {
      {"outside the square", {10, 10}, shaded},
      {"below the square", {150, 390}, shaded},
      {"centre of the square", {150, 200}, Qt::white},
      {"inside near the edge", {60, 200}, Qt::white},
      {"the rounded corner is shaded", {52, 104}, shaded},
      {"the mark bends through the corner", {51, 101}, QColor(0xA6, 0xCA, 0xFF)},
      {"top-left mark, vertical arm", {48, 118}, QColor(0xA6, 0xCA, 0xFF)},
      {"top-left mark, horizontal arm", {68, 98}, QColor(0xA6, 0xCA, 0xFF)},
      {"bottom-right mark", {252, 282}, QColor(0xA6, 0xCA, 0xFF)},
      {"top-right mark", {232, 98}, QColor(0xA6, 0xCA, 0xFF)},
      {"left edge, on the mark", {47, 120}, QColor(0xA6, 0xCA, 0xFF)},
      {"left edge, beyond the mark", {47, 128}, shaded},
  };
  for (const Probe& p : probes) {
    const QColor seen = image.pixelColor(p.at);
    EXPECT_TRUE(near(seen, p.colour)) << p.where << ": " << seen.name().toStdString()
                                      << " instead of " << p.colour.name().toStdString();
  }
}

}  // namespace
}  // namespace zentutv
