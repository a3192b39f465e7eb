// The address and pairing form over scripted services: what each submission opens or reports,
// and a pairing's course with the pairing client recorded.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "app/kit/segmented_control.h"
#include "app/screens/address_screen.h"
#include "tests/gui/reach_fixture.h"

namespace zentutv {
namespace {

constexpr char kHostError[] = "请输入电视的局域网 IPv4 地址。";
constexpr char kPairError[] = "请核对配对弹窗里的端口和六位配对码。";
constexpr char kPortError[] = "请输入电视首页显示的连接端口（1–65535）。";

class AddressFormTest : public ReachFixture {
 protected:
  ZentuAddress* ShowForm() {
    form_ = new ZentuAddress(Services());
    PushAboveRoot();
    return form_;
  }
  ZentuAddress* ShowPairingForm(int64_t pair_port, int64_t connect_port) {
    form_ = new ZentuAddress(Services(), "192.168.1.21", pair_port, connect_port);
    PushAboveRoot();
    return form_;
  }
  void PushAboveRoot() {
    Show(new QWidget);
    stack_->Push(form_, false);
  }
  void ExpectError(const char* text) {
    EXPECT_EQ(form_->statusLabel()->text(), QString::fromUtf8(text));
    EXPECT_TRUE(ShowsColour(form_->statusLabel(), palette::kCaution));
    ASSERT_FALSE(announced_.empty());
    EXPECT_EQ(announced_.back(), QString::fromUtf8(text));
  }
  // Pairs 192.168.1.21 with code 123456 and lets the client answer.
  void Pair(bool ok, const std::string& message) {
    form_->pairPortField()->setText("37002");
    form_->codeField()->setText("123456");
    form_->continueButton()->click();
    ASSERT_EQ(core_.pairings.size(), 1u);
    core_.pairings[0].completion(ok, message);
  }

  ZentuAddress* form_ = nullptr;
};

TEST_F(AddressFormTest, DirectModeOpensTheTVOrReportsTheFirstFailedCheck) {
  struct Case {
    const char* address;
    const char* port;
    std::optional<OpenedTV> opened;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"192.168.1.21:5555", "", OpenedTV{"192.168.1.21", 5555}, nullptr},
      {"192.168.1.21:40123", "5555", OpenedTV{"192.168.1.21", 40123}, nullptr},
      {"192.168.1.21", "", OpenedTV{"192.168.1.21", 5555}, nullptr},
      {"192.168.1.21", "0", std::nullopt, kPortError},
      {"192.168.1.21", "70000", std::nullopt, kPortError},
      {"192.168.1.21:5555:1", "", std::nullopt, kHostError},
      {"8.8.8.8", "5555", std::nullopt, kHostError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " / " + c.port);
    delete stack_;
    core_.reads.clear();
    announced_.clear();
    ShowForm();
    form_->addressField()->setText(c.address);
    form_->portField()->setText(c.port);
    form_->continueButton()->click();
    if (c.opened) {
      EXPECT_EQ(OpenedTVs(), std::vector<OpenedTV>{*c.opened});
      EXPECT_EQ(stack_->Depth(), 3) << "the desktop options above the form";
    } else {
      EXPECT_TRUE(OpenedTVs().empty());
      ExpectError(c.error);
      EXPECT_EQ(form_->addressField()->text(), c.address) << "input stays in place";
    }
  }
}

TEST_F(AddressFormTest, DirectModeLooksAndNumberFieldsTakeDigitsOnly) {
  ShowForm();
  EXPECT_EQ(form_->modeControl()->SelectedIndex(), 0);
  EXPECT_FALSE(form_->pairFields()->isVisible());
  EXPECT_EQ(form_->continueButton()->text(), "连接这台电视");
  EXPECT_EQ(form_->statusLabel()->text(),
            "输入电视显示的 IP 和连接端口。可以直接粘贴完整的 IP:端口。");
  EXPECT_EQ(form_->portField()->placeholderText(), "传统 ADB 常用 5555");
  QTest::keyClicks(form_->portField(), "4a0-1 2");
  EXPECT_EQ(form_->portField()->text(), "4012");
  // Return in the address field moves on to the connect port while no pairing is needed.
  form_->addressField()->setFocus();
  QTest::keyClick(form_->addressField(), Qt::Key_Return);
  EXPECT_EQ(stack_->focusWidget(), form_->portField());
}

TEST_F(AddressFormTest, TheAccessoryDoneEndsEditing) {
  ShowForm();
  stack_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(stack_));
  EXPECT_FALSE(form_->keyboardAccessory()->isVisible()) << "nothing is being edited";
  form_->portField()->setFocus();
  ASSERT_TRUE(form_->portField()->hasFocus());
  EXPECT_TRUE(form_->keyboardAccessory()->isVisible());
  auto* done = form_->keyboardAccessory()->findChild<QAbstractButton*>();
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->text(), "完成");
  done->click();
  EXPECT_FALSE(form_->portField()->hasFocus());
  EXPECT_FALSE(form_->keyboardAccessory()->isVisible());
}

TEST_F(AddressFormTest, AFiveDigitCodeIsRefusedWithoutCallingTheClient) {
  ShowPairingForm(37002, 0);
  form_->codeField()->setText("12345");
  form_->continueButton()->click();
  EXPECT_TRUE(core_.pairings.empty());
  ExpectError(kPairError);
  EXPECT_EQ(form_->codeField()->text(), "12345") << "input stays in place";
}

