// Texture2D against a recording device: reshaping limits, device sizes and the padded second upload, the
// master texture limit, reloading every texture (also as the device's reload after a lost context), the
// "_HDR" decode a sheet writes for a texture, readability, anisotropy and sampler changes, and the reading
// of stored textures, whose shape must agree with itself before it sizes any storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Core/Device/ShaderPropertyHooksGfx.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Services/PersistentObjectHooks.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertyHooks.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureDeviceHooks.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

using namespace TransferTests;

namespace
{
struct Upload
{
    TextureID id;
    int dataSize, width, height;
    TextureFormat format;
    int mipCount;
    uint32_t flags;
    std::vector<uint8_t> firstBytes;
};

class RecordingDevice : public NullGfxDevice
{
public:
    void SetTextureParams(TextureID id, TextureDimension, TextureFilterMode filter, TextureWrapMode wrap, int aniso,
                          float, bool, TextureColorSpace, int) override
    {
        params.push_back({id, filter, wrap, aniso});
    }
    void UploadTexture2D(TextureID id, TextureDimension, const uint8_t* data, int dataSize, int width, int height,
                         TextureFormat format, int mipCount, uint32_t flags, TextureUsageMode, TextureColorSpace) override
    {
        uploads.push_back({id, dataSize, width, height, format, mipCount, flags,
                           std::vector<uint8_t>(data, data + std::min(dataSize, 16))});
    }
    /// The base's texture and render-texture reload, as a back end runs it after a lost context.
    void ReloadResources() override { ReloadTexturesAndRenderTextures(); }
    void DeleteTexture(TextureID id) override
    {
        deleted.push_back(id);
        if (onDelete)
            onDelete(id);
    }

    struct Params
    {
        TextureID id;
        int filter, wrap, aniso;
    };
    std::vector<Params> params;
    std::vector<Upload> uploads;
    std::vector<TextureID> deleted;
    std::function<void(TextureID)> onDelete;
};

/// A texture whose stored sampler settings the test may set as a file would.
class ProbeTexture : public Texture2D
{
public:
    ProbeTexture() : Texture2D(kMemBaseObject, kCreateObjectDefault) {}
    GLTextureSettings& Settings() { return m_TextureSettings; }
};

class Texture2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        if (Object::FindClassInfo(Texture2D::kClassID) == nullptr)
        {
            RegisterClassInfo<Texture2D>();
            Object::InitializeAllClasses();
        }
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        saved = GetGraphicsCaps();
        GetGraphicsCaps().npotSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
    }
    void TearDown() override
    {
        for (ProbeTexture* texture : textures)
        {
            texture->ReleaseBeforeDestroy();
            delete texture;
        }
        Texture::SetMasterTextureLimit(0, false);
        Texture::SetAnisotropicFilteringMode(1, true);
        GetGraphicsCaps() = saved;
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }
    ProbeTexture* Make()
    {
        textures.push_back(new ProbeTexture());
        return textures.back();
    }

    RecordingDevice device;
    GraphicsCaps saved;
    std::vector<ProbeTexture*> textures;
};

TEST_F(Texture2DTest, ReinitializeRefusesOutOfRangeSizesAndFormats)
{
    TextureLogCapture log;
    ProbeTexture* texture = Make();
    EXPECT_FALSE(texture->Reinitialize(16385, 1, kTexFormatRGBA32, 0, 1, -1, 0));
    EXPECT_FALSE(texture->Reinitialize(-1, 1, kTexFormatRGBA32, 0, 1, -1, 0));
    EXPECT_EQ(log.Messages().size(), 2u);
    EXPECT_TRUE(log.Contains("Texture has out of range width / height"));
    EXPECT_FALSE(texture->Reinitialize(4, 4, 25, 0, 1, -1, 0));
    EXPECT_TRUE(log.Contains("TextureFormat is invalid!"));
    // 16384 x 16384 is accepted (no storage asked for here); in RGBAFloat the image is 2^32 bytes, which does
    // not fit the storage's 32-bit size: refused without a message instead of wrapping to a 16-byte storage.
    EXPECT_TRUE(texture->Reinitialize(16384, 16384, kTexFormatRGBA32, kTexture2DNativeTexture, 1, -1, 0));
    log.Messages().clear();
    EXPECT_FALSE(texture->Reinitialize(16384, 16384, kTexFormatRGBAFloat, 0, 1, -1, 0));
    EXPECT_TRUE(log.Messages().empty());
    // A requested mip count beyond the size's leaves one level.
    ASSERT_TRUE(texture->Reinitialize(64, 64, kTexFormatRGBA32, kTexture2DMipChain, 1, 20, 0));
    EXPECT_EQ(texture->GetMipmapCount(), 1);
}

