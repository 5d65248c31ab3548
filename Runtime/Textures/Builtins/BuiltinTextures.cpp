/*
 * Generates a fixed set of small textures in code, keeps their instance IDs in one shared state
 * and hands them to the graphics device as default textures and built-in shader parameters.
 * InitializeBuiltinTextures drives it all: the Make functions create, fill and upload a texture
 * and record its ID in a slot, and the default and parameter tables are then filled from those
 * results. The getters resolve a slot's ID again at each call, so they return null before
 * creation, after a failed creation and once the texture was destroyed. The device parameters are
 * written only if a device exists at that moment.
 */
#include "Runtime/Textures/Builtins/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/ShaderPropertyHooksGfx.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

namespace builtintextures
{
/// The named textures, in creation order; their instance IDs are resolved at each lookup.
enum Slot
{
    // The values index both kNames and State::ids, so a new entry must go at the same position in
    // kNames.
    kNormalMap,
    kWhite,
    kBlack,
    kRandomRotation,
    kRed,
    kGrey,
    kGrayscaleRamp,
    kHalo,
    kAttenuation,
    kBlackCube,
    kDefault2D,
    kDefault3D,
    kDefaultCube,
    kDitherMask2D,
    kDitherMask3D,
    kNHxRoughness,
    kSpotCookie,
    kSlotCount
};

constexpr const char* kNames[kSlotCount] = {
    "QuarnNormalMap",   "QuarnWhite",        "QuarnBlack",       "QuarnRandomRotation", "QuarnRed",
    "QuarnGrey",        "QuarnGrayscaleRamp", "QuarnHalo",        "QuarnAttenuation",    "QuarnBlackCube",
    "QuarnDefault2D",   "QuarnDefault3D",    "QuarnDefaultCube", "QuarnDitherMask2D",   "QuarnDitherMask3D",
    "QuarnNHxRoughness", "QuarnSpotCookie"};

constexpr uint32_t kHideFlags = 61;
constexpr int32_t kAwakeMode = 4;

// The two default arrays are indexed by texture dimension: 2 is 2D, 3 is 3D, 4 is cube, and 5
// reuses the 2D texture's ID. Dimensions 0 and 1 get no texture and stay 0.
struct State
{
    bool created = false;
    InstanceID ids[kSlotCount] = {};
    TextureID defaults[6] = {};
    TexturePropertyValue defaultValues[6];
    // A fixed start makes the random rotation texture the same in each run. It is not rewound, so
    // creating the textures a second time continues the sequence.
    uint32_t random[4] = {0u, 1u, 0x6C078966u, 0x714ACB3Fu};
};

State& GetState()
{
    // Built on the first call, so it does not depend on the order in which other static objects
    // are constructed.
    static State state;
    return state;
}

// IDs are not cleared when a texture is destroyed; the map lookup is what turns such an ID into
// null.
Texture* Lookup(Slot slot)
{
    const InstanceID id = GetState().ids[slot];
    if (id == 0)
        return nullptr;
    Object* object = Object::FindInstanceIDInMap(id);
    return object != nullptr ? dynamic_cast<Texture*>(object) : nullptr;
}

// An xorshift generator over four words: the oldest word is mixed into the newest and the others
// move down. From the starting state t is 0, so the first result is 0x714ACB3F ^ 0xE29 =
// 0x714AC516.
uint32_t NextRandom()
{
    uint32_t* s = GetState().random;
    const uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
}

// Clamps before converting, as a float outside the byte range has no defined conversion to
// uint8_t. Rounds to nearest: 0.5 gives 128.
uint8_t Quantize(float value)
{
    if (value <= 0.0f)
        return 0;
    if (value > 1.0f)
        return 255;
    return uint8_t(value * 255.0f + 0.5f);
}

using PixelFill = std::function<void(uint8_t* pixel, int x, int y, int width, int height)>;

/// Writes a 16-bit or an 8-bit lookup value.
void StoreLookup(uint8_t* pixel, TextureFormat format, float value)
{
    // The value must already lie in 0 to 1, since nothing is clamped here. 0.5 is stored as 32768
    // in R16 and as 128 otherwise. The format must be the one the texture was made with, because
    // it decides how many bytes are written.
    if (format == kTexFormatR16)
    {
        const uint16_t v = uint16_t(value * 65535.0f + 0.5f);
        std::memcpy(pixel, &v, 2);
    }
    else
        *pixel = uint8_t(value * 255.0f + 0.5f);
}

// Returns null and leaves the slot's ID untouched when the object or its storage can't be made.
// The fill callback runs once per pixel of the top level, row by row, and must write exactly one
// pixel of the given format.
Texture2D* Make2D(Slot slot, int width, int height, TextureFormat format, bool mips, int colorSpace, bool clamp,
                  const PixelFill& fill)
{
    Texture2D* texture = CreateTexture2DObject(kAwakeMode, kMemBaseObject);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kHideFlags);
    if (!texture->Reinitialize(width, height, format, mips ? kTexture2DMipChain : 0, 1, -1, 0))
    {
        Object::DeleteObject(texture);
        return nullptr;
    }
    texture->SetStoredColorSpaceNoApply(colorSpace);
    texture->SetName(kNames[slot]);
    texture->SetAnisoLevel(0);
    texture->UnshareTextureData();
    if (SharedTextureData* data = texture->GetTextureData(); data != nullptr && data->HasData() && fill)
    {
        uint8_t* pixel = data->GetImageData(0, 0);
        const int bytes = GetTextureFormatBytesPerPixel(format);
        // The pointer runs on from one row to the next, which relies on rows that follow each
        // other without padding.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, pixel += bytes)
                fill(pixel, x, y, width, height);
    }
    // Only the top level was filled, so a texture with mipmaps goes through Apply instead of the
    // plain upload.
    if (texture->HasMipmaps())
        texture->Apply();
    else
        texture->UploadToDevice(false);
    if (clamp)
    {
        texture->SetWrapMode(1);
        texture->ApplySamplerSettings();
    }
    // Recorded last, so a lookup finds the texture only after it was filled and uploaded.
    GetState().ids[slot] = texture->GetInstanceID();
    return texture;
}

