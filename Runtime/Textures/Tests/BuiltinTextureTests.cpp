// The built-in textures: made once in table order (again once destroyed), filled by their formulas, and bound
// as the device's built-in texture properties and the default texture of each dimension.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Core/Device/ShaderPropertyHooksGfx.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
// Gives the first byte of level 0, or null when the name is unknown, the texture is not a
// Texture2D or it has no CPU pixels. The pointer belongs to the texture and must not be used once
// that is deleted.
const uint8_t* Pixels(const char* name)
{
    Texture2D* texture = dynamic_cast<Texture2D*>(FindBuiltinTextureByName(name));
    return texture != nullptr && texture->GetTextureData() != nullptr ? texture->GetTextureData()->GetImageData(0, 0)
                                                                      : nullptr;
}

// One program, one creation: the textures live for the whole run.
TEST(BuiltinTextures, AreMadeInOrderFilledAndBound)
{
    CreateRuntimeStatics();
    // Static, because the built-in textures outlive the test body and were made with this device.
    static NullGfxDevice device;
    SetGfxDevice(&device);
    SetRealGfxDevice(&device);
    // Noted before the other classes are registered. It tells whether an earlier test has already
    // set up the classes, in which case InitializeAllClasses is not run again.
    const bool registered = Object::FindClassInfo(Texture2D::kClassID) != nullptr;
    if (Object::FindClassInfo(Cubemap::kClassID) == nullptr)
        RegisterClassInfo<Cubemap>();
    if (Object::FindClassInfo(Texture3D::kClassID) == nullptr)
        RegisterClassInfo<Texture3D>();
    if (!registered)
        Object::InitializeAllClasses();
    // The caps have to be set before the textures are made, since the choice of format happens
    // then; the attenuation check below expects the Alpha8 fallback.
    GetGraphicsCaps().textureFormatSupport[kTexFormatR16] = false;
    GetGraphicsCaps().has3DTextures = true;
    InitializeBuiltinTextures();
    ASSERT_TRUE(AreBuiltinTexturesCreated());

    // Table order fixes the instance IDs.
    const char* order[] = {"QuarnNormalMap", "QuarnWhite", "QuarnBlack", "QuarnRandomRotation", "QuarnRed",
                           "QuarnGrey", "QuarnGrayscaleRamp", "QuarnHalo", "QuarnAttenuation", "QuarnBlackCube",
                           "QuarnDefault2D", "QuarnDefault3D", "QuarnDefaultCube"};
    InstanceID previous = 0;
    for (const char* name : order)
    {
        SCOPED_TRACE(name);
        Texture* texture = FindBuiltinTextureByName(name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetHideFlags(), 61u);
        EXPECT_STREQ(texture->GetName(), name);
        // Compares magnitudes, so the check holds for IDs that count up as well as for those that
        // count down. Each must lie further from zero than the one before.
        EXPECT_GT(texture->GetInstanceID() > 0 ? texture->GetInstanceID() : -texture->GetInstanceID(),
                  previous > 0 ? previous : -previous);
        previous = texture->GetInstanceID();
    }

    const uint8_t* halo = Pixels("QuarnHalo");
    ASSERT_NE(halo, nullptr);
    // One byte per pixel in rows of 64, so this index (2080) is x 32, y 32, at the middle of the
    // disc.
    EXPECT_EQ(halo[32 * 64 + 32], 255);
    EXPECT_EQ(halo[0], 0) << "the corner is outside the disc";
    Texture2D* attenuation = GetAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha8) << "no R16 on this device";
    EXPECT_EQ(attenuation->GetWrapMode(), 1);
    const uint8_t* curve = Pixels("QuarnAttenuation");
    EXPECT_EQ(curve[0], 255);
    // The curve falls from 255 at the first entry to 0 at entry 1023.
    EXPECT_EQ(curve[1023], 0);
    const uint8_t* ramp = Pixels("QuarnGrayscaleRamp");
    // At 4 bytes per pixel and 256 pixels per row, the byte offset is 456 x 4 = 1824. The value
    // equals x, in the second row as well.
    EXPECT_EQ(ramp[(256 + 200) * 4], 200) << "row 1, x 200";
    const uint8_t* white = Pixels("QuarnWhite");
    // Byte 63, the fourth channel of pixel 15.
    EXPECT_EQ(white[15 * 4 + 3], 255);
    EXPECT_EQ(GetWhiteTexture()->GetStoredColorSpace(), 1);

    // Dither block k lights k pixels up to 7 and k + 1 from 8 on.
    const uint8_t* dither = Pixels("QuarnDitherMask2D");
    ASSERT_NE(dither, nullptr);
    for (int k = 0; k < 16; ++k)
    {
        int lit = 0;
        for (int i = 0; i < 16; ++i)
            lit += dither[k * 16 + i] == 255;
        // Block 7 lights 7 pixels, block 8 lights 9 and block 15 all 16. Sixteen blocks cannot
        // show all 17 counts from 0 to 16, and 8 is the one left out.
        EXPECT_EQ(lit, k <= 7 ? k : k + 1) << "block " << k;
    }
    EXPECT_EQ(FindBuiltinTextureByName("QuarnDitherMask2D")->GetFilterMode(), 0);
    Texture3D* dither3D = dynamic_cast<Texture3D*>(FindBuiltinTextureByName("QuarnDitherMask3D"));
    ASSERT_NE(dither3D, nullptr);
    // Sixteen blocks of 16 bytes make 256; the volume texture must hold the same pattern byte for
    // byte as the 2D one.
    EXPECT_EQ(std::memcmp(dither3D->GetData(), dither, 256), 0);

    // The default textures per dimension; "any" is the 2D one, though its record was filled before.
    const TextureID default2D = FindBuiltinTextureByName("QuarnDefault2D")->GetTextureID();
    EXPECT_EQ(GetDefaultTextureID(2), default2D);
    EXPECT_EQ(GetDefaultTextureID(5), default2D);
    EXPECT_EQ(GetDefaultTextureID(4), FindBuiltinTextureByName("QuarnDefaultCube")->GetTextureID());
    // Dimension 0 has no default texture and answers with ID 0.
    EXPECT_EQ(GetDefaultTextureID(0), 0u);
    EXPECT_EQ(GetGfxDefaultTextureID(2), int32_t(default2D));
    EXPECT_EQ(GetDefaultTexturePropertyValue(2).textureID, int32_t(default2D));
    // The property record for 5 keeps ID 0, although GetDefaultTextureID(5) above gives the 2D
    // texture. Both answers are checked so that neither is changed to match the other unnoticed.
    EXPECT_EQ(GetDefaultTexturePropertyValue(5).textureID, 0);

    const BuiltinTexture* bound = device.GetBuiltinParamValues().textures;
    EXPECT_EQ(bound[0].textureID, GetWhiteTexture()->GetTextureID()) << "white";
    EXPECT_EQ(bound[4].textureID, FindBuiltinTextureByName("QuarnGrey")->GetTextureID()) << "grey";
    EXPECT_EQ(bound[8].textureID, GetBlackCubeTextureID()) << "blackCube";
    // The entry carries the dimension beside the ID, and for the black cube it must say cube.
    EXPECT_EQ(bound[8].second, kTexDimCube);
    EXPECT_EQ(bound[19].textureID, GetBlackCubeTextureID()) << "quarn_SpecCube0";
    EXPECT_EQ(bound[20].textureID, 0u) << "quarn_SpecCube1 gets none";

    const TextureID whiteID = GetWhiteTexture()->GetTextureID();
    InitializeBuiltinTextures();
    // An unchanged ID shows that the second call kept the texture instead of making a new one.
    EXPECT_EQ(GetWhiteTexture()->GetTextureID(), whiteID) << "made once";
    // Once destroyed (a program that deleted every object), they are made and bound again.
    for (const char* name : {"QuarnWhite", "QuarnBlack", "QuarnGrey"})
        Object::DeleteObject(FindBuiltinTextureByName(name));
    // The look-up must forget a deleted texture; a stale pointer here would make the next call
    // believe that white still exists.
    ASSERT_EQ(GetWhiteTexture(), nullptr);
    InitializeBuiltinTextures();
    ASSERT_NE(GetWhiteTexture(), nullptr);
    EXPECT_EQ(Pixels("QuarnWhite")[0], 255);
    // The device's entry has to follow the new texture, or shaders would go on reading the ID of
    // the destroyed one.
    EXPECT_EQ(device.GetBuiltinParamValues().textures[0].textureID, GetWhiteTexture()->GetTextureID());
    // Clears the device globals again, so that tests run later in the same program do not pick up
    // this device.
    SetRealGfxDevice(nullptr);
    SetGfxDevice(nullptr);
}
} // namespace
