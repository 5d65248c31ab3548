/*
 * Converts peer addresses and GUIDs to text, parses dotted text back, and moves addresses through
 * a BitStream. Parsing and reading gather their values in locals and assign the members last, so a
 * failure leaves the address as it was.
 */
#include "Platform/NetworkKit/Address.h"

#include <cstdio>

#include "Platform/NetworkKit/BitStream.h"

namespace NetworkKit
{
std::string SystemAddress::ToString(bool withPort) const
{
    if (!IsAssigned())
        return "UNASSIGNED_SYSTEM_ADDRESS";
    char text[32];
    unsigned a = binaryAddress >> 24, b = (binaryAddress >> 16) & 255, c = (binaryAddress >> 8) & 255, d = binaryAddress & 255;
    if (withPort)
        std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", a, b, c, d, unsigned(port));
    else
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", a, b, c, d);
    return text;
}

bool SystemAddress::FromString(const std::string& text)
{
    unsigned parts[4];
    // Text without a port keeps the port the address already had.
    unsigned portValue = port;
    size_t at = 0;
    for (int i = 0; i < 4; ++i)
    {
        size_t start = at;
        unsigned value = 0;
        // Stops after three digits, so in "1234.0.0.1" the 4 stands where a dot is required and
        // the text is refused.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 3)
            value = value * 10 + unsigned(text[at++] - '0');
        if (at == start || value > 255)
            return false;
        parts[i] = value;
        if (i < 3)
        {
            if (at >= text.size() || text[at] != '.')
                return false;
            ++at;
        }
    }
    if (at < text.size())
    {
        // Refuses a bare colon and more than five digits; the largest value left, 99999, cannot
        // overflow before the range check.
        if (text[at] != ':' || at + 1 == text.size() || text.size() - at > 6)
            return false;
        portValue = 0;
        for (++at; at < text.size(); ++at)
        {
            if (text[at] < '0' || text[at] > '9')
                return false;
            portValue = portValue * 10 + unsigned(text[at] - '0');
        }
        if (portValue > 65535)
            return false;
    }
    binaryAddress = (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
    port = static_cast<uint16_t>(portValue);
    return true;
}

void SystemAddress::Write(BitStream& stream) const
{
    stream.Write<uint32_t>(~binaryAddress);
    stream.Write<uint16_t>(port);
}

bool SystemAddress::Read(BitStream& stream)
{
    uint32_t inverted;
    uint16_t readPort;
    size_t start = stream.GetReadOffset();
    if (!stream.Read(inverted) || !stream.Read(readPort))
    {
        // Puts the read position back where it was, since the address may have been read before
        // the port failed.
        stream.ResetReadPointer();
        stream.IgnoreBits(start);
        return false;
    }
    binaryAddress = ~inverted;
    port = readPort;
    return true;
}

std::string PeerGuid::ToString() const
{
    if (*this == UnassignedPeerGuid)
        return "UNASSIGNED_PEER_GUID";
    return std::to_string(g);
}
} // namespace NetworkKit