// Without NPOT support a 100x60 texture is held at 128x64: the main upload is scaled, the second ID holds
// it padded at the top-left with its edges repeated.
TEST_F(Texture2DTest, NonPowerOfTwoSizesUploadScaledAndPadded)
{
    GetGraphicsCaps().npotSupport = 0;
    ProbeTexture* texture = Make();
    ASSERT_TRUE(texture->Reinitialize(100, 60, kTexFormatRGBA32, 0, 1, -1, 0));
    EXPECT_EQ(texture->GetGLWidth(), 128);
    EXPECT_EQ(texture->GetGLHeight(), 64);
    ImageView pixels;
    ASSERT_TRUE(texture->GetWritableImageView(pixels, 0, 0));
    ImageView::ClearImage(pixels, {10, 20, 30, 40}, 3);
    texture->UploadToDevice(false);
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].id, texture->GetTextureID());
    EXPECT_EQ(device.uploads[0].width, 128);
    EXPECT_EQ(device.uploads[0].height, 64);
    EXPECT_EQ(device.uploads[1].id, texture->GetSecondTextureID());
    EXPECT_EQ(device.uploads[1].width, 128);
    EXPECT_EQ(std::vector<uint8_t>(device.uploads[1].firstBytes.begin(), device.uploads[1].firstBytes.begin() + 4),
              (std::vector<uint8_t>{10, 20, 30, 40}));
    EXPECT_EQ(texture->GetUnscaledTextureID(), texture->GetSecondTextureID());
    EXPECT_EQ(Texture::FindTextureByID(texture->GetSecondTextureID()), texture);
    // With full support the same texture is uploaded directly at its own size.
    GetGraphicsCaps().npotSupport = 2;
    device.uploads.clear();
    ProbeTexture* direct = Make();
    ASSERT_TRUE(direct->Reinitialize(100, 60, kTexFormatRGBA32, 0, 1, -1, 0));
    direct->UploadToDevice(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 100);
}

// The master texture limit leaves out levels of a mipmapped texture, never below 8 pixels a side.
TEST_F(Texture2DTest, MasterTextureLimitSkipsLevels)
{
    Texture::SetMasterTextureLimit(2, false);
    const struct
    {
        int size, levels, uploadedSize, uploadedLevels;
    } cases[] = {{256, 9, 64, 7}, {32, 6, 8, 4}, {16, 5, 8, 4}};
    for (const auto& c : cases)
    {
        device.uploads.clear();
        ProbeTexture* texture = Make();
        ASSERT_TRUE(texture->Reinitialize(c.size, c.size, kTexFormatRGBA32, kTexture2DMipChain, 1, -1, 0));
        ASSERT_EQ(texture->GetMipmapCount(), c.levels);
        texture->UploadToDevice(false);
        ASSERT_EQ(device.uploads.size(), 1u);
        EXPECT_EQ(device.uploads[0].width, c.uploadedSize) << c.size;
        EXPECT_EQ(device.uploads[0].mipCount, c.uploadedLevels) << c.size;
        EXPECT_EQ(uint64_t(device.uploads[0].dataSize), ComputeFullMipChainSize(c.uploadedSize, c.uploadedSize,
                                                                                kTexFormatRGBA32));
    }
    device.uploads.clear();
    ProbeTexture* flat = Make();
    ASSERT_TRUE(flat->Reinitialize(256, 256, kTexFormatRGBA32, 0, 1, -1, 0));
    flat->UploadToDevice(false);
    EXPECT_EQ(device.uploads[0].width, 256) << "a texture without mips is never reduced";
    // Above the device maximum at every level: the 1x1 placeholder.
    GetGraphicsCaps().maxTextureSize = 128;
    device.uploads.clear();
    flat->UploadToDevice(true);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 1);
    EXPECT_EQ(device.uploads[0].format, kTexFormatARGB32);
    EXPECT_EQ(device.uploads[0].firstBytes, (std::vector<uint8_t>{0xFF, 0x80, 0x80, 0xFF}));
}