// One texel per face, with the same four bytes on all six faces.
Cubemap* MakeCube(Slot slot, const uint8_t rgba[4])
{
    Cubemap* cube = CreateCubemapObject(kAwakeMode, kMemBaseObject);
    if (cube == nullptr)
        return nullptr;
    cube->SetHideFlags(kHideFlags);
    if (!cube->Reinitialize(1, 1, kTexFormatRGBA32, 0, 6, -1, 0))
    {
        Object::DeleteObject(cube);
        return nullptr;
    }
    cube->SetStoredColorSpaceNoApply(1);
    cube->SetName(kNames[slot]);
    cube->UnshareTextureData();
    if (SharedTextureData* data = cube->GetTextureData(); data != nullptr && data->HasData())
        for (int face = 0; face < 6; ++face)
            std::memcpy(data->GetImageData(face, 0), rgba, 4);
    cube->UploadWithoutMipmapRebuild();
    cube->SetWrapMode(1);
    cube->ApplySamplerSettings();
    GetState().ids[slot] = cube->GetInstanceID();
    return cube;
}

Texture3D* Make3D(Slot slot, int width, int height, int depth, TextureFormat format, int colorSpace,
                  const uint8_t* bytes, size_t count, bool point)
{
    Texture3D* volume = CreateTexture3DObject(kAwakeMode, kMemBaseObject);
    if (volume == nullptr)
        return nullptr;
    volume->SetHideFlags(kHideFlags);
    if (!volume->InitTexture(width, height, depth, format, false))
    {
        Object::DeleteObject(volume);
        return nullptr;
    }
    volume->SetStoredColorSpaceNoApply(colorSpace);
    volume->SetName(kNames[slot]);
    if (point)
    {
        volume->SetAnisoLevel(0);
        volume->SetFilterMode(0);
    }
    const size_t voxelBytes = size_t(GetTextureFormatBytesPerPixel(format));
    // When count is the size of one voxel, that voxel is repeated through the whole volume;
    // otherwise bytes must be at least as long as the volume's data. The dither mask passes 256
    // bytes for 4 x 4 x 16 one-byte voxels, so it is copied in order.
    for (size_t i = 0; i + voxelBytes <= volume->GetDataSize(); i += voxelBytes)
        std::memcpy(volume->GetData() + i, bytes + (count == voxelBytes ? 0 : i), voxelBytes);
    volume->UploadToDevice(false);
    GetState().ids[slot] = volume->GetInstanceID();
    return volume;
}

