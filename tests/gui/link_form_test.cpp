// The link form, offscreen: what a submission hands over, the error and its announcement,
// typing, the return key and the paste button.

#include "settings_link/link_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/text_style.h"

namespace zentutv {
namespace {

constexpr char kError[] = "这个链接无法打开电视设置。请复制 ZentuTV 电视页面显示的完整链接。";

class LinkFormTest : public ::testing::Test {
 protected:
  LinkFormTest() {
    form_.onSubmit = [this](std::string endpoint) { submitted_.push_back(endpoint); };
    form_.resize(390, 844);
    form_.show();
  }

  // What the window last announced: the kit leaves it in the window's announcer label.
  std::string Announced() const {
    auto* label = form_.window()->findChild<QLabel*>(QStringLiteral("zentuAnnouncer"));
    return label != nullptr ? label->accessibleName().toStdString() : "";
  }
  std::string ErrorShown() const {
    return form_.errorLabel()->isVisible() ? form_.errorLabel()->text().toStdString() : "";
  }

  std::vector<std::string> submitted_;
  LinkForm form_;
};

TEST_F(LinkFormTest, APastedSentenceHandsOverTheNormalizedLink) {
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8("电视显示 http://10.0.0.7:8795/0123456789abcdef?x=1#top 请打开"));
  QTest::mouseClick(form_.pasteButton(), Qt::LeftButton);
  EXPECT_TRUE(form_.field()->text().contains(QStringLiteral("0123456789abcdef")))
      << "the paste button inserts the clipboard's text";
  QTest::mouseClick(form_.submitButton(), Qt::LeftButton);
  EXPECT_EQ(submitted_, std::vector<std::string>{"http://10.0.0.7:8795/0123456789abcdef/"});
  EXPECT_EQ(ErrorShown(), "");
  EXPECT_EQ(Announced(), "");
}

TEST_F(LinkFormTest, AnEmptyFieldShowsAndAnnouncesTheErrorAndTypingHidesIt) {
  QTest::mouseClick(form_.submitButton(), Qt::LeftButton);
  EXPECT_EQ(ErrorShown(), kError);
  EXPECT_EQ(Announced(), kError);
  EXPECT_TRUE(submitted_.empty());

  QTest::keyClicks(form_.field(), "h");
  EXPECT_EQ(ErrorShown(), "") << "every edit hides the error";
  EXPECT_EQ(form_.field()->text(), QStringLiteral("h"));
}

TEST_F(LinkFormTest, AnInvalidLinkKeepsItsTextAndTheFormOpen) {
  QTest::keyClicks(form_.field(), "http://8.8.8.8:8790/abcd1234/");
  QTest::keyClick(form_.field(), Qt::Key_Return);
  EXPECT_EQ(ErrorShown(), kError);
  EXPECT_EQ(form_.field()->text(), QStringLiteral("http://8.8.8.8:8790/abcd1234/"));
  EXPECT_TRUE(submitted_.empty());
}

TEST_F(LinkFormTest, ReturnSubmits) {
  form_.field()->setFocus();
  QTest::keyClicks(form_.field(), "http://192.168.1.20:8790/abcd1234");
  QTest::keyClick(form_.field(), Qt::Key_Return);
  EXPECT_EQ(submitted_, std::vector<std::string>{"http://192.168.1.20:8790/abcd1234/"});
  EXPECT_EQ(form_.field()->text(), QStringLiteral("http://192.168.1.20:8790/abcd1234"))
      << "no line break is inserted";
}

// Whether some pixel of `image` lies within `tolerance` of `rgb` on every channel.
bool HasColour(const QImage& image, QColor rgb, int tolerance) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor seen = image.pixelColor(x, y);
      if (std::abs(seen.red() - rgb.red()) <= tolerance &&
          std::abs(seen.green() - rgb.green()) <= tolerance &&
          std::abs(seen.blue() - rgb.blue()) <= tolerance) {
        return true;
      }
    }
  }
  return false;
}

TEST_F(LinkFormTest, TheFieldLetsTheCardShowThroughUnderItsTexts) {
  QLineEdit* field = form_.field();
  // The field as the window shows it, card and all.
  const auto shot = [&] {
    return form_.grab(QRect(field->mapTo(&form_, QPoint()), field->size())).toImage();
  };
  const QImage empty = shot();
  const QPoint right_edge(field->width() - 4, field->height() / 2);
  EXPECT_EQ(empty.pixelColor(right_edge * field->devicePixelRatioF()), QColor(0x171F2E))
      << "the card's fill, not a field background of its own";
  EXPECT_TRUE(HasColour(empty, QColor(0x92A7C6), 10)) << "the placeholder's colour";

  QTest::keyClicks(field, "http://192.168.1.20");
  const QImage typed = shot();
  EXPECT_TRUE(HasColour(typed, QColor(0xF4F7FF), 10)) << "typed text in the heading colour";
  EXPECT_EQ(typed.pixelColor(right_edge * field->devicePixelRatioF()), QColor(0x171F2E));
}

// The button's symbol is sized as Subheadline text, so it grows with the text size, live.
TEST_F(LinkFormTest, TheSubmitSymbolFollowsTheTextSize) {
  const auto symbol_height = [this] {
    for (const QLabel* label : form_.submitButton()->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) {
        return label->pixmap().height() / label->pixmap().devicePixelRatio();
      }
    }
    return 0.0;
  };
  const double standard = symbol_height();
  ASSERT_GT(standard, 0) << "the submit button shows its symbol";
  TextSizePreference::Instance().Set(TextSizeCategory::kAccessibilityExtraExtraExtraLarge);
  const double largest = symbol_height();
  TextSizePreference::Instance().Set(TextSizeCategory::kLarge);
  EXPECT_GT(largest, standard * 2.5) << "Subheadline grows from 15 to 49 points";
  EXPECT_DOUBLE_EQ(symbol_height(), standard) << "and back";
}

}  // namespace
}  // namespace zentutv
