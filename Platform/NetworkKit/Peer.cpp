/*
 * Runs a small connect exchange on top of ENet and turns its events into a queue of packets for
 * the caller. Service pumps ENet, HandleControl interprets received datagrams, and Push or the
 * data branch fills m_Queue, which Receive empties. m_Remotes holds the state of each link from
 * connect to close, keyed by the ENet peer. Outside Shutdown, events are handled only when a
 * receive method is called, so a caller has to keep polling for connects to finish.
 */
#include "Platform/NetworkKit/Peer.h"

#include <arpa/inet.h>
#include <chrono>
#include <enet/enet.h>
#include <mutex>
#include <random>
#include <thread>

namespace NetworkKit
{
namespace
{
// The first byte of every datagram: the caller's data, or a step of the peer's own connect exchange.
constexpr uint8_t EnvelopeData = 0, EnvelopeHello = 1, EnvelopeAccept = 2, EnvelopeReject = 3;
// The library's channels: unreliable, reliable, then one per caller channel for ordered data.
constexpr uint8_t OrderedChannels = 32, ChannelCount = 2 + OrderedChannels;
// Sent as the disconnect data, so the other end can tell a deliberate close from a lost link.
constexpr uint32_t GracefulClose = 1;
// Longer passwords are cut to this many bytes both when set and when connecting, so the two ends
// still compare equal.
constexpr size_t MaxPassword = 256;

void InitializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        enet_initialize();
        std::atexit(enet_deinitialize);
    });
}

// ENet keeps the host in network order but the port in host order, so only the host is swapped.
SystemAddress AddressOf(const ENetAddress& address)
{
    SystemAddress result;
    result.binaryAddress = ntohl(address.host);
    result.port = address.port;
    return result;
}

// Most significant byte first, whatever the machine's byte order: 0x0102 becomes six zero bytes,
// then 1 and 2.
void WriteGuid(std::vector<uint8_t>& out, uint64_t guid)
{
    for (int i = 7; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(guid >> (8 * i)));
}

bool ReadGuid(const uint8_t* data, size_t length, uint64_t& guid)
{
    if (length < 8)
        return false;
    guid = 0;
    for (int i = 0; i < 8; ++i)
        guid = (guid << 8) | data[i];
    return true;
}
} // namespace

uint64_t GetTimeMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Peer::Peer()
{
    InitializeLibrary();
    std::random_device device;
    // Two 32-bit draws fill the 64 bits. The all-ones value means unassigned and is replaced, so a
    // peer never carries it.
    m_Guid.g = (uint64_t(device()) << 32) | device();
    if (m_Guid == UnassignedPeerGuid)
        m_Guid.g = 1;
}

Peer::~Peer() { Shutdown(0); }

bool Peer::Startup(uint16_t maxConnections, uint16_t port, const char* bindAddress)
{
    if (m_Host)
        return false;
    ENetAddress address{};
    // Stays in force when no bind address is given.
    address.host = ENET_HOST_ANY;
    if (bindAddress && enet_address_set_host_ip(&address, bindAddress) != 0)
        return false;
    address.port = port;
    // A few slots beyond the limit let a full host still answer why it refuses.
    m_Host = enet_host_create(&address, size_t(maxConnections) + 4, ChannelCount, 0, 0);
    if (!m_Host)
        return false;
    m_MaxConnections = maxConnections;
    return true;
}

// Asks for closes, services the host until the remotes are gone or the time is up, then resets
// whatever is left. With waitMs 0 the loop is never entered. Packets still queued for the caller
// are dropped.
void Peer::Shutdown(uint32_t waitMs)
{
    if (!m_Host)
        return;
    for (auto& [peer, remote] : m_Remotes)
        enet_peer_disconnect(peer, GracefulClose);
    uint64_t end = GetTimeMs() + waitMs;
    ENetEvent event;
    while (!m_Remotes.empty() && GetTimeMs() < end)
    {
        if (enet_host_service(m_Host, &event, 10) <= 0)
            continue;
        // Data arriving during the close is discarded, but ENet hands over ownership of the
        // packet, so it must still be freed.
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            m_Remotes.erase(event.peer);
    }
    for (auto& [peer, remote] : m_Remotes)
        enet_peer_reset(peer);
    m_Remotes.clear();
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    m_Queue.clear();
}