void FillNHxRoughness(uint8_t* pixel, int x, int y, int width, int height, TextureFormat format)
{
    // Columns hold the fourth power of the base n, which gives values of n near 1 more of the
    // table's width.
    const float n = std::pow(float(x) / float(width - 1), 0.25f);
    const float r = float(y) / (float(height) - 0.5f);
    // The row picks the exponent. The two constants keep the logarithm's argument between 0.03 and
    // 0.998, so it is never 0 and the division stays finite. In a table 64 rows high, p runs from
    // about 3 million in row 0 down to about 1.1 in row 63; squaring removes the negative sign of
    // l.
    const float l = 10.0f / std::log2((1.0f - r) * 0.968f + 0.03f);
    const float p = l * l * 0.25f;
    // A power lobe with the normalisation (p + 2) / 2 pi, scaled down to fit the table. At n = 1
    // the result reaches 1 when p is about 2800, and sharper rows are cut off by the clamp below,
    // which StoreLookup depends on.
    float v = ((p + 2.0f) / 6.2831855f) * std::pow(n, p) / 445.72195f;
    v = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    v = LinearToGammaSpace(v);
    // Fades the last column out towards the sharpest row: with 64 rows, row 0 becomes 0, row 1
    // keeps about 31 percent, row 3 about 94 percent, and row 4 is past the limit.
    if (x >= width - 1 && r <= 0.05f)
        v *= r / 0.05f;
    StoreLookup(pixel, format, v);
}

// Does nothing without a device. A null texture writes zeros, so the record does not keep an
// earlier texture's ID. k is not range checked.
void SetBuiltinProperty(int k, Texture* texture)
{
    if (!IsGfxDeviceCreated())
        return;
    BuiltinTexture& record = GetRealGfxDevice().GetBuiltinParamValues().textures[k];
    record.textureID = texture != nullptr ? texture->GetTextureID() : 0;
    record.second = texture != nullptr ? texture->GetDimension() : 0;
}
} // namespace builtintextures

// Takes the squared distance as a fraction of the squared range, so callers need no square root.
// Beyond 0.64 (80 percent of the range) a linear factor brings the curve to exactly 0 at 1: for
// 0.82 it is 1 / 21.5 times 0.5, about 0.023.
float ComputeLightAttenuation(float distanceSquared)
{
    if (distanceSquared >= 1.0f)
        return 0.0f;
    const float attenuation = 1.0f / (1.0f + 25.0f * distanceSquared);
    if (distanceSquared <= 0.64f)
        return attenuation;
    return attenuation * (1.0f - (distanceSquared - 0.64f) / 0.36f);
}

// Writes 256 bytes: 16 layers of 4 x 4 cells, each layer with more lit cells than the one before.
void FillDitherMask(uint8_t* bytes)
{
    static constexpr int kOrder[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int k = 0; k < 16; ++k)
        for (int i = 0; i < 16; ++i)
        {
            // Up to layer 7, the cells with an order below k are lit, so layer k has k lit cells
            // and the 9s stay dark. From layer 8 the 9s are all lit and the rest join from 7
            // downwards: layer 8 has 9 lit cells, layer 15 all 16.
            const bool lit = k <= 7 ? kOrder[i] < k : kOrder[i] >= 15 - k;
            bytes[k * 16 + i] = lit ? 255 : 0;
        }
}

