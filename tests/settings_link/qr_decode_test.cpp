// QR texts read from pictures made by qrencode, and the scanner's queue that decodes camera
// frames off the main thread and hands their texts back in order.

#include "settings_link/qr_decode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/event_loop.h"
#include "settings_link/qr_frame_reader.h"
#include "settings_link/scanner_rules.h"
#include "tests/support/qr_images.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

constexpr char kLink[] = "http://192.168.1.20:8790/abcd1234/";
constexpr char kOther[] = "https://example.com/zentutv";

class QRPictures : public ::testing::Test {
 protected:
  QImage Code(const std::string& text, int module = 6) {
    QImage image = MakeQRImage(text, scratch_.path(), module);
    EXPECT_FALSE(image.isNull()) << "qrencode made no picture for " << text;
    return image;
  }
  TempDir scratch_;
};

TEST_F(QRPictures, ReadsEveryCodeLeftToRight) {
  QImage blank(300, 300, QImage::Format_RGB32);
  blank.fill(Qt::white);
  struct Case {
    const char* name;
    QImage image;
    Texts texts;
  };
  const std::vector<Case> cases = {
      {"a settings link", Code(kLink), {kLink}},
      {"another web address", Code(kOther), {kOther}},
      {"small modules", Code(kLink, 2), {kLink}},
      {"a Chinese text comes back as UTF-8", Code("电视设置"), {"电视设置"}},
      {"invalid left, valid right", SideBySide(Code(kOther), Code(kLink)), {kOther, kLink}},
      {"valid left, invalid right", SideBySide(Code(kLink), Code(kOther)), {kLink, kOther}},
      {"a white picture", blank, {}},
      {"no picture", QImage(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeQRTexts(c.image), c.texts);
  }
}

TEST_F(QRPictures, AnInvalidAndAValidCodeInOnePictureChangeTheHintAndDeliverInOneCall) {
  const ScanOutcome outcome =
      ReadScannedTexts(DecodeQRTexts(SideBySide(Code(kOther), Code(kLink))), true);
  EXPECT_EQ(outcome.endpoint, kLink);
  EXPECT_TRUE(outcome.wrong_code_hint);
}

class FrameReaderTest : public QRPictures {
 protected:
  FrameReaderTest() { SetMainQueueDriver(&loop_); }
  ~FrameReaderTest() override { SetMainQueueDriver(nullptr); }

  EventLoop loop_;
};

TEST_F(FrameReaderTest, DeliversEachFrameOnTheMainThreadInOrder) {
  std::vector<Texts> delivered;
  bool off_main = false;
  QRFrameReader reader([&](Texts texts) {
    off_main = off_main || !loop_.IsMainThread();
    delivered.push_back(std::move(texts));
  });
  QImage blank(200, 200, QImage::Format_RGB32);
  blank.fill(Qt::white);
  const std::vector<QImage> frames = {Code(kOther), blank, Code(kLink)};
  for (const QImage& frame : frames) {
    const size_t before = delivered.size();
    ASSERT_TRUE(reader.Submit(frame));
    ASSERT_TRUE(loop_.RunUntil([&] { return delivered.size() > before; }, 10s));
  }
  EXPECT_EQ(delivered, (std::vector<Texts>{{kOther}, {}, {kLink}}));
  EXPECT_FALSE(off_main) << "results must reach the screen on the main thread";
}

TEST_F(FrameReaderTest, ABurstKeepsOrderAndAlwaysDecodesTheNewestFrame) {
  std::vector<Texts> delivered;
  QRFrameReader reader([&](Texts texts) { delivered.push_back(std::move(texts)); });
  std::vector<QImage> frames;
  for (int i = 0; i < 12; ++i) frames.push_back(Code("frame " + std::to_string(i)));
  for (const QImage& frame : frames) ASSERT_TRUE(reader.Submit(frame));

  // Frames waiting behind a decode are replaced, never the newest: "frame 11" ends the list.
  ASSERT_TRUE(loop_.RunUntil(
      [&] { return !delivered.empty() && delivered.back() == Texts{"frame 11"}; }, 20s));
  loop_.RunUntil([] { return false; }, 300ms);  // anything still on its way
  int previous = -1;
  for (const Texts& texts : delivered) {
    ASSERT_EQ(texts.size(), 1u);
    const int index = std::stoi(texts[0].substr(6));
    EXPECT_GT(index, previous) << "a result arrived out of the order of its frames";
    previous = index;
  }
  EXPECT_EQ(previous, 11);
}

TEST_F(FrameReaderTest, NothingArrivesAfterTheReaderIsGone) {
  int deliveries = 0;
  {
    QRFrameReader reader([&](Texts) { ++deliveries; });
    ASSERT_TRUE(reader.Submit(Code(kLink)));
    // The reader's destructor waits for the decode, whose result is then already posted.
  }
  loop_.RunUntil([] { return false; }, 300ms);
  EXPECT_EQ(deliveries, 0);
}

}  // namespace
}  // namespace zentutv