uint16_t Peer::GetBoundPort() const
{
    if (!m_Host)
        return 0;
    // Asks the socket, because a start on port 0 lets the system choose the number.
    ENetAddress address{};
    if (enet_socket_get_address(m_Host->socket, &address) != 0)
        return 0;
    return address.port;
}

uint16_t Peer::NumberOfConnections() const
{
    uint16_t count = 0;
    // Adds one per accepted remote; links still in the connect exchange do not count towards the
    // limit.
    for (const auto& [peer, remote] : m_Remotes)
        count += remote.accepted;
    return count;
}

void Peer::SetIncomingPassword(const void* data, size_t length)
{
    auto* bytes = static_cast<const uint8_t*>(data);
    // Null data clears the password, whatever the length says.
    m_Password.assign(bytes, bytes + (data ? std::min(length, MaxPassword) : 0));
}

size_t Peer::GetIncomingPassword(void* out, size_t capacity) const
{
    size_t length = std::min(capacity, m_Password.size());
    if (out && length)
        std::copy_n(m_Password.begin(), length, static_cast<uint8_t*>(out));
    // Returns the full length even when less was copied, so a call with a null buffer tells the
    // size needed.
    return m_Password.size();
}

// True means an outcome will be queued, not that the link is up. An existing entry for the
// address, even one still connecting, gives AlreadyConnected at once.
bool Peer::Connect(const std::string& host, uint16_t port, const void* password, size_t passwordLength)
{
    if (!m_Host)
        return false;
    std::string name = host;
    size_t colon = name.rfind(':');
    if (colon != std::string::npos)
    {
        port = static_cast<uint16_t>(std::atoi(name.c_str() + colon + 1));
        name.resize(colon);
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, name.c_str()) != 0)
        return false;
    address.port = port;
    SystemAddress target = AddressOf(address);
    if (Find(target))
    {
        Remote already;
        already.address = target;
        Push(Message::AlreadyConnected, already);
        return true;
    }
    ENetPeer* peer = enet_host_connect(m_Host, &address, ChannelCount, 0);
    if (!peer)
        return false;
    // The entry exists before the connect event arrives; its outgoing flag is how Service knows
    // that this side must send the hello.
    Remote& remote = m_Remotes[peer];
    remote.peer = peer;
    remote.address = target;
    remote.outgoing = true;
    auto* bytes = static_cast<const uint8_t*>(password);
    remote.password.assign(bytes, bytes + (password ? std::min(passwordLength, MaxPassword) : 0));
    return true;
}

void Peer::CloseConnection(const SystemAddress& target, bool notify)
{
    Remote* remote = Find(target);
    if (!remote)
        return;
    // Copied out because erasing the map entry destroys the Remote that holds it.
    ENetPeer* peer = remote->peer;
    if (notify)
    {
        // The entry stays until ENet reports the disconnect. The branch below resets at once,
        // which raises no event, so it has to erase the entry itself.
        enet_peer_disconnect(peer, GracefulClose);
        remote->accepted = remote->outgoing = false; // no local report for a close asked here
    }
    else
    {
        enet_peer_reset(peer);
        m_Remotes.erase(peer);
    }
}

bool Peer::IsConnected(const SystemAddress& target) const
{
    const Remote* remote = Find(target);
    return remote && remote->accepted;
}

Peer::Remote* Peer::Find(const SystemAddress& address)
{
    // Compares address and port, not systemIndex. The returned pointer stays valid while other
    // entries come and go, until its own entry is erased.
    for (auto& [peer, remote] : m_Remotes)
        if (remote.address == address)
            return &remote;
    return nullptr;
}

const Peer::Remote* Peer::Find(const SystemAddress& address) const { return const_cast<Peer*>(this)->Find(address); }

void Peer::Push(uint8_t message, const Remote& remote, std::vector<uint8_t> payload)
{
    auto packet = std::make_unique<Packet>();
    packet->systemAddress = remote.address;
    packet->guid = remote.guid;
    packet->data.reserve(payload.size() + 1);
    // The message ID goes first, so even an empty payload gives a packet of one byte, which
    // Receive relies on.
    packet->data.push_back(message);
    packet->data.insert(packet->data.end(), payload.begin(), payload.end());
    m_Queue.push_back(std::move(packet));
}