std::vector<std::pair<bool, bool>> gProceduralReloads;
int gSpriteInvalidations = 0;

// A new master texture limit with reload-all, and a reload of everything, ask the layers above to reload
// procedural materials and recompute sprite coordinates after the textures; an unchanged limit, or one set
// without reload-all, does nothing.
TEST_F(Texture2DTest, ReloadingEveryTextureRunsTheReloadHooks)
{
    TextureReloadHooks& hooks = GetTextureReloadHooks();
    const TextureReloadHooks saved = hooks;
    hooks.reloadProceduralMaterials = [](bool unload, bool reload) { gProceduralReloads.emplace_back(unload, reload); };
    hooks.invalidateSpriteUVs = [] { ++gSpriteInvalidations; };
    gProceduralReloads.clear();
    gSpriteInvalidations = 0;
    const struct
    {
        const char* name;
        void (*run)();
        std::vector<std::pair<bool, bool>> procedural;
        int sprites;
    } steps[] = {
        {"new limit", [] { Texture::SetMasterTextureLimit(1, true); }, {{true, true}}, 1},
        {"same limit", [] { Texture::SetMasterTextureLimit(1, true); }, {}, 0},
        {"limit without reload", [] { Texture::SetMasterTextureLimit(0, false); }, {}, 0},
        {"reload all", [] { Texture::ReloadAll(true, true, false); }, {{true, true}}, 1},
        {"unload only", [] { Texture::ReloadAll(true, false, false); }, {{true, false}}, 1},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        gProceduralReloads.clear();
        gSpriteInvalidations = 0;
        step.run();
        EXPECT_EQ(gProceduralReloads, step.procedural);
        EXPECT_EQ(gSpriteInvalidations, step.sprites);
    }
    hooks = saved;
}

constexpr InstanceID kFirstStored = 2002, kSecondStored = 2004;
int gStoredReads = 0;

/// A stored texture as its file gives it back: 4 x 4 RGBA, readable.
Texture2D* ProduceStoredTexture(InstanceID id)
{
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, id, kMemBaseObject, kCreateObjectDefault));
    texture->Reinitialize(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
    texture->SetIsReadable(true);
    return texture;
}

Object* ReadStoredTexture(InstanceID id)
{
    ++gStoredReads;
    return id == kSecondStored ? ProduceStoredTexture(id) : nullptr;
}

