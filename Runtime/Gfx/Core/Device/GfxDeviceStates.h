// The fixed-function state descriptors the shader code fills and the device state objects a device makes
// from them, one per distinct descriptor, kept for the device's life; and the texture binding entry.
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

/// Colour write mask bits.
enum ColorWriteMask : uint32_t
{
    kColorWriteA = 1,
    kColorWriteB = 2,
    kColorWriteG = 4,
    kColorWriteR = 8,
    kColorWriteAll = 15,
};

/// Blend descriptor (12 bytes with the trailing pad, which is always 0).
struct GfxBlendState
{
    uint32_t renderTargetWriteMask = kColorWriteAll;
    uint8_t srcBlend = kBlendOne;
    uint8_t dstBlend = kBlendZero;
    uint8_t srcBlendAlpha = kBlendOne;
    uint8_t dstBlendAlpha = kBlendZero;
    uint8_t blendOp = kBlendOpAdd;
    uint8_t blendOpAlpha = kBlendOpAdd;
    uint8_t alphaToMask = 0;
    uint8_t padding = 0;
};
static_assert(sizeof(GfxBlendState) == 12);

/// Depth descriptor.
struct GfxDepthState
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = kFuncLess;
};
static_assert(sizeof(GfxDepthState) == 2);

/// Stencil descriptor.
struct GfxStencilState
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint8_t stencilFuncFront = kFuncAlways;
    uint8_t stencilPassOpFront = kStencilOpKeep;
    uint8_t stencilFailOpFront = kStencilOpKeep;
    uint8_t stencilZFailOpFront = kStencilOpKeep;
    uint8_t stencilFuncBack = kFuncAlways;
    uint8_t stencilPassOpBack = kStencilOpKeep;
    uint8_t stencilFailOpBack = kStencilOpKeep;
    uint8_t stencilZFailOpBack = kStencilOpKeep;
};
static_assert(sizeof(GfxStencilState) == 11);

/// Raster descriptor.
struct GfxRasterState
{
    int32_t cullMode = kCullBack;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
};
static_assert(sizeof(GfxRasterState) == 12);

/// Device state objects: each begins with the descriptor it was made from; back ends derive their own
/// records with the converted values after it.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

/// One entry of SetTextures.
struct GfxTextureParam
{
    int32_t textureUnit = 0;
    int32_t samplerUnit = 0;
    TextureID textureID = 0;
};
