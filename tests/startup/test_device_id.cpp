/*
 * Checks how choose_hardware_node picks a node from adapter address strings: a universally
 * administered address wins over a locally administered one, and empty, all-zero or malformed
 * entries never count. Also checks that device_id is a decimal string under 2^48 and that repeated
 * calls return the same string.
 */
#include <gtest/gtest.h>

#include "startup/device_id.h"

namespace {

TEST(DeviceId, PrefersAUniversallyAdministeredAddress) {
    // 02:... is locally administered (a virtual adapter); 00:1A:... is a real one.
    EXPECT_EQ(zubo::choose_hardware_node(
                  {"", "00:00:00:00:00:00", "02:42:AC:11:00:02", "00:1A:2B:3C:4D:5E"}),
              std::optional<std::uint64_t>(0x001A2B3C4D5Eull));
    // With no universal address on offer, the locally administered one is still taken, and the
    // malformed entry is passed over.
    EXPECT_EQ(zubo::choose_hardware_node({"02:42:AC:11:00:02", "bogus"}),
              std::optional<std::uint64_t>(0x0242AC110002ull));
    EXPECT_FALSE(zubo::choose_hardware_node({"", "00:00:00:00:00:00"}).has_value());
}

TEST(DeviceId, IsABaseTenNumberThatStaysTheSame) {
    const QString id = zubo::device_id();
    bool ok = false;
    const qulonglong node = id.toULongLong(&ok);
    EXPECT_TRUE(ok) << id.toStdString();
    // Below 2^48 means the number fits in the six bytes of one adapter address.
    EXPECT_LT(node, 1ull << 48);
    EXPECT_EQ(zubo::device_id(), id);
}

}  // namespace