// A stored texture unloaded while an earlier one reloads is read back from its file and reaches the device
// with the rest.
TEST_F(Texture2DTest, ReloadingEveryTextureReadsBackOneUnloadedMeanwhile)
{
    PersistentObjectHooks hooks{};
    hooks.readObject = &ReadStoredTexture;
    SetPersistentObjectHooks(&hooks);
    gStoredReads = 0;
    Texture2D* first = ProduceStoredTexture(kFirstStored);
    Texture2D* second = ProduceStoredTexture(kSecondStored);
    first->UploadToDevice(false);
    second->UploadToDevice(false);
    const TextureID firstID = first->GetTextureID(), secondID = second->GetTextureID();
    device.onDelete = [firstID](TextureID id) {
        if (id == firstID)
            Object::DeleteObjectWithID(kSecondStored);
    };
    device.uploads.clear();
    Texture::ReloadAll(true, true, false);
    device.onDelete = nullptr;

    EXPECT_EQ(gStoredReads, 1);
    auto* reread = dynamic_cast<Texture2D*>(Object::FindInstanceIDInMap(kSecondStored));
    ASSERT_NE(reread, nullptr) << "read back under its own instance ID";
    std::vector<TextureID> uploaded; // of these two only: the textures of other tests reload too
    for (const Upload& upload : device.uploads)
        if (upload.id == firstID || upload.id == secondID || upload.id == reread->GetTextureID())
            uploaded.push_back(upload.id);
    EXPECT_EQ(uploaded, (std::vector<TextureID>{firstID, reread->GetTextureID()}));
    EXPECT_NE(reread->GetTextureID(), secondID) << "a new device texture for the new object";
    Object::DeleteObjectWithID(kFirstStored);
    Object::DeleteObjectWithID(kSecondStored);
    SetPersistentObjectHooks(nullptr);
}

constexpr InstanceID kLiveFirst = 3002, kLiveSecond = 3004;

