// The device state objects of the GL device: each descriptor followed by the GL values it turns into.
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceStates.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

/// Equation flags of a blend record.
enum BlendEquationFlags : uint8_t
{
    kBlendUsesMinMax = 1,
    kBlendUsesAdvanced = 2,
};

struct DeviceBlendStateGLES : DeviceBlendState
{
    GLenum srcRGB;
    GLenum dstRGB;
    GLenum srcAlpha;
    GLenum dstAlpha;
    GLenum equationRGB;
    GLenum equationAlpha;
    uint8_t equationFlags;

    /// Blending is off when the factors are exactly one/zero for colour and alpha.
    bool BlendingOff() const
    {
        return srcRGB == GL_ONE && dstRGB == GL_ZERO && srcAlpha == GL_ONE && dstAlpha == GL_ZERO;
    }
};

struct DeviceDepthStateGLES : DeviceDepthState
{
    GLenum depthFunc;
};

struct DeviceStencilStateGLES : DeviceStencilState
{
    /// The fields the cached stencil setter reads.
    GLStencilRecord record;
};

struct DeviceRasterStateGLES : DeviceRasterState
{
};
