// Remote procedure calls: [134, final address] [27, 8-byte time] 11, the name, the parameters' bit count and
// their bytes.
#include <algorithm>

#include "Platform/NetworkKit/Peer.h"

namespace NetworkKit
{
namespace
{
constexpr size_t MaxRpcName = 255;
}

void Peer::RegisterRpc(const std::string& name, RpcHandler handler)
{
    if (!name.empty() && name.size() <= MaxRpcName && handler)
        m_Rpcs[name] = std::move(handler);
}

void Peer::UnregisterRpc(const std::string& name) { m_Rpcs.erase(name); }

bool Peer::CallRpc(const std::string& name, const BitStream& parameters, Priority priority, Reliability reliability,
                   uint8_t channel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp,
                   const SystemAddress* relayTo)
{
    if (name.empty() || name.size() > MaxRpcName)
        return false;
    BitStream out;
    if (relayTo)
    {
        out.Write(Message::RelayHeader);
        relayTo->Write(out);
    }
    if (timestamp)
    {
        out.Write(Message::Timestamp);
        out.Write<uint64_t>(*timestamp);
    }
    out.Write(Message::Rpc);
    out.WriteString(name);
    out.Write<uint32_t>(static_cast<uint32_t>(parameters.GetNumberOfBitsUsed()));
    out.WriteBytes(parameters.GetData(), parameters.GetNumberOfBytesUsed());
    return Send(out, priority, reliability, channel, target, broadcast);
}

std::string Peer::DispatchRpc(const uint8_t* data, size_t length, const SystemAddress& sender)
{
    if (!data || length == 0)
        return "empty RPC packet";
    BitStream in(data, length);
    uint8_t id = 0;
    in.Read(id);
    if (id == Message::RelayHeader)
    {
        SystemAddress finalAddress;
        if (!finalAddress.Read(in) || !in.Read(id))
            return "truncated relay header";
    }
    uint64_t time = 0;
    if (id == Message::Timestamp)
    {
        if (!in.Read(time) || !in.Read(id))
            return "truncated time stamp";
    }
    if (id != Message::Rpc)
        return "not an RPC packet";
    RpcCall call;
    uint32_t bits = 0;
    if (!in.ReadString(call.name, MaxRpcName) || !in.Read(bits))
        return "truncated RPC header";
    size_t offset = in.GetReadOffset() / 8;
    if (bits > (length - offset) * 8)
        return "RPC " + call.name + " claims more parameter bits than its packet holds";
    auto handler = m_Rpcs.find(call.name);
    if (handler == m_Rpcs.end())
        return "no RPC registered as " + call.name;
    call.data = data + offset;
    call.bitCount = bits;
    call.sender = sender;
    call.timestamp = time;
    handler->second(call);
    return {};
}
} // namespace NetworkKit