TEST_F(AddressFormTest, OpenedForAPairingServiceShowsPairingModeFilled) {
  ShowPairingForm(37002, 40123);
  EXPECT_EQ(form_->modeControl()->SelectedIndex(), 1);
  EXPECT_TRUE(form_->pairFields()->isVisible());
  EXPECT_EQ(form_->addressField()->text(), "192.168.1.21");
  EXPECT_EQ(form_->pairPortField()->text(), "37002");
  EXPECT_EQ(form_->portField()->text(), "40123");
  EXPECT_EQ(form_->continueButton()->text(), "开始无线配对");
  EXPECT_EQ(form_->portField()->placeholderText(), "无线调试首页的连接端口");
  form_->addressField()->setFocus();
  QTest::keyClick(form_->addressField(), Qt::Key_Return);
  EXPECT_EQ(stack_->focusWidget(), form_->pairPortField()) << "pairing comes first";
}

TEST_F(AddressFormTest, APairingHandsTheCodeOverDisablesTheFormThenAsksForTheConnectPort) {
  ShowPairingForm(0, 0);
  form_->pairPortField()->setText(" 37002 ");
  form_->codeField()->setText("123456");
  form_->continueButton()->click();
  ASSERT_EQ(core_.pairings.size(), 1u);
  EXPECT_EQ(core_.pairings[0].host, "192.168.1.21");
  EXPECT_EQ(core_.pairings[0].port, 37002);
  EXPECT_EQ(core_.pairings[0].code, "123456");
  EXPECT_TRUE(form_->codeField()->text().isEmpty()) << "the field keeps no copy once handed over";
  EXPECT_TRUE(form_->pairing());
  EXPECT_FALSE(form_->continueButton()->isEnabled());
  EXPECT_FALSE(form_->modeControl()->isEnabled());
  EXPECT_FALSE(form_->addressField()->isEnabled());
  form_->submitAddress();
  EXPECT_EQ(core_.pairings.size(), 1u) << "no second start while one runs";

  core_.pairings[0].progress("正在连接电视的无线调试配对端口…");
  EXPECT_EQ(form_->statusLabel()->text(), "正在连接电视的无线调试配对端口…");
  EXPECT_TRUE(ShowsColour(form_->statusLabel(), palette::kAccent));

  core_.pairings[0].completion(true, "配对成功");
  EXPECT_FALSE(form_->pairing());
  EXPECT_TRUE(form_->continueButton()->isEnabled());
  EXPECT_TRUE(form_->addressField()->isEnabled());
  EXPECT_FALSE(form_->pairFields()->isVisible());
  EXPECT_EQ(form_->continueButton()->text(), "连接这台电视");
  EXPECT_EQ(form_->statusLabel()->text(), "配对成功。填入无线调试首页的连接端口，再连接电视。");
  EXPECT_TRUE(ShowsColour(form_->statusLabel(), palette::kSecondaryText));

  form_->continueButton()->click();
  ExpectError(kPortError);  // no default port once paired
  EXPECT_TRUE(OpenedTVs().empty());
  form_->portField()->setText("40123");
  form_->continueButton()->click();
  EXPECT_EQ(OpenedTVs(), (std::vector<OpenedTV>{{"192.168.1.21", 40123}}));
}

TEST_F(AddressFormTest, AnotherHostAfterPairingNeedsItsOwnPairing) {
  ShowPairingForm(0, 0);
  Pair(true, "配对成功");
  ASSERT_FALSE(form_->pairFields()->isVisible());
  form_->addressField()->setText("192.168.1.22");
  EXPECT_TRUE(form_->pairFields()->isVisible());
  EXPECT_EQ(form_->continueButton()->text(), "开始无线配对");
  EXPECT_EQ(form_->statusLabel()->text(),
            "配对端口和连接端口是两个地址。配对成功后，可填写首页的连接端口。");
  form_->addressField()->setText("192.168.1.21");
  EXPECT_FALSE(form_->pairFields()->isVisible()) << "the paired host is still paired";
}

TEST_F(AddressFormTest, AFailedPairingClearsTheCodeAndShowsTheClientsMessage) {
  ShowPairingForm(0, 0);
  Pair(false, "配对码不正确，请在电视上重新获取配对码。");
  EXPECT_TRUE(form_->codeField()->text().isEmpty());
  ExpectError("配对码不正确，请在电视上重新获取配对码。");
  EXPECT_TRUE(form_->pairFields()->isVisible()) << "still not paired";
  EXPECT_TRUE(form_->continueButton()->isEnabled());
  EXPECT_EQ(form_->pairPortField()->text(), "37002");
}

TEST_F(AddressFormTest, AClosedFormIgnoresThePairingsAnswer) {
  ShowPairingForm(37002, 0);
  form_->codeField()->setText("123456");
  form_->continueButton()->click();
  ASSERT_EQ(core_.pairings.size(), 1u);
  stack_->Pop(false);  // deletes the form
  QApplication::processEvents();
  core_.pairings[0].progress("正在配对…");
  core_.pairings[0].completion(true, "配对成功");
  EXPECT_EQ(stack_->Depth(), 1);
}

}  // namespace
}  // namespace zentutv
