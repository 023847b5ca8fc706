// The room's addresses as the system reports them: what the teacher's page
// shows the pupils to type, so never the machine's own loopback.
#include "platform/net.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(ClassNet, TheRoomsAddressesAreIPv4WithoutTheLoopback) {
  const std::regex dotted(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})");
  for (const std::string& address : platform::lan_addresses()) {
    EXPECT_TRUE(std::regex_match(address, dotted)) << address;
    EXPECT_FALSE(address.starts_with("127.")) << address;
  }
}

}  // namespace
