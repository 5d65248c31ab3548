/*
 * Connects a vertex layout to the attribute arrays a program reads. The cache class creates and
 * frees declarations that simply hold a copy of the layout, and BindVertexAttributes uses one at
 * draw time together with the channel map and the streams. For a wanted slot it finds the channel,
 * its buffer and offset, and passes them to the dispatch object. Arrays left enabled by an earlier
 * draw but not bound now are then switched off.
 */
#include "Runtime/Gfx/Backends/GLES/Vertex/VertexDeclarationGLES.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DrawBufferGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const VertexChannelsInfo& layout)
{
    return QUARN_NEW(VertexDeclarationGLES, kMemGfxDevice)(layout);
}

// Must use the memory label of CreateVertexDeclaration. The cache's destructor calls Clear() in
// the derived class, while this override can still be reached.
void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    QuarnDelete(declaration, kMemGfxDevice);
}

uint32_t BindVertexAttributes(GLDispatchGLES& dispatch, const VertexChannelMap& map,
                              const VertexDeclarationGLES& declaration, const VertexStreamSource* streams,
                              uint32_t firstVertex, uint32_t streamCount, uint32_t defaultVertexCount)
{
    const int maxAttributes = dispatch.GetCaps().gles.maxVertexAttributes;
    uint32_t bound = 0;
    // The shift ends the loop once no higher slot is wanted: mask 0b101 stops at slot 3.
    for (int slot = 0; slot < kVertexChannelMapTargetCount && (map.targetMask >> slot) != 0; ++slot)
    {
        if ((map.targetMask & (1u << slot)) == 0)
            continue;
        const int source = map.sources[slot];
        if (source < 0 || source >= kShaderChannelCount)
            continue;
        const ChannelInfo& channel = declaration.channels.channels[source];
        // A dimension of 0 means the layout lacks the channel. A stream equal to streamCount
        // passes on purpose and selects the default buffer below.
        if (channel.dimension == 0 || channel.stream > streamCount)
            continue;
        // A channel without a stream of its own reads the device's default channel buffer, when asked to.
        GfxBuffer* sourceBuffer = nullptr;
        uint32_t stride = 0;
        if (channel.stream == streamCount)
        {
            if (defaultVertexCount == 0)
                continue;
            sourceBuffer = GetRealGfxDevice().GetDefaultVertexBuffer(source == 1 || source == 7 ? 1 : 0,
                                                                      int(std::min(defaultVertexCount, 1u << 24)));
            stride = 8;
        }
        else if (streams != nullptr)
        {
            sourceBuffer = streams[channel.stream].buffer;
            stride = streams[channel.stream].stride;
        }
        const GLuint buffer = GetDrawBufferNameGLES(sourceBuffer);
        if (sourceBuffer == nullptr || buffer == 0)
            continue;
        const int components = channel.format == kVertexFormatColor ? 4 : channel.dimension;
        // Widened before multiplying to avoid 32-bit overflow: stride 32, first vertex 100 and
        // channel offset 12 give 3212.
        const uint64_t offset = uint64_t(stride) * firstVertex + channel.offset;
        int location;
        int kind;
        // Slots 0..2 keep their number, 4..11 become locations 3..10, and slots from 12 start
        // again at location 0 as normalized attributes.
        if (slot <= 2)
        {
            location = slot;
            kind = slot == 1 ? kGLAttributeNormalized : kGLAttributeFloat;
        }
        else if (slot == 3)
        {
            ConsolePrintf("Warning: unspecified texcoord bound\n");
            continue;
        }
        else if (slot <= 11)
        {
            location = slot - 1;
            kind = kGLAttributeFloat;
        }
        else
        {
            location = slot - 12;
            kind = kGLAttributeNormalized;
        }
        if (channel.format == kVertexFormatInteger)
            kind = kGLAttributeInteger;
        // The bound mask has 32 bits, so a higher location could not be recorded.
        if (location >= maxAttributes || location >= 32)
        {
            ConsolePrintf("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        bound |= 1u << location;
        dispatch.EnableVertexAttrib(location, buffer, kind, components, channel.format, GLsizei(stride), offset);
    }
    // An array left enabled would go on reading the buffer of an earlier draw. Location 0 is left
    // as it is.
    for (int location = 1; location < maxAttributes && location < 32; ++location)
        if ((bound & (1u << location)) == 0 && (dispatch.GetEnabledAttributes() & (1u << location)) != 0)
            dispatch.DisableVertexAttrib(location);
    return bound;
}