// After a lost context the device asks the texture subsystem, through the hook it installs, to upload every
// live texture again under its own ID. Nothing is deleted: the names went with the context, and the new one
// may already have handed them out again.
TEST_F(Texture2DTest, TheDeviceReloadUploadsEveryLiveTextureAgainWithoutDeletingAny)
{
    TextureReloadHooks& hooks = GetTextureReloadHooks();
    const TextureReloadHooks saved = hooks;
    hooks.reloadProceduralMaterials = [](bool unload, bool reload) { gProceduralReloads.emplace_back(unload, reload); };
    hooks.invalidateSpriteUVs = nullptr;
    InstallTextureDeviceHooks();
    Texture2D* first = ProduceStoredTexture(kLiveFirst);
    Texture2D* second = ProduceStoredTexture(kLiveSecond);
    first->UploadToDevice(false);
    second->UploadToDevice(false);
    const TextureID firstID = first->GetTextureID(), secondID = second->GetTextureID();
    device.uploads.clear();
    device.deleted.clear();
    gProceduralReloads.clear();

    device.ReloadResources();
    std::vector<TextureID> uploaded; // of these two only: the textures of other tests reload too
    for (const Upload& upload : device.uploads)
        if (upload.id == firstID || upload.id == secondID)
            uploaded.push_back(upload.id);
    std::sort(uploaded.begin(), uploaded.end());
    EXPECT_EQ(uploaded, (std::vector<TextureID>{std::min(firstID, secondID), std::max(firstID, secondID)}));
    EXPECT_TRUE(device.deleted.empty());
    EXPECT_EQ(gProceduralReloads, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_EQ(first->GetTextureID(), firstID);

    // Without the hook the device's reload uploads nothing.
    SetGfxDeviceReloadHooks(nullptr);
    device.uploads.clear();
    device.ReloadResources();
    EXPECT_TRUE(device.uploads.empty());
    Object::DeleteObjectWithID(kLiveFirst);
    Object::DeleteObjectWithID(kLiveSecond);
    hooks = saved;
    SetShaderPropertyHooks(nullptr);
}

int gSheetColorSpace = 0;

// A sheet's "_HDR" companion of a texture comes from the texture's usage mode through the decode table of
// the texture subsystem: linear values only in linear space with the texture's colour-space flag set. With
// no texture it is the plain decode, never the neutral (1, 1) of a sheet with no decode installed. The
// device layer installing its own hooks afterwards keeps the decode.
TEST_F(Texture2DTest, SheetsDecodeATexturesHDRCompanionThroughTheTextureTable)
{
    InitPropertyNameRegistry();
    InstallTextureDeviceHooks();
    InstallGfxShaderPropertyHooks();
    ShaderPropertyHooks sheetHooks = GetShaderPropertyHooks();
    sheetHooks.activeColorSpace = [] { return gSheetColorSpace; };
    SetShaderPropertyHooks(&sheetHooks);
    FastPropertyName mainTex, hdr;
    mainTex.Init("_MainTex");
    hdr.Init("_MainTex_HDR");
    ProbeTexture* texture = Make();
    ASSERT_TRUE(texture->Reinitialize(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    texture->SetUsageMode(2);
    const struct
    {
        const char* what;
        bool withTexture;
        int colorSpace, flag;
        Vector4f expected;
    } cases[] = {
        {"gamma space", true, 0, 1, {5.0f, 1.0f, 0.0f, 0.0f}},
        {"linear space with the flag", true, 1, 1, {34.493244f, 2.2f, 0.0f, 0.0f}},
        {"linear space without the flag", true, 1, 0, {5.0f, 1.0f, 0.0f, 0.0f}},
        {"no texture", false, 1, 1, {1.0f, 0.01f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        gSheetColorSpace = c.colorSpace;
        texture->SetStoredColorSpaceNoApply(c.flag);
        ShaderPropertySheet sheet;
        sheet.SetTexture(mainTex, c.withTexture ? texture : nullptr);
        const int32_t offset = sheet.FindVector(hdr);
        ASSERT_GE(offset, 0);
        EXPECT_EQ(sheet.GetVectorAt(offset), c.expected);
    }
    SetShaderPropertyHooks(nullptr);
}

TEST_F(Texture2DTest, NonReadableTexturesDropTheirPixelsAfterUpload)
{
    ProbeTexture* texture = Make();
    ASSERT_TRUE(texture->Reinitialize(8, 8, kTexFormatRGBA32, 0, 1, -1, 0));
    texture->SetIsReadable(false);
    texture->UploadToDevice(false);
    EXPECT_EQ(texture->GetTextureData(), nullptr);
    EXPECT_TRUE(texture->IsUploaded());
    ProbeTexture* readable = Make();
    ASSERT_TRUE(readable->Reinitialize(8, 8, kTexFormatRGBA32, 0, 1, -1, 0));
    readable->UploadToDevice(false);
    ASSERT_NE(readable->GetTextureData(), nullptr);
    EXPECT_EQ(readable->GetTextureData()->GetRefCount(), 1) << "the device gave its references back";
    EXPECT_EQ(device.uploads.back().flags, 3u | 16u);
}

// Anisotropy follows the global mode and limits; a setter reaches the device only on change.
TEST_F(Texture2DTest, SamplerSettingsFollowTheAnisotropyModeAndChangesOnly)
{
    ProbeTexture* texture = Make();
    ASSERT_TRUE(texture->Reinitialize(8, 8, kTexFormatRGBA32, 0, 1, -1, 0));
    texture->UploadToDevice(false);
    Texture::SetAnisotropicFilteringMode(2, false);
    EXPECT_EQ(texture->GetEffectiveAnisotropy(), 9);
    texture->SetAnisoLevel(12);
    EXPECT_EQ(texture->GetEffectiveAnisotropy(), 12);
    texture->SetAnisoLevel(20);
    EXPECT_EQ(texture->GetEffectiveAnisotropy(), 16);
    texture->SetAnisoLevel(0);
    EXPECT_EQ(texture->GetEffectiveAnisotropy(), 1);
    texture->SetAnisoLevel(5);
    texture->SetFilterMode(0);
    EXPECT_EQ(texture->GetEffectiveAnisotropy(), 1);
    Texture::SetAnisotropicFilteringMode(0, false);
    texture->SetFilterMode(1);
    EXPECT_EQ(texture->GetEffectiveAnisotropy(), 1);
    device.params.clear();
    texture->SetFilterMode(2);
    texture->SetFilterMode(2);
    EXPECT_EQ(device.params.size(), 1u);
    EXPECT_EQ(device.params[0].filter, 2);
}

std::vector<uint8_t> Stored(ProbeTexture& texture)
{
    return WriteStream(static_cast<Texture2D&>(texture));
}

void Put(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

// Stored field offsets after the empty name (4 bytes).
constexpr size_t kWidth = 4, kHeight = 8, kImageSize = 12, kMipCount = 20, kImageCount = 28, kFilter = 36,
                 kWrap = 48, kDataSize = 60;

// A stored texture reads back whole; stored shapes that disagree with themselves are refused before any
// storage is sized from them; out-of-range sampler values are repaired.
TEST_F(Texture2DTest, StoredTexturesAreReadOnlyWhenTheirShapeAgrees)
{
    ProbeTexture* source = Make();
    ASSERT_TRUE(source->Reinitialize(4, 4, kTexFormatRGBA32, kTexture2DMipChain, 1, -1, 0));
    ImageView level0;
    ASSERT_TRUE(source->GetWritableImageView(level0, 0, 0));
    ImageView::ClearImage(level0, {1, 2, 3, 4}, 3);
    const std::vector<uint8_t> bytes = Stored(*source);
    ASSERT_EQ(bytes.size(), kDataSize + 4 + 84 + 12);

    ProbeTexture* copy = Make();
    ReadStream<StreamBinaryReader>(bytes, static_cast<Texture2D&>(*copy));
    ASSERT_NE(copy->GetTextureData(), nullptr);
    EXPECT_EQ(copy->GetMipmapCount(), 3);
    EXPECT_EQ(std::memcmp(copy->GetTextureData()->GetData(), source->GetTextureData()->GetData(), 84), 0);

    const struct
    {
        size_t at;
        int32_t value;
    } hostile[] = {
        {kWidth, 16385}, {kWidth, -1}, {kMipCount, 0x7FFFFFFF}, {kMipCount, 0}, {kImageSize, 80},
        {kImageCount, 2}, {kImageCount, -6}, {kDataSize, 80},
    };
    for (const auto& h : hostile)
    {
        TextureLogCapture log;
        std::vector<uint8_t> patched = bytes;
        Put(patched, h.at, h.value);
        ProbeTexture* target = Make();
        ReadStream<StreamBinaryReader>(patched, static_cast<Texture2D&>(*target));
        EXPECT_EQ(target->GetTextureData(), nullptr) << "field at " << h.at << " = " << h.value;
        EXPECT_TRUE(log.Contains("has invalid stored data")) << "field at " << h.at;
        device.uploads.clear();
        target->AwakeAfterLoad(0);
        EXPECT_TRUE(device.uploads.empty());
    }

    std::vector<uint8_t> settings = bytes;
    Put(settings, kFilter, 7);
    Put(settings, kWrap, -3);
    ProbeTexture* repaired = Make();
    ReadStream<StreamBinaryReader>(settings, static_cast<Texture2D&>(*repaired));
    repaired->CheckConsistency();
    EXPECT_EQ(repaired->GetFilterMode(), 2);
    EXPECT_EQ(repaired->GetWrapMode(), 0);
}

// A streamed payload is followed only inside the data folder.
TEST_F(Texture2DTest, StreamedPayloadsOutsideTheDataFolderAreRefused)
{
    ProbeTexture* source = Make();
    ASSERT_TRUE(source->Reinitialize(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    const std::vector<uint8_t> bytes = Stored(*source);
    // The fields, no inline bytes, and "/etc/passwd" named as the payload.
    const std::string path = "/etc/passwd";
    std::vector<uint8_t> stored(bytes.begin(), bytes.begin() + kDataSize);
    auto push = [&](uint32_t value) {
        const size_t at = stored.size();
        stored.resize(at + 4);
        std::memcpy(&stored[at], &value, 4);
    };
    push(0);
    push(0);
    push(64);
    push(uint32_t(path.size()));
    stored.insert(stored.end(), path.begin(), path.end());
    while (stored.size() % 4 != 0)
        stored.push_back(0);
    TextureLogCapture log;
    ProbeTexture* streamed = Make();
    ReadStream<StreamBinaryReader>(stored, static_cast<Texture2D&>(*streamed));
    EXPECT_EQ(std::string(streamed->GetStreamData().path.c_str()), path);
    device.uploads.clear();
    streamed->AwakeAfterLoad(0);
    EXPECT_TRUE(log.Contains("outside the data folder"));
    EXPECT_EQ(streamed->GetTextureData(), nullptr);
    EXPECT_TRUE(device.uploads.empty());
}

// A readable texture whose bytes are not in its file reserves none when it is read: a payload that cannot be
// read whole never gets storage, so a stored shape alone never sizes an allocation.
TEST_F(Texture2DTest, AReadableTextureWithoutItsBytesReservesNoneUntilItsPayloadIsReadWhole)
{
    ProbeTexture* source = Make();
    ASSERT_TRUE(source->Reinitialize(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    source->SetIsReadable(true);
    const std::vector<uint8_t> bytes = Stored(*source);
    // The fields, no inline bytes, and a payload inside the data folder that is not there.
    const std::string path = "missing.resource";
    std::vector<uint8_t> stored(bytes.begin(), bytes.begin() + kDataSize);
    auto push = [&](uint32_t value) {
        const size_t at = stored.size();
        stored.resize(at + 4);
        std::memcpy(&stored[at], &value, 4);
    };
    push(0);
    push(0);
    push(64);
    push(uint32_t(path.size()));
    stored.insert(stored.end(), path.begin(), path.end());
    while (stored.size() % 4 != 0)
        stored.push_back(0);
    TextureLogCapture log;
    ProbeTexture* streamed = Make();
    ReadStream<StreamBinaryReader>(stored, static_cast<Texture2D&>(*streamed));
    ASSERT_TRUE(streamed->IsReadable());
    ASSERT_NE(streamed->GetTextureData(), nullptr);
    EXPECT_FALSE(streamed->GetTextureData()->HasData());
    device.uploads.clear();
    streamed->AwakeAfterLoad(0);
    EXPECT_TRUE(log.Contains("could not read its streamed payload"));
    EXPECT_EQ(streamed->GetTextureData(), nullptr);
    EXPECT_TRUE(device.uploads.empty());
}
} // namespace

// Whole levels read as 32-bit colours: converted from the stored format, refused (logged) into too small a
// buffer, and silently without CPU pixels.
TEST_F(Texture2DTest, GetPixels32ReadsWholeLevelsAsRGBA32)
{
    ProbeTexture* texture = Make();
    ASSERT_TRUE(texture->Reinitialize(4, 2, kTexFormatRGB24, kTexture2DMipChain, 1, -1, 0));
    uint8_t* level0 = texture->GetTextureData()->GetImageData(0, 0);
    for (int i = 0; i < 4 * 2 * 3; ++i)
        level0[i] = uint8_t(i);
    uint8_t* level1 = texture->GetTextureData()->GetImageData(0, 1);
    level1[0] = 200, level1[1] = 201, level1[2] = 202;
    std::vector<ColorRGBA32> out(8);
    ASSERT_TRUE(texture->GetPixels32(0, out.data(), out.size()));
    EXPECT_EQ((std::vector<int>{out[5].r, out[5].g, out[5].b, out[5].a}), (std::vector<int>{15, 16, 17, 255}));
    ASSERT_TRUE(texture->GetPixels32(1, out.data(), 2));
    EXPECT_EQ((std::vector<int>{out[0].r, out[0].g, out[0].b, out[0].a}), (std::vector<int>{200, 201, 202, 255}));

    TextureLogCapture log;
    EXPECT_FALSE(texture->GetPixels32(0, out.data(), 7));
    EXPECT_TRUE(log.Contains("GetPixels32 failed: insufficent pixel buffer size (7), must be at least 4 x 2"));
    EXPECT_FALSE(texture->GetPixels32(5, out.data(), out.size())) << "no such level";
    const size_t logged = TextureLogCapture::Messages().size();
    EXPECT_FALSE(Make()->GetPixels32(0, out.data(), out.size())) << "no storage";
    EXPECT_EQ(TextureLogCapture::Messages().size(), logged);
}
