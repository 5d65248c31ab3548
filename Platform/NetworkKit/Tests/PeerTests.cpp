// Host and clients on loopback ports in one program: connect outcomes, ordered delivery, time-stamped RPCs,
// RPC dispatch errors and the unavailable path through routers.
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "Platform/NetworkKit/Peer.h"

using namespace NetworkKit;

namespace
{
/// Packets a wait received for a peer other than the one it waited on, kept for a later wait.
std::map<Peer*, std::deque<std::unique_ptr<Packet>>> g_Kept;

/// Receives on every peer until the wanted message ID reaches `on`.
std::unique_ptr<Packet> WaitFor(Peer& on, uint8_t id, std::vector<Peer*> others, int timeoutMs = 3000)
{
    uint64_t end = GetTimeMs() + static_cast<uint64_t>(timeoutMs);
    auto& kept = g_Kept[&on];
    while (GetTimeMs() < end)
    {
        for (Peer* other : others)
            while (std::unique_ptr<Packet> packet = other->Receive())
                g_Kept[other].push_back(std::move(packet));
        while (std::unique_ptr<Packet> packet = on.Receive())
            kept.push_back(std::move(packet));
        while (!kept.empty())
        {
            std::unique_ptr<Packet> packet = std::move(kept.front());
            kept.pop_front();
            if (packet->data[0] == id)
                return packet;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

struct Loopback : ::testing::Test
{
    void SetUp() override
    {
        g_Kept.clear();
        ASSERT_TRUE(host.Startup(1, 0, "127.0.0.1"));
        port = host.GetBoundPort();
        ASSERT_NE(port, 0);
    }
    Peer host;
    uint16_t port = 0;
};

TEST_F(Loopback, ConnectOutcomes)
{
    struct Case
    {
        const char* name;
        const char* hostPassword;
        const char* clientPassword;
        bool fillFirst;
        uint8_t clientGets;
    };
    const Case cases[] = {
        {"accepted", "", "", false, Message::ConnectionAccepted},
        {"wrong password", "secret", "guess", false, Message::InvalidPassword},
        {"right password", "secret", "secret", false, Message::ConnectionAccepted},
        {"full host", "", "", true, Message::NoFreeIncomingConnections},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Kept.clear();
        host.Shutdown(0);
        ASSERT_TRUE(host.Startup(1, port, "127.0.0.1"));
        host.SetIncomingPassword(c.hostPassword, strlen(c.hostPassword));
        Peer first;
        ASSERT_TRUE(first.Startup(1, 0, "127.0.0.1"));
        if (c.fillFirst)
        {
            ASSERT_TRUE(first.Connect("127.0.0.1", port, nullptr, 0));
            ASSERT_NE(WaitFor(first, Message::ConnectionAccepted, {&host}), nullptr);
        }
        Peer client;
        ASSERT_TRUE(client.Startup(1, 0, "127.0.0.1"));
        ASSERT_TRUE(client.Connect("127.0.0.1", port, c.clientPassword, strlen(c.clientPassword)));
        std::unique_ptr<Packet> outcome = WaitFor(client, c.clientGets, {&host, &first});
        ASSERT_NE(outcome, nullptr);
        EXPECT_EQ(outcome->systemAddress.ToString(), "127.0.0.1:" + std::to_string(port));
        if (c.clientGets == Message::ConnectionAccepted)
        {
            EXPECT_EQ(outcome->guid, host.GetMyGuid());
            std::unique_ptr<Packet> incoming = WaitFor(host, Message::NewIncomingConnection, {&client});
            ASSERT_NE(incoming, nullptr);
            EXPECT_EQ(incoming->guid, client.GetMyGuid());
            EXPECT_EQ(host.NumberOfConnections(), 1);
            // A graceful close reaches the other end as a disconnection.
            client.Shutdown(500);
            EXPECT_NE(WaitFor(host, Message::Disconnection, {}), nullptr);
        }
        else
            EXPECT_EQ(host.NumberOfConnections(), c.fillFirst ? 1 : 0);
    }
}

TEST_F(Loopback, ReliableOrderedMessagesKeepTheirOrderAndTimeStampedRpcsCarryTheSendersTime)
{
    Peer client;
    ASSERT_TRUE(client.Startup(1, 0, "127.0.0.1"));
    ASSERT_TRUE(client.Connect("127.0.0.1", port, nullptr, 0));
    ASSERT_NE(WaitFor(client, Message::ConnectionAccepted, {&host}), nullptr);
    ASSERT_NE(WaitFor(host, Message::NewIncomingConnection, {&client}), nullptr);
    SystemAddress hostAddress;
    ASSERT_TRUE(hostAddress.FromString("127.0.0.1:" + std::to_string(port)));

    const int count = 500;
    for (int i = 0; i < count; ++i)
    {
        BitStream message;
        message.Write<uint8_t>(200);
        message.Write<uint32_t>(static_cast<uint32_t>(i));
        ASSERT_TRUE(client.Send(message, Priority::High, Reliability::ReliableOrdered, 3, hostAddress, false));
    }
    std::vector<uint32_t> order;
    uint64_t end = GetTimeMs() + 5000;
    while (order.size() < count && GetTimeMs() < end)
    {
        client.Receive();
        while (std::unique_ptr<Packet> packet = host.Receive())
        {
            BitStream in(packet->data.data(), packet->data.size());
            uint8_t id;
            uint32_t value;
            ASSERT_TRUE(in.Read(id) && in.Read(value));
            order.push_back(value);
        }
    }
    ASSERT_EQ(order.size(), size_t(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(order[size_t(i)], uint32_t(i));

    RpcCall got;
    int calls = 0;
    host.RegisterRpc("SetScore", [&](const RpcCall& call) {
        got = call;
        ++calls;
    });
    BitStream parameters;
    parameters.Write<uint16_t>(0xBEEF);
    parameters.WriteBit(true);
    uint64_t sent = GetTimeMs() - 1234;
    SystemAddress relay;
    ASSERT_TRUE(relay.FromString("10.0.0.2:7777"));
    ASSERT_TRUE(client.CallRpc("SetScore", parameters, Priority::High, Reliability::ReliableOrdered, 0, hostAddress,
                               false, &sent, &relay));
    // Left undecoded, the packet shows its relay header first, then 27 and the time.
    std::unique_ptr<Packet> raw;
    end = GetTimeMs() + 3000;
    while (!raw && GetTimeMs() < end)
        raw = host.ReceiveLeavingRpcs();
    ASSERT_NE(raw, nullptr);
    ASSERT_GE(raw->data.size(), 16u);
    EXPECT_EQ(raw->data[0], Message::RelayHeader);
    EXPECT_EQ(raw->data[7], Message::Timestamp);
    EXPECT_EQ(raw->data[16], Message::Rpc);
    EXPECT_EQ(host.DispatchRpc(raw->data.data(), raw->data.size(), raw->systemAddress), "");
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(got.name, "SetScore");
    EXPECT_EQ(got.timestamp, sent);
    EXPECT_EQ(got.bitCount, 17u);
    EXPECT_EQ(got.data[0], 0xBE);
    EXPECT_EQ(got.data[1], 0xEF);
    EXPECT_EQ(got.data[2], 0x80);
}

TEST(NetworkKitRpc, DispatchAnswersAnErrorForBadPackets)
{
    Peer peer;
    peer.RegisterRpc("Known", [](const RpcCall&) {});
    SystemAddress sender;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty", {}, "empty RPC packet"},
        {"other message", {200, 1}, "not an RPC packet"},
        {"cut name", {11, 0, 5, 'K'}, "truncated RPC header"},
        {"cut time", {27, 0, 0}, "truncated time stamp"},
        {"bits beyond", {11, 0, 5, 'K', 'n', 'o', 'w', 'n', 0, 0, 0, 9, 0xFF}, "RPC Known claims more parameter bits than its packet holds"},
        {"unknown", {11, 0, 2, 'N', 'o', 0, 0, 0, 0}, "no RPC registered as No"},
        {"called", {11, 0, 5, 'K', 'n', 'o', 'w', 'n', 0, 0, 0, 8, 0xFF}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(peer.DispatchRpc(c.bytes.data(), c.bytes.size(), sender), c.error) << c.name;
}

TEST(NetworkKitNat, OpeningAPathAnswersNotAvailableWithTheInitiatorBit)
{
    Peer peer;
    ASSERT_TRUE(peer.Startup(1, 0, "127.0.0.1"));
    PeerGuid target;
    target.g = 42;
    peer.OpenNatPath(target, UnassignedSystemAddress);
    std::unique_ptr<Packet> packet = peer.Receive();
    ASSERT_NE(packet, nullptr);
    ASSERT_EQ(packet->data.size(), 2u);
    EXPECT_EQ(packet->data[0], Message::NatPunchthroughFailed);
    EXPECT_EQ(packet->data[1], 1);
    EXPECT_EQ(packet->guid, target);
}
} // namespace
