#include "adb/address.h"

#include <gtest/gtest.h>

namespace zentutv {
namespace {

struct AddressCase {
  const char* name;
  std::string host;
  int64_t port;
  bool accepted;
};

void PrintTo(const AddressCase& c, std::ostream* out) {
  *out << c.name;
}

class InstallAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(InstallAddress, AcceptsOnlyPrivateIPv4HostsAndValidPorts) {
  const AddressCase& c = GetParam();
  EXPECT_EQ(ZentuTVValidInstallAddress(c.host, c.port), c.accepted) << c.host << ":" << c.port;
}

INSTANTIATE_TEST_SUITE_P(
    Table, InstallAddress,
    ::testing::Values(AddressCase{"home_lan", "192.168.1.20", 5555, true},
                      AddressCase{"ten_net", "10.0.0.5", 5555, true},
                      AddressCase{"top_of_172_16_12", "172.31.255.254", 5555, true},
                      AddressCase{"just_outside_172_16_12", "172.32.0.1", 5555, false},
                      AddressCase{"loopback", "127.0.0.1", 5555, false},
                      AddressCase{"link_local", "169.254.1.2", 5555, false},
                      AddressCase{"carrier_grade_nat", "100.64.0.1", 5555, false},
                      AddressCase{"network_address", "192.168.1.0", 5555, false},
                      AddressCase{"broadcast_address", "192.168.1.255", 5555, false},
                      AddressCase{"public", "8.8.8.8", 5555, false},
                      AddressCase{"leading_blank", " 192.168.1.20", 5555, false},
                      AddressCase{"leading_zeros", "192.168.001.020", 5555, false},
                      AddressCase{"longer_than_15", "192.168.100.1001", 5555, false},
                      AddressCase{"three_parts", "192.168.1", 5555, false},
                      AddressCase{"host_name", "tv.local", 5555, false},
                      AddressCase{"ipv6", "fe80::1", 5555, false},
                      AddressCase{"empty", "", 5555, false},
                      AddressCase{"embedded_zero_byte", std::string("10.0.0.5\0", 9), 5555, false},
                      AddressCase{"full_width_digits", "１０.0.0.5", 5555, false},
                      AddressCase{"port_0", "192.168.1.20", 0, false},
                      AddressCase{"port_1", "192.168.1.20", 1, true},
                      AddressCase{"port_65535", "192.168.1.20", 65535, true},
                      AddressCase{"port_65536", "192.168.1.20", 65536, false},
                      AddressCase{"negative_port", "192.168.1.20", -5555, false}),
    [](const auto& info) { return info.param.name; });

TEST(PrivateIPv4, WritesTheAddressInNetworkOrder) {
  in_addr address{};
  ASSERT_TRUE(PrivateIPv4("192.168.77.2", &address));
  const auto* bytes = reinterpret_cast<const uint8_t*>(&address.s_addr);
  EXPECT_EQ(bytes[0], 192);
  EXPECT_EQ(bytes[1], 168);
  EXPECT_EQ(bytes[2], 77);
  EXPECT_EQ(bytes[3], 2);
}

}  // namespace
}  // namespace zentutv
