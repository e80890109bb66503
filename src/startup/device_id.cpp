/*
 * Derives a per-machine id from network adapter hardware addresses. device_id gathers the
 * addresses of each non-loopback interface, choose_hardware_node picks one, and the 48-bit value
 * becomes a decimal string. A globally administered address is chosen before a locally
 * administered one. When none parses, a random node with the multicast bit set is used.
 * std::call_once computes the id once per process, so a random id changes only between runs.
 */
#include "startup/device_id.h"

#include <QNetworkInterface>
#include <QRandomGenerator>
#include <mutex>

namespace zubo {

namespace {

std::optional<std::uint64_t> parseAddress(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    // Only six colon-separated groups of exactly two hex digits pass. For example,
    // "00:1A:2B:3C:4D:5E" gives 0x001A2B3C4D5E, while an empty address splits into one part and
    // fails.
    if (parts.size() != 6) return std::nullopt;
    std::uint64_t node = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        // The length check also rejects a group written as one digit, such as "A" for "0A".
        if (!ok || part.size() != 2) return std::nullopt;
        node = (node << 8) | byte;
    }
    // An all-zero address is rejected.
    if (node == 0) return std::nullopt;
    return node;
}

}  // namespace

std::optional<std::uint64_t> choose_hardware_node(const QStringList& addresses) {
    std::optional<std::uint64_t> local;
    for (const QString& address : addresses) {
        const auto node = parseAddress(address);
        if (!node) continue;
        // In IEEE 802 addressing, bit 0x02 of the first octet (bit 41 of the node) marks a locally
        // administered address.
        const bool locallyAdministered = (*node >> 40) & 0x02;
        // The first globally administered address in list order wins at once; otherwise the first
        // locally administered one is kept.
        if (!locallyAdministered) return node;
        if (!local) local = node;
    }
    return local;
}

QString device_id() {
    static QString id;
    static std::once_flag once;
    std::call_once(once, [] {
        QStringList addresses;
        for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
            if (iface.flags() & QNetworkInterface::IsLoopBack) continue;
            addresses << iface.hardwareAddress();
        }
        std::uint64_t node = 0;
        if (const auto chosen = choose_hardware_node(addresses)) {
            node = *chosen;
        } else {
            // A random node with the multicast bit set can never be a real adapter's address.
            node =
                (QRandomGenerator::system()->generate64() & 0xFFFFFFFFFFFFull) | 0x010000000000ull;
        }
        id = QString::number(node);
    });
    return id;
}

}  // namespace zubo
