// What the GI tests share: the messages logged while a capture lives, hashes made from one byte, and an object
// fixture on the null graphics device.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

/// The messages logged while it lives (the texture tests' capture).
using GILogCapture = TextureLogCapture;

/// A hash whose first byte is `first` and whose second is `second`.
inline Hash128 MakeHash(uint8_t first, uint8_t second = 0)
{
    Hash128 hash;
    hash.bytes[0] = first;
    hash.bytes[1] = second;
    return hash;
}

/// Objects on the null graphics device, made current for each test.
class GINullDeviceFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
    }
    void TearDown() override
    {
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
        ObjectTests::ObjectFixture::TearDown();
    }
    NullGfxDevice device;
};