// Reset and AwakeAfterLoad must follow Produce before the object is used. The texture has no size
// or format of its own choosing yet; callers set these with Reinitialize.
Texture2D* CreateTexture2DObject(int32_t awakeMode, MemoryLabel label)
{
    Object* object = Object::Produce(Texture2D::kClassID, 0, label, kCreateObjectDefault);
    Texture2D* texture = object != nullptr ? dynamic_cast<Texture2D*>(object) : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}

Texture3D* CreateTexture3DObject(int32_t awakeMode, MemoryLabel label)
{
    Object* object = Object::Produce(Texture3D::kClassID, 0, label, kCreateObjectDefault);
    Texture3D* texture = object != nullptr ? dynamic_cast<Texture3D*>(object) : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}

Cubemap* CreateCubemapObject(int32_t awakeMode, MemoryLabel label)
{
    Object* object = Object::Produce(Cubemap::kClassID, 0, label, kCreateObjectDefault);
    Cubemap* texture = object != nullptr ? dynamic_cast<Cubemap*>(object) : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}

// The flag is set when creation begins and is not cleared when textures are destroyed, so true
// does not promise that a getter returns a texture.
bool AreBuiltinTexturesCreated()
{
    return builtintextures::GetState().created;
}

void InitializeBuiltinTextures()
{
    using namespace builtintextures;
    State& state = GetState();
    // Made once; made again only once they were destroyed (a program that deleted every object).
    if (state.created && Lookup(kWhite) != nullptr)
        return;
    state.created = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The lambdas below capture this same format, which keeps the bytes StoreLookup writes in step
    // with the texture's pixel size.
    const TextureFormat lookupFormat = caps.textureFormatSupport[kTexFormatR16] ? kTexFormatR16 : kTexFormatAlpha8;
    auto solid = [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        // Captures by value, because the returned filler outlives the parameters of this call.
        return [=](uint8_t* p, int, int, int, int) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        };
    };
    // The bytes 127, 127, 255 stand for a normal pointing straight along z, that is, a flat
    // surface.
    Make2D(kNormalMap, 4, 4, kTexFormatRGBA32, false, 0, false, solid(127, 127, 255, 127));
    Make2D(kWhite, 4, 4, kTexFormatRGBA32, false, 1, false, solid(255, 255, 255, 255));
    Make2D(kBlack, 4, 4, kTexFormatRGBA32, false, 1, false, solid(0, 0, 0, 0));
    Make2D(kRandomRotation, 16, 16, kTexFormatRGBA32, false, 0, false, [](uint8_t* p, int, int, int, int) {
        // The low 23 random bits are scaled to a fraction from 0 to 1 and then to a full turn. The
        // four channels hold the 2 x 2 rotation matrix cos, -sin, sin, cos, moved from -1..1 to
        // 0..1: angle 0 gives 255, 128, 128, 255.
        const float angle = float(NextRandom() & 0x7FFFFFu) * 1.192093e-7f * 6.2831855f;
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        p[0] = Quantize(c * 0.5f + 0.5f);
        p[1] = Quantize(0.5f - s * 0.5f);
        p[2] = Quantize(s * 0.5f + 0.5f);
        p[3] = Quantize(c * 0.5f + 0.5f);
    });
    Make2D(kRed, 4, 4, kTexFormatRGBA32, true, 1, false, solid(255, 0, 0, 0));
    Make2D(kGrey, 4, 4, kTexFormatRGBA32, false, 1, false, solid(127, 127, 127, 127));
    Make2D(kGrayscaleRamp, 256, 2, kTexFormatRGBA32, false, 0, true, [](uint8_t* p, int x, int, int, int) {
        // The width is 256, so x covers the byte range exactly.
        p[0] = p[1] = p[2] = p[3] = uint8_t(x);
    });
    Make2D(kHalo, 64, 64, kTexFormatAlpha8, false, 0, true, [](uint8_t* p, int x, int y, int, int) {
        const float e = 32.0f;
        // Measures from the texel's centre, so the disc is symmetric about the middle of the
        // image. r is the squared distance: corners exceed 1 and become 0, while the four middle
        // texels round to 255.
        const float u = (float(x) - e + 0.5f) / e;
        const float v = (float(y) - e + 0.5f) / e;
        const float r = u * u + v * v;
        *p = r <= 1.0f ? uint8_t((1.0f - r) * 255.0f + 0.5f) : 0;
    });
    Make2D(kAttenuation, 1024, 1, lookupFormat, false, 0, true, [=](uint8_t* p, int x, int, int, int) {
        // x is a squared distance and stops at 1023 / 1024, so the last texel is just short of the
        // end of the range: it stores 7 in R16 and 0 in the 8-bit format.
        StoreLookup(p, lookupFormat, ComputeLightAttenuation(float(x) / 1024.0f));
    });
    const uint8_t black[4] = {0, 0, 0, 0};
    const uint8_t middle[4] = {128, 128, 128, 128};
    MakeCube(kBlackCube, black);
    if (Texture2D* d2 = Make2D(kDefault2D, 16, 16, kTexFormatRGBA32, false, 1, false, solid(128, 128, 128, 128)))
        state.defaults[2] = d2->GetTextureID();
    if (caps.has3DTextures)
        if (Texture3D* d3 = Make3D(kDefault3D, 1, 1, 1, kTexFormatRGBA32, 1, middle, 4, false))
            state.defaults[3] = d3->GetTextureID();
    if (Cubemap* cube = MakeCube(kDefaultCube, middle))
        state.defaults[4] = cube->GetTextureID();

    FastPropertyName defaultName;
    defaultName.Init("default TexEnvs");
    for (int d = 0; d < 6; ++d)
        state.defaultValues[d].SetTexture(int32_t(state.defaults[d]), d, defaultName);

    // The dither masks: 16 stacked 4 x 4 blocks, point sampled.
    uint8_t dither[256];
    // One array feeds both masks. In the 2D texture, layer k takes the four rows starting at row 4
    // * k; in the volume it is the slice at depth k.
    FillDitherMask(dither);
    Texture2D* mask = CreateTexture2DObject(kAwakeMode, kMemBaseObject);
    if (mask != nullptr)
    {
        mask->SetHideFlags(kHideFlags);
        if (mask->Reinitialize(4, 64, kTexFormatAlpha8, 0, 1, -1, 0))
        {
            mask->SetName(kNames[kDitherMask2D]);
            mask->SetAnisoLevel(0);
            mask->SetFilterMode(0);
            mask->UnshareTextureData();
            if (SharedTextureData* data = mask->GetTextureData(); data != nullptr && data->HasData())
                std::memcpy(data->GetImageData(0, 0), dither, sizeof(dither));
            state.ids[kDitherMask2D] = mask->GetInstanceID();
        }
        else
        {
            Object::DeleteObject(mask);
            // Cleared so that the Apply call further down is skipped for the deleted object.
            mask = nullptr;
        }
    }
    if (caps.has3DTextures)
        Make3D(kDitherMask3D, 4, 4, 16, kTexFormatAlpha8, 0, dither, sizeof(dither), true);
    if (mask != nullptr)
        mask->Apply();

    Make2D(kNHxRoughness, 256, 64, lookupFormat, false, 0, true, [=](uint8_t* p, int x, int y, int w, int h) {
        FillNHxRoughness(p, x, y, w, h, lookupFormat);
    });
    // A spot light's default cookie: a soft disc that falls off to nothing at its rim, clear at the border.
    Make2D(kSpotCookie, 64, 64, kTexFormatAlpha8, false, 0, true, [](uint8_t* p, int x, int y, int, int) {
        const float e = 32.0f;
        const float u = (float(x) - e + 0.5f) / e;
        const float v = (float(y) - e + 0.5f) / e;
        const float r = std::sqrt(u * u + v * v);
        // Full strength up to r = 0.2, then down to 0 at r = 1, smoothed by the cubic in the next
        // line. Here r is the real distance, not the square as in the halo. At r = 0.6, a is 0.5
        // and the byte is 128.
        const float a = std::clamp((1.0f - r) * 1.25f, 0.0f, 1.0f);
        *p = uint8_t(a * a * (3.0f - 2.0f * a) * 255.0f + 0.5f);
    });
    state.defaults[5] = state.defaults[2];
    for (int d = 0; d < 6; ++d)
        SetGfxDefaultTextureID(d, int32_t(state.defaults[d]));

    // The position in this table is the index of the device's built-in parameter, so the order
    // matters and textures may repeat.
    static constexpr Slot kProperties[20] = {kWhite,     kBlack,     kRed,       kGrey,         kGrey,
                                             kGrayscaleRamp, kGrayscaleRamp, kNormalMap, kBlackCube, kBlack,
                                             kBlack,     kBlack,     kBlack,     kBlack,        kBlack,
                                             kDitherMask3D, kDitherMask2D, kRandomRotation, kNHxRoughness,
                                             kBlackCube};
    // A slot that was not made, such as the 3D dither mask without 3D texture support, resolves to
    // null and clears its record.
    for (int k = 0; k < 20; ++k)
        SetBuiltinProperty(k, Lookup(kProperties[k]));
}

