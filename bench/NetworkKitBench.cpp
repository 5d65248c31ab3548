// The networking kit over loopback: 10,000 reliable-ordered 64-byte messages from a client to a host through the
// kit's peers (each send framed and flushed, each receive through the kit's queue), beside the same messages
// over bare reliable-datagram hosts of the system's library sent and flushed one by one the same way, each side
// counting until the host has every message.
#include <benchmark/benchmark.h>

#include <enet/enet.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/NetworkKit/BitStream.h"
#include "Platform/NetworkKit/Messages.h"
#include "Platform/NetworkKit/Peer.h"

namespace
{
constexpr int kMessages = 10000;
constexpr size_t kMessageBytes = 64;
// First byte of each benchmark message; the host counts by it, so it must differ from the kit's
// own connection messages.
constexpr uint8_t kUserMessage = 200;
constexpr uint64_t kTimeoutMs = 20000;

using namespace NetworkKit;

/// Receives on both peers until the client is accepted and the host has seen it; false after the timeout.
bool Connected(Peer& client, Peer& host)
{
    bool accepted = false, incoming = false;
    const uint64_t end = GetTimeMs() + kTimeoutMs;
    // Both queues are drained in turn on this one thread. The flags stay set once seen, and
    // packets of other kinds are dropped.
    while (!(accepted && incoming) && GetTimeMs() < end)
    {
        while (std::unique_ptr<Packet> packet = client.Receive())
            accepted = accepted || packet->data[0] == Message::ConnectionAccepted;
        while (std::unique_ptr<Packet> packet = host.Receive())
            incoming = incoming || packet->data[0] == Message::NewIncomingConnection;
    }
    return accepted && incoming;
}

void MessagesThroughTheKit(benchmark::State& state)
{
    Peer host, client;
    // The order matters: the client connects to the port the host reports as bound, so the host
    // has to be started first. The || chain stops at the first failure.
    if (!host.Startup(4, 0, "127.0.0.1") || !client.Startup(1, 0, "127.0.0.1") ||
        !client.Connect("127.0.0.1", host.GetBoundPort(), nullptr, 0) || !Connected(client, host))
    {
        state.SkipWithError("the loopback peers did not connect");
        return;
    }
    SystemAddress hostAddress;
    hostAddress.FromString("127.0.0.1:" + std::to_string(host.GetBoundPort()));
    BitStream message;
    // The identifying byte plus the values 1 to 63 make up the 64 bytes; the stream is filled once
    // and sent again for each message.
    message.Write<uint8_t>(kUserMessage);
    for (size_t i = 1; i < kMessageBytes; ++i)
        message.Write<uint8_t>(uint8_t(i));
    for (auto _ : state)
    {
        int received = 0;
        // The whole batch is sent before the host's queue is read, as in the bare version.
        for (int i = 0; i < kMessages; ++i)
            client.Send(message, Priority::High, Reliability::ReliableOrdered, 0, hostAddress, false);
        const uint64_t end = GetTimeMs() + kTimeoutMs;
        while (received < kMessages && GetTimeMs() < end)
        {
            while (client.Receive())
            {
            }
            // The comparison adds 1 for a benchmark message and 0 for anything else, so connection
            // messages do not count.
            while (std::unique_ptr<Packet> packet = host.Receive())
                received += packet->data[0] == kUserMessage;
        }
        if (received != kMessages)
        {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the host did not receive every message");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    client.Shutdown(100);
    host.Shutdown(100);
}

/// Services a bare host without waiting; the events it gives are counted when they carry a message.
int ServiceBare(ENetHost* host, ENetPeer** connected)
{
    int received = 0;
    ENetEvent event;
    // A timeout of 0 polls; the loop ends when no event is left (0) or on an error (negative).
    while (enet_host_service(host, &event, 0) > 0)
    {
        if (event.type == ENET_EVENT_TYPE_CONNECT && connected != nullptr)
            *connected = event.peer;
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
        {
            received += event.packet->dataLength == kMessageBytes;
            // The receiver owns a delivered packet, so without this each message would leak.
            enet_packet_destroy(event.packet);
        }
    }
    return received;
}

void MessagesOverBareHosts(benchmark::State& state)
{
    if (enet_initialize() != 0)
    {
        state.SkipWithError("the library did not start");
        return;
    }
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    // Port 0 lets the system pick a free port, which enet_socket_get_address reads back into bound
    // below.
    address.port = 0;
    ENetHost* host = enet_host_create(&address, 4, 1, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress bound{};
    if (host == nullptr || client == nullptr || enet_socket_get_address(host->socket, &bound) != 0)
    {
        state.SkipWithError("the bare hosts did not start");
        return;
    }
    bound.host = address.host;
    // This only begins the handshake. It advances while both hosts are serviced, so the loop below
    // alternates between them until each side reports its connection.
    ENetPeer* toHost = enet_host_connect(client, &bound, 1, 0);
    ENetPeer* clientConnected = nullptr;
    ENetPeer* hostConnected = nullptr;
    const uint64_t end = GetTimeMs() + kTimeoutMs;
    while ((clientConnected == nullptr || hostConnected == nullptr) && GetTimeMs() < end)
    {
        ServiceBare(client, &clientConnected);
        ServiceBare(host, &hostConnected);
    }
    uint8_t bytes[kMessageBytes];
    bytes[0] = kUserMessage;
    for (size_t i = 1; i < kMessageBytes; ++i)
        bytes[i] = uint8_t(i);
    for (auto _ : state)
    {
        int received = 0;
        for (int i = 0; i < kMessages; ++i)
        {
            // The bytes are copied into the packet, so the array can be reused; a successful send
            // hands the packet to the library.
            ENetPacket* packet = enet_packet_create(bytes, kMessageBytes, ENET_PACKET_FLAG_RELIABLE);
            enet_peer_send(toHost, 0, packet);
            // Flushing after each send keeps messages from being gathered into larger datagrams,
            // to match the kit's own flush per send.
            enet_host_flush(client);
        }
        const uint64_t until = GetTimeMs() + kTimeoutMs;
        while (received < kMessages && GetTimeMs() < until)
        {
            // The client must be serviced too: that is where it reads acknowledgements, resends
            // lost packets and releases reliable data waiting for room in the window.
            ServiceBare(client, nullptr);
            received += ServiceBare(host, nullptr);
        }
        if (received != kMessages)
        {
            state.SkipWithError("the bare host did not receive every message");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    // Both hosts go before the library is shut down, since destroying them still uses its sockets.
    enet_host_destroy(client);
    enet_host_destroy(host);
    enet_deinitialize();
}

BENCHMARK(MessagesThroughTheKit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MessagesOverBareHosts)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
