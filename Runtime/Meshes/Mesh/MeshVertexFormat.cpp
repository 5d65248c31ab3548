/*
 * Turns a channel layout and a set of requested channels into a device vertex declaration, and
 * supplies default streams for required channels the geometry lacks. The manager keeps one format
 * per layout and numbers it; a format resolves a request against its own channels, an optional
 * second format and the device caps, then caches the resolved channels under a key holding the
 * second format's ID. Stream numbers follow the order in which a draw's buffers are appended: this
 * format's, the second's, then the defaults.
 */
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/VertexData/VertexLayout.h"

namespace
{
constexpr uint32_t kTexCoordChannelsMask = 0x78;

bool FormatIsTexCoord(int channel)
{
    return channel >= kShaderChannelTexCoord0 && channel <= kShaderChannelTexCoord3;
}

/// Default stream kind of a channel: 1 for normal and tangent, 0 otherwise.
int FormatDefaultStreamKind(int channel)
{
    return channel == kShaderChannelNormal || channel == kShaderChannelTangent ? 1 : 0;
}

// Gaps count as well: channels on streams 0 and 2 give 3.
int StreamCountOf(const VertexChannelsInfo& layout)
{
    int count = 1;
    for (const ChannelInfo& channel : layout.channels)
        if (channel.dimension != 0)
            count = std::max(count, channel.stream + 1);
    return count;
}
} // namespace

MeshVertexFormat::MeshVertexFormat(int32_t id, const VertexChannelsInfo& layout) : m_ID(id), m_Layout(layout)
{
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (layout.channels[i].dimension != 0)
            m_AvailableChannels |= 1u << i;
}

int MeshVertexFormat::GetStreamCount() const
{
    return StreamCountOf(m_Layout);
}

void MeshVertexFormat::BuildDeclarationChannels(uint32_t requested, const MeshVertexFormat* second,
                                                VertexChannelsInfo& out) const
{
    const uint32_t required = GetGraphicsCaps().requiredShaderChannels;
    out = VertexChannelsInfo{};
    int nextStream = GetStreamCount();
    VertexChannelsInfo secondLayout{};
    if (second != nullptr)
    {
        secondLayout = second->m_Layout;
        // The second format's streams are bound after this one's, so with two streams here its
        // stream 0 becomes 2. Absent channels are left alone.
        for (ChannelInfo& channel : secondLayout.channels)
            if (channel.dimension != 0)
                channel.stream = uint8_t(channel.stream + nextStream);
        nextStream += second->GetStreamCount();
    }
    int defaultStreams[2] = {-1, -1};
    ChannelInfo lastTexCoord{};
    bool haveTexCoord = false;
    for (int i = 0; i < kShaderChannelCount && (1u << i) <= requested; ++i)
    {
        // Where both formats have a channel, the second one wins.
        const bool fromSecond = second != nullptr && secondLayout.channels[i].dimension != 0;
        const ChannelInfo& source = fromSecond ? secondLayout.channels[i] : m_Layout.channels[i];
        // Noted before the request test, so a present coordinate can stand in even when it was not
        // requested itself: asking only for TexCoord1 on a mesh with just TexCoord0 yields
        // TexCoord0's data.
        if (FormatIsTexCoord(i) && source.dimension != 0)
        {
            lastTexCoord = source;
            haveTexCoord = true;
        }
        if ((requested & (1u << i)) == 0)
            continue;
        if (source.dimension != 0)
            out.channels[i] = source;
        else if (FormatIsTexCoord(i) && haveTexCoord)
            out.channels[i] = lastTexCoord;
        else if ((required & (1u << i)) != 0)
        {
            const int kind = FormatDefaultStreamKind(i);
            // Each kind takes one stream number, at the first channel that needs it; later
            // channels of that kind share it.
            if (defaultStreams[kind] < 0)
                defaultStreams[kind] = nextStream++;
            // A default vertex is two four-byte values, at offsets 0 and 4, matching the stride of
            // 8 in AddDefaultVertexStreams.
            const uint8_t offset = i == kShaderChannelNormal || i == kShaderChannelColor ? 0 : 4;
            out.channels[i] = ChannelInfo{uint8_t(defaultStreams[kind]), offset, kVertexFormatUNorm8, 4};
        }
    }
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(uint32_t requested, const MeshVertexFormat* second)
{
    // Bits outside this mask are dropped before the key is made, so requests differing only in
    // them share one cache entry.
    requested &= m_AvailableChannels | GetGraphicsCaps().requiredShaderChannels | kTexCoordChannelsMask;
    // Low half the channels, high half the second format's ID: 0x0B with ID 3 gives
    // 0x000000030000000B. The manager's IDs start at 1, so a high half of 0 means no second
    // format.
    const uint64_t key = uint64_t(requested) | (second != nullptr ? uint64_t(uint32_t(second->m_ID)) << 32 : 0);
    auto found = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
                                  [](const auto& entry, uint64_t value) { return entry.first < value; });
    if (found == m_Declarations.end() || found->first != key)
    {
        VertexChannelsInfo channels;
        BuildDeclarationChannels(requested, second, channels);
        // Inserting at the lower bound keeps the vector sorted, and `found` is reassigned because
        // the insert can invalidate the old iterator.
        found = m_Declarations.insert(found, {key, channels});
    }
    GfxDevice& device = m_UseRealDevice ? GetRealGfxDevice() : GetGfxDevice();
    return device.GetVertexDeclaration(found->second);
}

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    // The manager owns its formats, so pointers it handed out end with it.
    for (auto& entry : m_Formats)
        delete entry.second;
}

MeshVertexFormat* MeshVertexFormatManager::GetMeshVertexFormat(const VertexChannelsInfo& layout)
{
    auto found = m_Formats.find(layout);
    if (found != m_Formats.end())
        return found->second;
    // One format per layout means one ID per layout, which lets the declaration key stand for the
    // second format's channels.
    auto* format = new MeshVertexFormat(++m_LastID, layout);
    m_Formats.emplace(layout, format);
    return format;
}

MeshVertexFormat* MeshVertexFormatManager::GetMeshVertexFormatForChannels(uint32_t channels)
{
    VertexChannelsInfo layout{};
    BuildVertexChannelLayout(channels, kDefaultVertexChannelFormats, layout.channels);
    return GetMeshVertexFormat(layout);
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    static MeshVertexFormatManager manager;
    return manager;
}

void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, uint32_t requested,
                             uint32_t available)
{
    const uint32_t missing = requested & ~available & GetGraphicsCaps().requiredShaderChannels;
    int kindStream[2] = {-1, -1};
    for (int i = 0; i < kShaderChannelCount && (1u << i) <= missing; ++i)
    {
        if ((missing & (1u << i)) == 0)
            continue;
        const int kind = FormatDefaultStreamKind(i);
        // One buffer serves all channels of a kind, and a full stream list adds nothing more.
        if (kindStream[kind] >= 0 || buffers.streamCount >= MeshBuffers::kMaxStreams)
            continue;
        VertexBuffer* buffer = device.GetDefaultVertexBuffer(kind, int(std::min<uint32_t>(vertexCount, 0x7FFFFFFF)));
        // A failed kind stays unmarked, so the next missing channel of that kind tries again.
        if (buffer == nullptr)
            continue;
        kindStream[kind] = buffers.streamCount;
        buffers.streams[buffers.streamCount++] = VertexStreamSource{buffer, 8};
    }
}
