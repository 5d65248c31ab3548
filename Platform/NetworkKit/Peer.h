// A peer: a host of up to its limit of connections over the system's reliable-datagram library. Outcomes of
// connects and closes come back as packets whose first byte is a message ID; a password is checked by the
// peer's own exchange after the library's connect. Remote procedure calls go by name with an optional time
// stamp and relay header.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/NetworkKit/Address.h"
#include "Platform/NetworkKit/BitStream.h"
#include "Platform/NetworkKit/Messages.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace NetworkKit
{
struct Packet
{
    SystemAddress systemAddress;
    PeerGuid guid;
    std::vector<uint8_t> data;
    size_t Length() const { return data.size(); }
};

/// What an RPC handler gets.
struct RpcCall
{
    const uint8_t* data = nullptr;
    uint32_t bitCount = 0;
    SystemAddress sender;
    uint64_t timestamp = 0;
    std::string name;
};

using RpcHandler = std::function<void(const RpcCall&)>;

class Peer
{
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    /// Listens on the port (0: any) of the given dotted address (null: every interface); false when the port is
    /// taken or the address is not one.
    bool Startup(uint16_t maxConnections, uint16_t port, const char* bindAddress = nullptr);
    /// Closes every connection, telling the remote ends, waiting at most this long.
    void Shutdown(uint32_t waitMs);
    bool IsActive() const { return m_Host != nullptr; }
    uint16_t GetBoundPort() const;
    uint16_t NumberOfConnections() const;
    uint16_t GetMaximumIncomingConnections() const { return m_MaxConnections; }
    void SetIncomingPassword(const void* data, size_t length);
    size_t GetIncomingPassword(void* out, size_t capacity) const;

    /// Starts connecting; the outcome comes as a packet (14, or 15, 16, 18, 23).
    bool Connect(const std::string& host, uint16_t port, const void* password, size_t passwordLength);
    void CloseConnection(const SystemAddress& target, bool notify);
    bool IsConnected(const SystemAddress& target) const;

    /// Queues the stream's bytes; to every connection but the target when broadcasting.
    bool Send(const BitStream& stream, Priority priority, Reliability reliability, uint8_t channel,
              const SystemAddress& target, bool broadcast);
    /// The next packet, RPCs dispatched; null when none.
    std::unique_ptr<Packet> Receive();
    /// The next packet, RPC packets left undecoded.
    std::unique_ptr<Packet> ReceiveLeavingRpcs();

    void RegisterRpc(const std::string& name, RpcHandler handler);
    void UnregisterRpc(const std::string& name);
    /// A time stamp goes as 27 and eight bytes before the call; a relay header (134, the final address) first.
    bool CallRpc(const std::string& name, const BitStream& parameters, Priority priority, Reliability reliability,
                 uint8_t channel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp = nullptr,
                 const SystemAddress* relayTo = nullptr);
    /// Decodes an RPC packet and calls its handler; the error's text, or empty when it was called.
    std::string DispatchRpc(const uint8_t* data, size_t length, const SystemAddress& sender);

    PeerGuid GetMyGuid() const { return m_Guid; }
    PeerGuid GetGuidFromSystemAddress(const SystemAddress& address) const;
    SystemAddress GetInternalId() const;
    /// Opening a path through a router: there is no facilitator on this network, so the answer is 73.
    void OpenNatPath(const PeerGuid& target, const SystemAddress& facilitator);

private:
    struct Remote
    {
        ENetPeer* peer = nullptr;
        SystemAddress address;
        PeerGuid guid;
        bool outgoing = false, accepted = false;
        std::vector<uint8_t> password;
    };
    void Service();
    void HandleControl(Remote& remote, const uint8_t* data, size_t length);
    void Push(uint8_t message, const Remote& remote, std::vector<uint8_t> payload = {});
    Remote* Find(const SystemAddress& address);
    const Remote* Find(const SystemAddress& address) const;
    bool SendTo(Remote& remote, uint8_t envelope, const uint8_t* data, size_t length, Reliability reliability, uint8_t channel);

    ENetHost* m_Host = nullptr;
    uint16_t m_MaxConnections = 0;
    std::vector<uint8_t> m_Password;
    std::map<ENetPeer*, Remote> m_Remotes;
    std::deque<std::unique_ptr<Packet>> m_Queue;
    std::map<std::string, RpcHandler> m_Rpcs;
    PeerGuid m_Guid;
};
} // namespace NetworkKit
