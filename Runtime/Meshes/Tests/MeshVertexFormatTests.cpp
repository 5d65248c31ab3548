// Mesh vertex formats: one per layout, the declaration channels they build for a pass's request, and their
// declaration cache.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Meshes/VertexData/VertexLayout.h"

namespace
{
bool SameChannel(const ChannelInfo& a, const ChannelInfo& b)
{
    // Compares all bytes, so stream, offset, format and dimension have to agree at once.
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

/// Sets the device's required channels for one test.
class RequiredChannels
{
public:
    // The initialiser list runs before the body, so the old mask is saved before it is
    // overwritten.
    explicit RequiredChannels(uint32_t mask) : m_Saved(GetGraphicsCaps().requiredShaderChannels)
    {
        GetGraphicsCaps().requiredShaderChannels = mask;
    }
    // Restores the mask when the scope ends, also when a fatal assertion leaves the test early.
    ~RequiredChannels() { GetGraphicsCaps().requiredShaderChannels = m_Saved; }

private:
    uint32_t m_Saved;
};
} // namespace

TEST(MeshVertexFormat, EachDistinctLayoutHasOneFormat)
{
    MeshVertexFormatManager manager;
    MeshVertexFormat* first = manager.GetMeshVertexFormatForChannels(0x09);
    EXPECT_EQ(manager.GetMeshVertexFormatForChannels(0x09), first);
    VertexChannelsInfo layout = first->GetLayout();
    EXPECT_EQ(first->GetAvailableChannels(), 0x09u);
    // One byte of offset in a copy of the layout is enough to make it a different one.
    layout.channels[kShaderChannelTexCoord0].offset += 1;
    MeshVertexFormat* other = manager.GetMeshVertexFormat(layout);
    EXPECT_NE(other, first);
    // IDs count up from 1 in order of creation; the repeated request above returned the first
    // format and used up no number.
    EXPECT_EQ(first->GetID(), 1);
    EXPECT_EQ(other->GetID(), 2);
    EXPECT_EQ(manager.GetMeshVertexFormat(layout), other);
}

TEST(MeshVertexFormat, MissingTexCoordsRepeatTheLastPresentOneAndRequiredChannelsUseDefaultStreams)
{
    MeshVertexFormatManager manager;
    MeshVertexFormat* format = manager.GetMeshVertexFormatForChannels(0x09); // position, uv0
    VertexChannelsInfo channels;
    {
        RequiredChannels none(0);
        // 0x1B asks for bits 0, 1, 3 and 4. The format lacks UV1, so that slot gets a copy of
        // UV0's channel; the normal is neither present nor required and stays at dimension 0.
        format->BuildDeclarationChannels(0x1B, nullptr, channels); // + normal, uv1
        EXPECT_TRUE(SameChannel(channels.channels[kShaderChannelTexCoord1], format->GetLayout().channels[3]));
        EXPECT_EQ(channels.channels[kShaderChannelNormal].dimension, 0);
    }
    // Made after the inner scope has restored the mask. 0x86 requires normal, colour and tangent
    // (bits 1, 2 and 7).
    RequiredChannels normals(0x86);
    format->BuildDeclarationChannels(0x8B, nullptr, channels); // + normal, tangent
    // The format itself uses stream 0, so the default stream is number 1. Normal and tangent share
    // it, four bytes each, at offsets 0 and 4.
    const ChannelInfo normal{1, 0, kVertexFormatUNorm8, 4};
    const ChannelInfo tangent{1, 4, kVertexFormatUNorm8, 4};
    EXPECT_TRUE(SameChannel(channels.channels[kShaderChannelNormal], normal));
    EXPECT_TRUE(SameChannel(channels.channels[kShaderChannelTangent], tangent));
    EXPECT_EQ(channels.channels[kShaderChannelColor].dimension, 0); // not requested

    // With a second format its channels come first and its streams follow this format's.
    MeshVertexFormat* second = manager.GetMeshVertexFormatForChannels(0x02);
    // 0x8F adds colour to the request. The normal now comes from the second format, whose stream 0
    // becomes 1 behind this format's single stream, so it has real floats instead of the default.
    format->BuildDeclarationChannels(0x8F, second, channels);
    EXPECT_EQ(channels.channels[kShaderChannelNormal].stream, 1);
    EXPECT_EQ(channels.channels[kShaderChannelNormal].format, kVertexFormatFloat32);
    const ChannelInfo color{2, 0, kVertexFormatUNorm8, 4};  // kind 0, after both formats' streams
    // Colour takes stream 2, which pushes the tangent's default stream to 3; its offset stays 4
    // although the normal beside it is not used here.
    const ChannelInfo tangent2{3, 4, kVertexFormatUNorm8, 4}; // kind 1
    EXPECT_TRUE(SameChannel(channels.channels[kShaderChannelColor], color));
    EXPECT_TRUE(SameChannel(channels.channels[kShaderChannelTangent], tangent2));
}

TEST(MeshVertexFormat, DeclarationsAreCachedPerRequestAndSecondFormat)
{
    MeshVertexFormatManager manager;
    MeshVertexFormat* format = manager.GetMeshVertexFormatForChannels(0x0D);
    MeshVertexFormat* second = manager.GetMeshVertexFormatForChannels(0x02);
    format->GetVertexDeclaration(0x0D, nullptr);
    // The same request again must find the cached declaration, so the count stays at 1.
    format->GetVertexDeclaration(0x0D, nullptr);
    EXPECT_EQ(format->GetCachedDeclarationCount(), 1u);
    // The second format is part of the key: the same channel mask with another partner makes a new
    // entry.
    format->GetVertexDeclaration(0x0D, second);
    EXPECT_EQ(format->GetCachedDeclarationCount(), 2u);
    // Channels the format lacks and nothing requires are dropped from the key.
    format->GetVertexDeclaration(0x0D | 0x02, nullptr);
    // The request for 0x0F falls back to 0x0D once the normal bit is dropped, and that entry
    // exists already.
    EXPECT_EQ(format->GetCachedDeclarationCount(), 2u);
}
