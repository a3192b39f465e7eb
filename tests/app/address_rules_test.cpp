// The address and pairing form's decisions without a window: each mode's look and the checks of
// a submission, in order.

#include "app/screens/address_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zentutv {
namespace {

constexpr char kHostError[] = "请输入电视的局域网 IPv4 地址。";
constexpr char kPairError[] = "请核对配对弹窗里的端口和六位配对码。";
constexpr char kPortError[] = "请输入电视首页显示的连接端口（1–65535）。";

TEST(AddressTrim, RemovesEveryKindOfSpaceAtTheEndsOnly) {
  EXPECT_EQ(Trimmed(" \t192.168.1.21\r\n"), "192.168.1.21");
  EXPECT_EQ(Trimmed("\xe3\x80\x80"
                    "192.168.1.21\xc2\xa0"),
            "192.168.1.21");  // ideographic, no-break
  EXPECT_EQ(Trimmed("1 2"), "1 2");
  EXPECT_EQ(Trimmed(" \xe2\x80\xa8 "), "");
  EXPECT_EQ(Trimmed("电视"), "电视");  // a CJK letter whose bytes end like no space
}

TEST(AddressMode, LookOfEachSituation) {
  const AddressModeLook direct = {"连接这台电视", false,
                                  "输入电视显示的 IP 和连接端口。可以直接粘贴完整的 IP:端口。",
                                  "传统 ADB 常用 5555"};
  const AddressModeLook paired = {"连接这台电视", false,
                                  "配对成功。填入无线调试首页的连接端口，再连接电视。",
                                  "无线调试首页的连接端口"};
  const AddressModeLook to_pair = {
      "开始无线配对", true, "配对端口和连接端口是两个地址。配对成功后，可填写首页的连接端口。",
      "无线调试首页的连接端口"};
  const std::optional<std::string> host = "192.168.1.21";
  EXPECT_EQ(UpdateModeFor(AddressMode::kDirect, "192.168.1.21", host), direct);
  EXPECT_EQ(UpdateModeFor(AddressMode::kPairing, " 192.168.1.21 ", host), paired);
  EXPECT_EQ(UpdateModeFor(AddressMode::kPairing, "192.168.1.22", host), to_pair);
  EXPECT_EQ(UpdateModeFor(AddressMode::kPairing, "192.168.1.21", std::nullopt), to_pair);
}

TEST(AddressSubmit, DirectModeTakesThePortFromTheAddressOrTheFieldOr5555) {
  struct Case {
    const char* address;
    const char* port;
    AddressStep step;
  };
  const std::vector<Case> cases = {
      {"192.168.1.21:5555", "", ConnectTo{"192.168.1.21", 5555}},
      {"192.168.1.21:40123", "5555", ConnectTo{"192.168.1.21", 40123}},
      {"192.168.1.21", "", ConnectTo{"192.168.1.21", 5555}},
      {" 192.168.1.21 ", " 40123\n", ConnectTo{"192.168.1.21", 40123}},
      {"192.168.1.21:", "40123",
       ConnectTo{"192.168.1.21", 5555}},  // the empty part wins, then 5555
      {"192.168.1.21", "0", AddressError{kPortError}},
      {"192.168.1.21", "70000", AddressError{kPortError}},
      {"192.168.1.21", "123456", AddressError{kPortError}},
      {"192.168.1.21", "+80", AddressError{kPortError}},
      {"192.168.1.21:abc", "", AddressError{kPortError}},
      {"192.168.1.21:5555:1", "", AddressError{kHostError}},  // taken whole
      {"8.8.8.8", "5555", AddressError{kHostError}},
      {"", "", AddressError{kHostError}},
      {"tv.local", "5555", AddressError{kHostError}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " / " + c.port);
    EXPECT_EQ(SubmitAddress({AddressMode::kDirect, c.address, c.port, "37001", "123456", {}}),
              c.step);
  }
}

TEST(AddressSubmit, PairingModeChecksHostThenPortAndCode) {
  struct Case {
    const char* name;
    const char* address;
    const char* pair_port;
    const char* code;
    AddressStep step;
  };
  const std::vector<Case> cases = {
      {"valid", "192.168.1.21", "37001", "123456", StartPairing{"192.168.1.21", 37001}},
      {"trimmed", " 192.168.1.21", " 37001 ", "123456\n", StartPairing{"192.168.1.21", 37001}},
      {"host first", "192.168.1.0", "x", "1", AddressError{kHostError}},
      {"address with a port is no host", "192.168.1.21:5555", "37001", "123456",
       AddressError{kHostError}},
      {"five-digit code", "192.168.1.21", "37001", "12345", AddressError{kPairError}},
      {"seven-digit code", "192.168.1.21", "37001", "1234567", AddressError{kPairError}},
      {"code with a letter", "192.168.1.21", "37001", "12345a", AddressError{kPairError}},
      {"empty pairing port", "192.168.1.21", "", "123456", AddressError{kPairError}},
      {"pairing port 0", "192.168.1.21", "0", "123456", AddressError{kPairError}},
      {"pairing port 70000", "192.168.1.21", "70000", "123456", AddressError{kPairError}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SubmitAddress({AddressMode::kPairing, c.address, "40123", c.pair_port, c.code, {}}),
              c.step);
  }
}

TEST(AddressSubmit, AfterPairingOnlyTheConnectPortCountsAndHasNoDefault) {
  const std::optional<std::string> paired = "192.168.1.21";
  auto submit = [&](const char* address, const char* port) {
    return SubmitAddress({AddressMode::kPairing, address, port, "", "", paired});
  };
  EXPECT_EQ(submit("192.168.1.21", "40123"), AddressStep(ConnectTo{"192.168.1.21", 40123}));
  EXPECT_EQ(submit("192.168.1.21", ""), AddressStep(AddressError{kPortError}));
  EXPECT_EQ(submit("192.168.1.21", "65536"), AddressStep(AddressError{kPortError}));
  // Another host needs its own pairing first.
  EXPECT_EQ(submit("192.168.1.22", "40123"), AddressStep(AddressError{kPairError}));
}

}  // namespace
}  // namespace zentutv
