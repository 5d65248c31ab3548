// The networking kit's readers of outside data: random packets through the remote-call dispatch (relay
// header, time stamp, name, bit count), random bit-stream reads driven by the input, and address texts. A
// length beyond the packet is refused; nothing is read past its end or allocated beyond it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/NetworkKit/Address.h"
#include "Platform/NetworkKit/BitStream.h"
#include "Platform/NetworkKit/Peer.h"

namespace
{
void ReadBits(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    size_t ops = data[0] % 32;
    NetworkKit::BitStream in(data + 1, size - 1);
    for (size_t i = 0; i < ops; ++i)
    {
        uint8_t choice = data[(i + 1) % size];
        switch (choice % 6)
        {
        case 0:
        {
            bool bit;
            in.ReadBit(bit);
            break;
        }
        case 1:
        {
            uint32_t value;
            in.Read(value);
            break;
        }
        case 2:
        {
            std::string text;
            in.ReadString(text, choice);
            break;
        }
        case 3:
        {
            uint8_t bits[32];
            in.ReadBits(bits, choice % 200 + 1);
            break;
        }
        case 4:
            in.IgnoreBits(choice);
            break;
        default:
        {
            NetworkKit::SystemAddress address;
            address.Read(in);
            break;
        }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NetworkKit::Peer* peer = [] {
        auto* made = new NetworkKit::Peer();
        made->RegisterRpc("A", [](const NetworkKit::RpcCall& call) {
            // The handler may read every parameter byte it was promised.
            volatile uint8_t sum = 0;
            for (uint32_t i = 0; i < (call.bitCount + 7) / 8; ++i)
                sum = static_cast<uint8_t>(sum + call.data[i]);
        });
        return made;
    }();
    if (size == 0)
        return 0;
    switch (data[0] % 3)
    {
    case 0:
        peer->DispatchRpc(data + 1, size - 1, NetworkKit::UnassignedSystemAddress);
        break;
    case 1:
        ReadBits(data + 1, size - 1);
        break;
    default:
    {
        NetworkKit::SystemAddress address;
        address.FromString(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        address.ToString();
        break;
    }
    }
    return 0;
}
