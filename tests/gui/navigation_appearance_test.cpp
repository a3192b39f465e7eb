// The navigation stack's appearance events: which screen is told what, in which order, once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "app/kit/navigation_stack.h"
#include "app/kit/zentu_screen.h"

namespace zentutv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A screen that writes every event it is told into a shared log, as "name event".
class RecordingScreen final : public ZentuScreen {
 public:
  RecordingScreen(std::string name, std::vector<std::string>* log)
      : name_(std::move(name)), log_(log) {}
  void ScreenWillAppear(bool animated) override { Write("will appear", animated); }
  void ScreenDidAppear(bool animated) override { Write("did appear", animated); }
  void ScreenWillDisappear(bool animated) override { Write("will disappear", animated); }

 private:
  void Write(const char* event, bool animated) {
    log_->push_back(name_ + " " + event + (animated ? " animated" : ""));
  }
  std::string name_;
  std::vector<std::string>* log_;
};

TEST(AppearanceTest, PushPopPopToAndReplaceTellEachScreenOnce) {
  std::vector<std::string> log;
  NavigationStack stack;
  auto* root = new RecordingScreen("root", &log);
  stack.Push(root, false);
  EXPECT_THAT(log, ElementsAre("root will appear", "root did appear"));

  log.clear();
  auto* a = new RecordingScreen("a", &log);
  stack.Push(a, false);
  EXPECT_THAT(log, ElementsAre("root will disappear", "a will appear", "a did appear"));

  log.clear();
  stack.Push(new RecordingScreen("b", &log), false);
  stack.Push(new RecordingScreen("c", &log), false);
  log.clear();
  stack.PopTo(a, false);
  EXPECT_THAT(log, ElementsAre("c will disappear", "a will appear", "a did appear"))
      << "a screen between, never on top, is told nothing";

  log.clear();
  stack.ReplaceAbove(root, new RecordingScreen("d", &log), false);
  EXPECT_THAT(log, ElementsAre("a will disappear", "d will appear", "d did appear"));

  log.clear();
  EXPECT_TRUE(stack.Pop(false));
  EXPECT_THAT(log, ElementsAre("d will disappear", "root will appear", "root did appear"));

  log.clear();
  EXPECT_FALSE(stack.Pop(false));
  stack.PopTo(root, false);
  EXPECT_THAT(log, IsEmpty()) << "nothing moved, nobody is told";
}

TEST(AppearanceTest, AnAnimatedPushSaysDidAppearWhenTheSlideEnds) {
  std::vector<std::string> log;
  NavigationStack stack;
  stack.resize(390, 844);
  stack.Push(new RecordingScreen("root", &log), false);
  stack.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
  log.clear();

  stack.Push(new RecordingScreen("a", &log), true);
  EXPECT_THAT(log, ElementsAre("root will disappear animated", "a will appear animated"))
      << "did appear waits for the slide";
  EXPECT_TRUE(QTest::qWaitFor([&] { return log.size() == 3; }, 5000));
  EXPECT_EQ(log.back(), "a did appear animated");

  // A pop during a push's slide first finishes the push's appearance: pairs stay whole.
  log.clear();
  stack.Push(new RecordingScreen("b", &log), true);
  stack.Pop(true);
  EXPECT_THAT(log, ElementsAre("a will disappear animated", "b will appear animated",
                               "b did appear animated", "b will disappear animated",
                               "a will appear animated"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return log.size() == 6; }, 5000));
  EXPECT_EQ(log.back(), "a did appear animated");
  QTest::qWait(400);
  EXPECT_EQ(log.size(), 6u) << "the first slide's end says nothing twice";
}

TEST(AppearanceTest, OffScreenStacksTellNothingUntilATabShowsThem) {
  std::vector<std::string> log;
  NavigationStack stack;
  stack.SetOnScreen(false, false);
  stack.Push(new RecordingScreen("root", &log), false);
  stack.Push(new RecordingScreen("a", &log), false);
  EXPECT_THAT(log, IsEmpty()) << "a hidden tab's screens have not appeared";

  stack.SetOnScreen(true, false);
  EXPECT_THAT(log, ElementsAre("a will appear", "a did appear")) << "only the top one";
  stack.SetOnScreen(true, false);
  EXPECT_EQ(log.size(), 2u) << "already on screen";

  log.clear();
  stack.SetOnScreen(false, false);
  EXPECT_THAT(log, ElementsAre("a will disappear"));
}

TEST(AppearanceTest, PlainWidgetsAndWatchersGetTheSignals) {
  NavigationStack stack;
  std::vector<std::string> seen;
  QObject::connect(&stack, &NavigationStack::screenWillAppear, [&](QWidget* s, bool) {
    seen.push_back("will appear " + s->objectName().toStdString());
  });
  QObject::connect(&stack, &NavigationStack::screenDidAppear, [&](QWidget* s, bool) {
    seen.push_back("did appear " + s->objectName().toStdString());
  });
  QObject::connect(&stack, &NavigationStack::screenWillDisappear, [&](QWidget* s, bool) {
    seen.push_back("will disappear " + s->objectName().toStdString());
  });
  auto* root = new QWidget();
  root->setObjectName(QStringLiteral("root"));
  auto* pushed = new QWidget();
  pushed->setObjectName(QStringLiteral("pushed"));
  stack.Push(root, false);
  stack.Push(pushed, false);
  EXPECT_THAT(seen, ElementsAre("will appear root", "did appear root", "will disappear root",
                                "will appear pushed", "did appear pushed"));
}

}  // namespace
}  // namespace zentutv