Texture2D* GetWhiteTexture()
{
    return dynamic_cast<Texture2D*>(builtintextures::Lookup(builtintextures::kWhite));
}

Texture2D* GetBlackTexture()
{
    return dynamic_cast<Texture2D*>(builtintextures::Lookup(builtintextures::kBlack));
}

Texture2D* GetAttenuationTexture()
{
    return dynamic_cast<Texture2D*>(builtintextures::Lookup(builtintextures::kAttenuation));
}

Texture2D* GetSpotCookieTexture()
{
    return dynamic_cast<Texture2D*>(builtintextures::Lookup(builtintextures::kSpotCookie));
}

Texture2D* GetHaloTexture()
{
    return dynamic_cast<Texture2D*>(builtintextures::Lookup(builtintextures::kHalo));
}

Cubemap* GetBlackCubeTexture()
{
    return dynamic_cast<Cubemap*>(builtintextures::Lookup(builtintextures::kBlackCube));
}

// Gives 0 instead of failing when the texture does not exist.
TextureID GetBlackTextureID()
{
    Texture* texture = builtintextures::Lookup(builtintextures::kBlack);
    return texture != nullptr ? texture->GetTextureID() : 0;
}

TextureID GetBlackCubeTextureID()
{
    Texture* texture = builtintextures::Lookup(builtintextures::kBlackCube);
    return texture != nullptr ? texture->GetTextureID() : 0;
}

// The match is exact and case sensitive, and name must not be null. A known name still gives null
// if its texture does not exist.
Texture* FindBuiltinTextureByName(const char* name)
{
    using namespace builtintextures;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (std::strcmp(kNames[slot], name) == 0)
            return Lookup(Slot(slot));
    return nullptr;
}

TextureID GetDefaultTextureID(int dimension)
{
    return dimension >= 0 && dimension < 6 ? builtintextures::GetState().defaults[dimension] : 0;
}

// Returns a reference, so an out-of-range dimension needs a static empty value to refer to.
const TexturePropertyValue& GetDefaultTexturePropertyValue(int dimension)
{
    static const TexturePropertyValue kNone;
    return dimension >= 0 && dimension < 6 ? builtintextures::GetState().defaultValues[dimension] : kNone;
}
