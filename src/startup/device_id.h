// The device id sent at sign-in and registration: the 48-bit hardware address of a network
// adapter as a base-ten number, or a random multicast-flagged number for the whole run when no
// address can be read.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace zubo {

// The process-wide id, worked out once.
QString device_id();

// Chooses among the hardware addresses of the machine ("AA:BB:CC:DD:EE:FF"): the first
// universally administered one, else the first locally administered one; zero and malformed
// addresses are skipped.
std::optional<std::uint64_t> choose_hardware_node(const QStringList& addresses);

}  // namespace zubo