bool Peer::SendTo(Remote& remote, uint8_t envelope, const uint8_t* data, size_t length, Reliability reliability,
                  uint8_t channel)
{
    uint32_t flags = reliability == Reliability::UnreliableSequenced ? 0 : ENET_PACKET_FLAG_RELIABLE;
    // Ordered data is spread over 32 library channels starting at 2, so caller channel 33 shares
    // library channel 3 with caller channel 1.
    uint8_t libraryChannel = reliability == Reliability::UnreliableSequenced ? 0
                             : reliability == Reliability::Reliable       ? 1
                                                                          : uint8_t(2 + channel % OrderedChannels);
    // One byte more than the data, for the envelope that HandleControl strips again. With a null
    // source ENet allocates without copying.
    ENetPacket* packet = enet_packet_create(nullptr, length + 1, flags);
    if (!packet)
        return false;
    packet->data[0] = envelope;
    if (length)
        std::copy_n(data, length, packet->data + 1);
    if (enet_peer_send(remote.peer, libraryChannel, packet) != 0)
    {
        // ENet takes ownership only when the send succeeds; after a failure the packet is still
        // ours to free.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

// The priority has no effect on the order. The result is true when at least one remote took the
// packet.
bool Peer::Send(const BitStream& stream, Priority, Reliability reliability, uint8_t channel, const SystemAddress& target,
                bool broadcast)
{
    if (!m_Host || stream.GetNumberOfBytesUsed() == 0)
        return false;
    bool sent = false;
    for (auto& [peer, remote] : m_Remotes)
    {
        // When broadcasting, target is the one left out, so an unassigned address reaches all
        // accepted remotes; otherwise it is the one receiver.
        if (!remote.accepted || (broadcast ? remote.address == target : remote.address != target))
            continue;
        sent |= SendTo(remote, EnvelopeData, stream.GetData(), stream.GetNumberOfBytesUsed(), reliability, channel);
    }
    enet_host_flush(m_Host);
    return sent;
}

// Moves a link through its exchange. The outgoing and accepted flags decide which envelope is
// valid now; anything else, such as data before acceptance or a second hello, is ignored.
void Peer::HandleControl(Remote& remote, const uint8_t* data, size_t length)
{
    if (length == 0)
        return;
    uint8_t envelope = data[0];
    ++data;
    --length;
    if (envelope == EnvelopeHello && !remote.outgoing && !remote.accepted)
    {
        uint64_t guid;
        if (!ReadGuid(data, length, guid))
            return;
        remote.guid.g = guid;
        // What follows the eight GUID bytes is the password; ReadGuid has already made sure those
        // eight are there.
        std::vector<uint8_t> password(data + 8, data + length);
        uint8_t refusal = 0;
        // The password is checked before the limit, so a wrong one is reported as such even by a
        // full host.
        if (password != m_Password)
            refusal = Message::InvalidPassword;
        else if (NumberOfConnections() >= m_MaxConnections)
            refusal = Message::NoFreeIncomingConnections;
        if (refusal)
        {
            SendTo(remote, EnvelopeReject, &refusal, 1, Reliability::Reliable, 0);
            // The delayed disconnect lets the queued refusal go out first; a plain one could drop
            // it. As accepted was never set, Service reports nothing to this side's caller when
            // the link closes.
            enet_peer_disconnect_later(remote.peer, GracefulClose);
            return;
        }
        std::vector<uint8_t> answer;
        WriteGuid(answer, m_Guid.g);
        SendTo(remote, EnvelopeAccept, answer.data(), answer.size(), Reliability::Reliable, 0);
        remote.accepted = true;
        Push(Message::NewIncomingConnection, remote);
    }
    else if (envelope == EnvelopeAccept && remote.outgoing && !remote.accepted)
    {
        uint64_t guid;
        if (!ReadGuid(data, length, guid))
            return;
        remote.guid.g = guid;
        remote.accepted = true;
        Push(Message::ConnectionAccepted, remote);
    }
    else if (envelope == EnvelopeReject && remote.outgoing && !remote.accepted && length == 1 &&
             (data[0] == Message::InvalidPassword || data[0] == Message::NoFreeIncomingConnections))
    {
        remote.outgoing = false; // its close is no failed connect
        // The refusal byte is already a message ID, so it reaches the caller unchanged.
        Push(data[0], remote);
    }
    else if (envelope == EnvelopeData && remote.accepted && length > 0)
    {
        // The sender's first data byte takes the place of the message ID, so this bypasses Push,
        // which would put another in front.
        auto packet = std::make_unique<Packet>();
        packet->systemAddress = remote.address;
        packet->guid = remote.guid;
        packet->data.assign(data, data + length);
        m_Queue.push_back(std::move(packet));
    }
}

void Peer::Service()
{
    if (!m_Host)
        return;
    ENetEvent event;
    // A zero timeout never waits; the loop drains the events that are ready.
    while (enet_host_service(m_Host, &event, 0) > 0)
    {
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
        {
            // Finds the entry Connect made, or creates one for an incoming link with both flags
            // false, which is the state that accepts a hello.
            Remote& remote = m_Remotes[event.peer];
            remote.peer = event.peer;
            remote.address = AddressOf(event.peer->address);
            if (remote.outgoing)
            {
                std::vector<uint8_t> hello;
                WriteGuid(hello, m_Guid.g);
                hello.insert(hello.end(), remote.password.begin(), remote.password.end());
                SendTo(remote, EnvelopeHello, hello.data(), hello.size(), Reliability::Reliable, 0);
            }
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE:
        {
            // The link may have been erased by a local close; its packet must be freed all the
            // same. HandleControl copies what it keeps, so freeing afterwards is fine.
            auto it = m_Remotes.find(event.peer);
            if (it != m_Remotes.end())
                HandleControl(it->second, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
        {
            auto it = m_Remotes.find(event.peer);
            if (it == m_Remotes.end())
                break;
            Remote& remote = it->second;
            // An accepted link reports how it ended, an unfinished outgoing one reports a failed
            // connect, and refused or locally closed ones stay silent because their flags are
            // false.
            if (remote.accepted)
                Push(event.data == GracefulClose ? Message::Disconnection : Message::ConnectionLost, remote);
            else if (remote.outgoing)
                Push(Message::ConnectionFailed, remote);
            // Erased last, since Push reads the address and GUID through a reference into this
            // entry.
            m_Remotes.erase(it);
            break;
        }
        default:
            break;
        }
    }
    // Sends the hellos and answers queued in the loop now instead of at the next call.
    enet_host_flush(m_Host);
}

std::unique_ptr<Packet> Peer::ReceiveLeavingRpcs()
{
    Service();
    if (m_Queue.empty())
        return nullptr;
    std::unique_ptr<Packet> packet = std::move(m_Queue.front());
    m_Queue.pop_front();
    return packet;
}

// Keeps taking packets until one is for the caller. Calls and relayed packets are consumed even
// when dispatch reports an error; a time-stamped one is returned if it did not decode as a call.
std::unique_ptr<Packet> Peer::Receive()
{
    for (;;)
    {
        std::unique_ptr<Packet> packet = ReceiveLeavingRpcs();
        if (!packet)
            return nullptr;
        uint8_t first = packet->data[0];
        if (first == Message::Rpc || first == Message::Timestamp || first == Message::RelayHeader)
        {
            std::string error = DispatchRpc(packet->data.data(), packet->data.size(), packet->systemAddress);
            if (error.empty() || first != Message::Timestamp)
                continue;
            // A plain time-stamped message is the caller's.
        }
        return packet;
    }
}

PeerGuid Peer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    // An unassigned address stands for this peer itself, so its own GUID is returned; an unknown
    // address gives the unassigned one.
    if (!address.IsAssigned())
        return m_Guid;
    const Remote* remote = Find(address);
    return remote ? remote->guid : UnassignedPeerGuid;
}

SystemAddress Peer::GetInternalId() const
{
    SystemAddress self;
    if (!m_Host)
        return self;
    // Reports loopback with the bound port, not an address of a network interface; an inactive
    // peer gives the unassigned address.
    self.binaryAddress = 0x7F000001;
    self.port = GetBoundPort();
    return self;
}

// Sends nothing: it queues the two bytes 73 and 1 locally, carrying the facilitator's address and
// the target's GUID, so the caller learns the outcome through Receive.
void Peer::OpenNatPath(const PeerGuid& target, const SystemAddress& facilitator)
{
    Remote remote;
    remote.address = facilitator;
    remote.guid = target;
    Push(Message::NatPunchthroughFailed, remote, {1});
}
} // namespace NetworkKit
