// Peer addresses (IPv4, port, index) and peer GUIDs, with their texts and the unassigned values.
#pragma once

#include <cstdint>
#include <string>

namespace NetworkKit
{
class BitStream;

struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFF; ///< host order: 127.0.0.1 is 0x7F000001
    uint16_t port = 0xFFFF;
    uint16_t systemIndex = 0xFFFF;

    bool operator==(const SystemAddress& other) const { return binaryAddress == other.binaryAddress && port == other.port; }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
    bool IsAssigned() const { return binaryAddress != 0xFFFFFFFF || port != 0xFFFF; }
    /// "a.b.c.d" or "a.b.c.d:port", and "UNASSIGNED_SYSTEM_ADDRESS" when unassigned.
    std::string ToString(bool withPort = true) const;
    /// Dotted text with an optional ":port"; false (unchanged) for anything else.
    bool FromString(const std::string& text);
    /// Written as the inverted address, then the port.
    void Write(BitStream& stream) const;
    bool Read(BitStream& stream);
};

const SystemAddress UnassignedSystemAddress{};

struct PeerGuid
{
    uint64_t g = ~0ull;
    uint16_t systemIndex = 0xFFFF;
    bool operator==(const PeerGuid& other) const { return g == other.g; }
    bool operator!=(const PeerGuid& other) const { return g != other.g; }
    /// Decimal text, or "UNASSIGNED_PEER_GUID".
    std::string ToString() const;
};

const PeerGuid UnassignedPeerGuid{};
} // namespace NetworkKit
