// GfxBuffer: the device's index and vertex buffers as the engine holds them; back ends derive their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

/// Buffer targets.
inline constexpr int32_t kGfxBufferTargetVertex = 0;
inline constexpr int32_t kGfxBufferTargetIndex = 1;

class GfxBuffer
{
public:
    explicit GfxBuffer(int32_t bufferTarget) : target(bufferTarget) {}
    virtual ~GfxBuffer() = default;
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;

    GfxBuffer* previous = nullptr; ///< links of the device's buffer list
    GfxBuffer* next = nullptr;
    int32_t target;                ///< kGfxBufferTargetVertex or kGfxBufferTargetIndex
    GfxBufferMode mode = 0;        ///< 0 static, 1 dynamic, 2 streaming, 3 and above as the back end maps them
    GfxBufferLabel label = 0;      ///< the caller's value of the last UpdateBuffer, not interpreted
    size_t size = 0;               ///< bytes
};

class IndexBuffer : public GfxBuffer
{
public:
    IndexBuffer() : GfxBuffer(kGfxBufferTargetIndex) {}
};

class VertexBuffer : public GfxBuffer
{
public:
    VertexBuffer() : GfxBuffer(kGfxBufferTargetVertex) {}
};
