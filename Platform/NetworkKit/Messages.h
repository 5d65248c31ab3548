// The message IDs a peer hands its caller as a packet's first byte, and the send priorities and
// reliabilities.
#pragma once

#include <cstdint>

namespace NetworkKit
{
namespace Message
{
constexpr uint8_t Rpc = 11, ConnectionAccepted = 14, ConnectionFailed = 15, AlreadyConnected = 16,
                  NewIncomingConnection = 17, NoFreeIncomingConnections = 18, Disconnection = 19, ConnectionLost = 20,
                  InvalidPassword = 23, Timestamp = 27, NatPunchthroughFailed = 73, RelayHeader = 134;
}

enum class Priority : uint8_t
{
    High = 1,
    Medium = 2,
    Low = 3
};

enum class Reliability : uint8_t
{
    UnreliableSequenced = 1,
    Reliable = 2,
    ReliableOrdered = 3
};

/// The clock every peer stamps with: milliseconds of a steady clock.
uint64_t GetTimeMs();
} // namespace NetworkKit
