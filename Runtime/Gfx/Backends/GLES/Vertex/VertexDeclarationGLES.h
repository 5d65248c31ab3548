// VertexDeclarationGLES: a layout as the GL device keeps it (no GL object), its cache, and the binding of a
// layout's channels to the vertex attributes a program reads, done at every draw.
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"

class GLDispatchGLES;

class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsInfo& layout) : channels(layout) {}
    VertexChannelsInfo channels;
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

/// Vertex format whose channels are four-byte colours, always bound with four components.
inline constexpr uint8_t kVertexFormatColor = 2;
/// Vertex format of integer channels.
inline constexpr uint8_t kVertexFormatInteger = 4;

/// Binds the attributes the channel map asks for from the declaration's streams, `firstVertex` whole vertices
/// in; a channel whose stream index equals `streamCount` is fed from the default channel buffer when
/// `defaultVertexCount` is not 0. Other attribute arrays (from location 1) are disabled. Returns the mask of
/// bound locations.
uint32_t BindVertexAttributes(GLDispatchGLES& dispatch, const VertexChannelMap& map,
                              const VertexDeclarationGLES& declaration, const VertexStreamSource* streams,
                              uint32_t firstVertex, uint32_t streamCount, uint32_t defaultVertexCount);
