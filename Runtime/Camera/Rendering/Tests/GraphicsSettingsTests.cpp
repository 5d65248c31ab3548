// Graphics settings: the preloaded shader variant collections warmed at graphics start-up, once each, and the
// stored form of the settings.
#include <gtest/gtest.h>

#include "Runtime/Camera/Rendering/GraphicsSettings.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Transfer.h"

namespace
{
// Checks the graphics settings on two paths, start-up warming and a write and read through memory,
// with no real graphics work. The fixture puts a frame-counting device in place before each test,
// and the frame count is how warm-ups are observed. Settings, shaders and collections are made
// through one producer helper, and the settings take effect at start-up only once they sit in
// their manager slot. The storage test needs no slot: it writes one settings object into memory
// blocks and reads a second one from them.
template <class T> T* GraphicsSettingsNew()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

/// Counts the frames begun: a warm-up of a non-empty collection begins one outside a frame.
class FrameCountingDevice : public NullGfxDevice
{
public:
    void BeginFrame() override
    {
        ++frames;
        NullGfxDevice::BeginFrame();
    }
    int frames = 0;
};

class GraphicsSettingsTest : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        SetGfxDevice(&device);
    }
    // The device global points at a member of this fixture, so it is reset before the fixture is
    // destroyed. The slot is emptied too, so that a later test starts with no settings loaded.
    void TearDown() override
    {
        SetManagerInSlot(kGraphicsSettingsSlot, nullptr);
        SetGfxDevice(nullptr);
        ObjectTests::ObjectFixture::TearDown();
    }
    /// A collection listing one variant of a shader.
    static ShaderVariantCollection* NewCollection()
    {
        auto* collection = GraphicsSettingsNew<ShaderVariantCollection>();
        // Indexing by the new shader creates its entry, and the default variant keeps the
        // collection from being empty; an empty one would begin no frame and could not be counted.
        collection->GetShaders()[PPtr<Shader>(GraphicsSettingsNew<Shader>())].push_back({});
        return collection;
    }
    FrameCountingDevice device;
};

TEST_F(GraphicsSettingsTest, StartupWarmsEachPreloadedCollectionOnceAndSkipsWhatDoesNotResolve)
{
    WarmupPreloadedShadersAtStartup(); // no settings loaded: nothing
    auto* settings = GraphicsSettingsNew<GraphicsSettings>();
    SetManagerInSlot(kGraphicsSettingsSlot, settings);
    ShaderVariantCollection* first = NewCollection();
    ShaderVariantCollection* second = NewCollection();
    auto* wrongClass = GraphicsSettingsNew<Shader>();
    // Six entries but two distinct collections: the first twice, a null, an ID with no object
    // behind it, the ID of an object of another class, and the second.
    settings->m_PreloadedShaders = {first, PPtr<ShaderVariantCollection>(), first,
                                    PPtr<ShaderVariantCollection>(987654),
                                    PPtr<ShaderVariantCollection>(wrongClass->GetInstanceID()), second};

    WarmupPreloadedShadersAtStartup();
    // The count has run since the fixture was made, so 2 also shows that the call without settings
    // began no frame.
    EXPECT_EQ(device.frames, 2) << "each collection once, the listed twice included";
    EXPECT_TRUE(first->IsWarmedUp());
    EXPECT_TRUE(second->IsWarmedUp());
    settings->WarmupPreloadedShaders();
    EXPECT_EQ(device.frames, 2) << "a warm collection is not warmed again";
}

/// Writes `from` and reads the first `cut` bytes (all when negative) into `to`; whether the read succeeded.
bool WriteAndRead(GraphicsSettings& from, GraphicsSettings& to, long cut = -1)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    from.TransferWrite(writer);
    EXPECT_TRUE(writer.FinishWriting());
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    // The cut shortens only the range the reader may use; the source still covers the whole
    // record.
    reader.InitRead(source, 0, cut < 0 ? sink.GetSize() : uint64_t(cut));
    to.TransferRead(reader);
    return !reader.HasFailed();
}

TEST_F(GraphicsSettingsTest, TheStoredFormKeepsTheShadersCollectionsModesAndShadowFlag)
{
    auto* stored = GraphicsSettingsNew<GraphicsSettings>();
    stored->Reset();
    auto* shader = GraphicsSettingsNew<Shader>();
    ShaderVariantCollection* collection = NewCollection();
    // Differs from the 1 expected of the untouched entry 0, so a read that merely kept its own
    // reset values would fail here.
    stored->GetBuiltinShaderSettings(1).m_Mode = 0;
    stored->GetBuiltinShaderSettings(2).m_Shader = shader;
    // The same shader twice, so the size of 2 checked below shows that duplicates survive storage.
    stored->m_AlwaysIncludedShaders = {shader, shader};
    stored->m_PreloadedShaders = {collection};
    stored->m_ShaderSettings.useScreenSpaceShadows = true;

    auto* read = GraphicsSettingsNew<GraphicsSettings>();
    read->Reset();
    ASSERT_TRUE(WriteAndRead(*stored, *read));
    EXPECT_EQ(read->GetBuiltinShaderSettings(0).m_Mode, 1);
    EXPECT_EQ(read->GetBuiltinShaderSettings(1).m_Mode, 0);
    EXPECT_EQ(read->GetBuiltinShaderSettings(2).m_Shader, PPtr<Shader>(shader));
    EXPECT_EQ(read->m_AlwaysIncludedShaders.size(), 2u);
    ASSERT_EQ(read->m_PreloadedShaders.size(), 1u);
    // The stored reference leads back to the same live object, not to a copy.
    EXPECT_EQ(static_cast<ShaderVariantCollection*>(read->m_PreloadedShaders[0]), collection);
    EXPECT_TRUE(read->m_ShaderSettings.useScreenSpaceShadows);

    auto* cut = GraphicsSettingsNew<GraphicsSettings>();
    EXPECT_FALSE(WriteAndRead(*stored, *cut, 20)) << "a record cut inside its lists fails";
}
} // namespace
