// Warming up a shader variant collection: which variants are drawn, with which keywords, and the frame and
// state the warm-up leaves behind; the stored form and its refusal of cut or inflated records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

using namespace Lumenkit;

namespace
{
/// Dynamic VBO memory in a plain buffer; each draw records the keywords of the global context.
class RecordingVBO : public DynamicVBO
{
public:
    // One entry per submitted chunk, in draw order. The sets are stored by value, so keywords
    // restored after the warm-up do not alter what was recorded.
    std::vector<ShaderKeywordSet> drawn;

public:
    void* AllocateVertexMemory(size_t bytes, ChunkHandle&) override
    {
        // The 0xCD fill makes untouched memory visible: the zero check at submission passes only
        // if the warm-up itself wrote every byte it asked for.
        m_Vertices.assign(bytes, 0xCD);
        return m_Vertices.data();
    }
    void* AllocateIndexMemory(size_t bytes, ChunkHandle&) override
    {
        // The size is in bytes and the elements are 16-bit, so 5 bytes give 3 elements. The extra
        // element covers odd sizes and keeps the pointer usable for a request of 0 bytes.
        m_Indices.assign(bytes / 2 + 1, 0);
        return m_Indices.data();
    }
    void SubmitChunkToDevice(const ChunkHandle&, const VertexChannelMap&, uint32_t, VertexDeclaration*,
                             const DrawBuffersRange&, uint32_t) override
    {
        // The vector is exactly as long as the last vertex request, so this loop covers the whole
        // allocation and nothing left from an earlier draw.
        for (uint8_t byte : m_Vertices)
            EXPECT_EQ(byte, 0) << "the warm-up triangle is zeroed";
        // The keywords have to be sampled here, during the draw, because the warm-up puts the
        // previous set back before it returns.
        drawn.push_back(GetGlobalPassContext()->keywords);
    }
    void CommitChunkToDevice(ChunkHandle&, uint32_t, uint32_t) override {}

private:
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

// Gives the warm-up a recording VBO and counts frames. `vbo` stays null until a dynamic VBO is
// first requested, so tests check it before use, and `frames` also counts frames a test begins
// itself.
class WarmUpDevice : public ShaderRuntimeTestDevice
{
public:
    using ShaderRuntimeTestDevice::ShaderRuntimeTestDevice;
    DynamicVBO* CreateDynamicVBO() override { return vbo = new RecordingVBO; }
    void BeginFrame() override
    {
        ++frames;
        ShaderRuntimeTestDevice::BeginFrame();
    }
    RecordingVBO* vbo = nullptr;
    int frames = 0;
};

// Builds a pass of the given light mode whose vertex and fragment programs each have two variants,
// one without keywords and one for "A", so that the keyword sets "" and "A" each have a variant of
// their own.
Pass* MakeLitPass(const char* lightMode)
{
    Pass* pass = QUARN_NEW(Pass, kMemShader)();
    pass->tags[GetOrCreateShaderTag("LightMode")] = GetOrCreateShaderTag(lightMode);
    // Comes after the tag is stored, since the pass type the collection's variants refer to is
    // resolved from that tag.
    pass->ResolveLightMode();
    for (int stage : {kPassStageVertex, kPassStageFragment})
    {
        Program* program = MakeTestProgram(stage, {{"code", ""}, {"codeA", "A"}});
        pass->GetState().SetProgram(stage, program);
        // Drops the reference this function holds; from here on the program is kept by the pass
        // state alone.
        program->Release(kMemShader);
    }
    return pass;
}

SubShader* MakeSubShader(std::vector<Pass*> passes, int lod)
{
    SubShader* subShader = QUARN_NEW(SubShader, kMemShader)();
    for (Pass* pass : passes)
        subShader->AddPass(pass);
    subShader->lod = lod;
    return subShader;
}

// Sets up one shader with two sub-shaders that differ in LOD and light mode, so a test can choose
// what is drawn through the LOD limit and the listed pass types. The runtime shader belongs to the
// fixture and is deleted by hand, while produced objects go with the base fixture. The device is a
// member, so it exists before SetUp and outlives TearDown.
class ShaderVariantCollectionTest : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        InitPropertyNameRegistry();
        InitShaderSystem();
        // The limit is global and the LOD test changes it, so it is reset on both sides of each
        // test.
        ResetGlobalMaximumLOD();
        // LOD 300: a forward-base pass; LOD 100: an always pass and a grab pass.
        runtime = QUARN_NEW(RuntimeShader, kMemShader)();
        runtime->AddSubShader(MakeSubShader({MakeLitPass("ForwardBase")}, 300));
        // This pass gets no programs. It is the only one tagged ShadowCaster, which lets a test
        // list a pass type that exists in the shader but has nothing to draw.
        Pass* grab = QUARN_NEW(Pass, kMemShader)(kPassGrab);
        grab->tags[GetOrCreateShaderTag("LightMode")] = GetOrCreateShaderTag("ShadowCaster");
        grab->ResolveLightMode();
        runtime->AddSubShader(MakeSubShader({MakeLitPass("Always"), grab}, 100));
        // Must precede UseDefaultRuntimeShader below, which picks up this global; the last
        // assertion confirms that the shader received this very runtime shader.
        SetDefaultRuntimeShader(runtime);
        shader = dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(shader, nullptr);
        shader->UseDefaultRuntimeShader();
        ASSERT_EQ(shader->GetRuntimeShader(), runtime);
    }
    void TearDown() override
    {
        // The base goes first: it deletes the shader object, which still refers to the runtime
        // shader freed below.
        ObjectTests::ObjectFixture::TearDown();
        // Cleared before the deletion so that the global default does not point at freed memory.
        SetDefaultRuntimeShader(nullptr);
        QuarnDelete(runtime, kMemShader);
        ResetGlobalMaximumLOD();
        CleanupShaderSystem();
    }
    /// A new collection; the fixture's tear-down deletes it.
    static ShaderVariantCollection& NewCollection()
    {
        Object* object = Object::Produce(ShaderVariantCollection::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        return *static_cast<ShaderVariantCollection*>(object);
    }
    std::vector<ShaderVariantCollection::Variant>& Variants(ShaderVariantCollection& collection)
    {
        // Indexing adds an empty list when the shader has no entry yet. New collections rely on
        // that, but it also means a call here can change the number of shaders a test is about to
        // check.
        return collection.GetShaders()[PPtr<Shader>(shader)];
    }

    WarmUpDevice device;
    RuntimeShader* runtime = nullptr;
    Shader* shader = nullptr;
};
} // namespace

TEST_F(ShaderVariantCollectionTest, EachListedVariantWithAPassWithinTheLODIsDrawnOnceWithItsKeywords)
{
    // Each row: the global maximum LOD, the listed variants, the keyword sets drawn.
    const struct
    {
        int32_t maxLOD;
        std::vector<std::pair<const char*, int32_t>> variants;
        std::vector<const char*> drawn;
    } cases[] = {
        {1000, {{"A", kPassLightModeForwardBase}, {"", kPassLightModeAlways}}, {"A", ""}},
        {200, {{"A", kPassLightModeForwardBase}, {"", kPassLightModeAlways}}, {""}}, // forward base is past the LOD
        {1000, {{"", 12}}, {}},                                                     // pass types past 11
        {1000, {{"", kPassLightModeShadowCaster}}, {}},                             // only a grab pass has it
    };
    for (const auto& c : cases)
    {
        // With a limit of 200 the LOD 300 sub-shader drops out and the LOD 100 one stays, so of
        // the two listed variants only "" is drawn. With 1000 both count, although their passes
        // sit in different sub-shaders.
        SetGlobalMaximumLOD(c.maxLOD);
        // Each row needs a new collection, because one that is already warmed up would draw
        // nothing.
        ShaderVariantCollection& collection = NewCollection();
        for (const auto& v : c.variants)
            Variants(collection).push_back({Keywords(v.first), v.second});
        // A keyword that no row lists, so the check after the warm-up can tell a restored set from
        // one left by the last draw.
        GetGlobalPassContext()->keywords = Keywords("SAVED");
        // The recording goes on across rows, so only entries past this point belong to the current
        // one: the first row starts at 0 and draws 2, the second starts at 2 and draws 1.
        const size_t before = device.vbo != nullptr ? device.vbo->drawn.size() : 0;
        ShaderVariantCollection::WarmUp(collection);
        ASSERT_NE(device.vbo, nullptr);
        std::vector<ShaderKeywordSet> drawn(device.vbo->drawn.begin() + long(before), device.vbo->drawn.end());
        // Fatal on purpose, as the loop below indexes the expected list by the position of the
        // drawn set.
        ASSERT_EQ(drawn.size(), c.drawn.size()) << c.maxLOD << " " << c.variants.size();
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_TRUE(drawn[i] == Keywords(c.drawn[i])) << i;
        EXPECT_TRUE(GetGlobalPassContext()->keywords == Keywords("SAVED"));
        // Holds for the rows that draw nothing as well: a collection counts as warmed up once it
        // was processed, whatever came of its variants.
        EXPECT_TRUE(collection.IsWarmedUp());
        EXPECT_FALSE(device.IsInsideFrame()) << "the frame begun for the warm-up is ended";
    }
}

TEST_F(ShaderVariantCollectionTest, AWarmUpRunsOnceAndAnInvalidDeviceEndsItsFrame)
{
    ShaderVariantCollection& collection = NewCollection();
    Variants(collection).push_back({Keywords(""), kPassLightModeAlways});
    ShaderVariantCollection::WarmUp(collection);
    // The second call must neither draw nor begin a frame, hence one draw and one frame in total.
    ShaderVariantCollection::WarmUp(collection);
    ASSERT_NE(device.vbo, nullptr);
    EXPECT_EQ(device.vbo->drawn.size(), 1u);
    EXPECT_EQ(device.frames, 1);

    ShaderVariantCollection& invalid = NewCollection();
    Variants(invalid).push_back({Keywords(""), kPassLightModeAlways});
    device.SetInvalidState(true, true);
    ShaderVariantCollection::WarmUp(invalid);
    // The invalid device draws nothing, yet the collection is still marked, so a later call does
    // not try again.
    EXPECT_TRUE(invalid.IsWarmedUp());
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_EQ(device.vbo->drawn.size(), 1u);

    // Inside a frame the warm-up leaves the frame open.
    device.SetInvalidState(false, true);
    // The test opens this frame itself, so the warm-up finds one in progress and must not end it;
    // the test closes it at the end.
    device.BeginFrame();
    ShaderVariantCollection& inside = NewCollection();
    Variants(inside).push_back({Keywords(""), kPassLightModeAlways});
    ShaderVariantCollection::WarmUp(inside);
    EXPECT_TRUE(device.IsInsideFrame());
    EXPECT_EQ(device.vbo->drawn.size(), 2u);
    device.EndFrame();
}

namespace
{
/// The bytes `collection` writes.
std::vector<uint8_t> WriteCollection(ShaderVariantCollection& collection)
{
    // Flattens the writer's blocks by reading them back through a block source, which gives one
    // contiguous array that tests can cut and patch by offset.
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    collection.TransferWrite(writer);
    EXPECT_TRUE(writer.FinishWriting());
    std::vector<uint8_t> bytes(sink.GetSize());
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, sink.GetSize());
    reader.ReadDirect(bytes.data(), bytes.size());
    return bytes;
}

/// Reads `bytes` into `collection`; whether the read succeeded.
bool ReadCollection(const std::vector<uint8_t>& bytes, ShaderVariantCollection& collection)
{
    // The reverse path: the bytes are first put into blocks, the form the reader takes its input
    // from.
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    // A cut at 0 passes an empty vector, whose data pointer may be null. Skipping the write leaves
    // an empty sink, and the read then has to fail on its first word.
    if (!bytes.empty())
        writer.WriteDirect(bytes.data(), bytes.size());
    EXPECT_TRUE(writer.FinishWriting());
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, sink.GetSize());
    collection.TransferRead(reader);
    // TransferRead's outcome is taken from the reader's failure state.
    return !reader.HasFailed();
}

// Overwrites four bytes in host byte order. The copy allows unaligned offsets, and the caller must
// keep `at` + 4 within the array.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}
} // namespace

TEST_F(ShaderVariantCollectionTest, TheStoredFormKeepsVariantsByShaderAndACutOrInflatedRecordFails)
{
    ShaderVariantCollection& stored = NewCollection();
    Variants(stored).push_back({Keywords("A B"), kPassLightModeForwardBase});
    Variants(stored).push_back({Keywords(""), kPassLightModeAlways});
    const std::vector<uint8_t> bytes = WriteCollection(stored);

    ShaderVariantCollection& read = NewCollection();
    ASSERT_TRUE(ReadCollection(bytes, read));
    // Checked before Variants is called, which would add the missing entry and hide a shader that
    // was not read.
    ASSERT_EQ(read.GetShaders().size(), 1u);
    const std::vector<ShaderVariantCollection::Variant>& variants = Variants(read);
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_TRUE(variants[0].keywords == Keywords("A B"));
    EXPECT_EQ(variants[0].passType, kPassLightModeForwardBase);
    EXPECT_TRUE(variants[1].keywords == Keywords(""));
    EXPECT_EQ(variants[1].passType, kPassLightModeAlways);
    EXPECT_FALSE(read.IsWarmedUp());

    // Tries each proper prefix, the empty one included. The full length is left out because that
    // record is valid.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        ShaderVariantCollection& partial = NewCollection();
        EXPECT_FALSE(ReadCollection(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), partial)) << cut;
    }
    // The layout: name length (empty name), shader count, the shader reference (4 + 8 bytes), its variant
    // count, then the first variant's keyword length.
    const struct
    {
        // Offsets follow from the layout: 4 bytes of name length, 4 of shader count, then 12 of
        // reference put the variant count at 20 and the keyword length at 24.
        size_t at;
        const char* what;
    } counts[] = {{0, "name length"}, {4, "shader count"}, {20, "variant count"}, {24, "keyword length"}};
    // The two values are the largest signed 32-bit number and the one that reads as -1 when
    // signed, so both a huge and a negative count must be refused.
    for (const auto& c : counts)
        for (uint32_t value : {0x7FFFFFFFu, 0xFFFFFFFFu})
        {
            // Starts from the intact bytes each time, so a failure comes from the one patched
            // word.
            std::vector<uint8_t> inflated = bytes;
            PutWord(inflated, c.at, value);
            ShaderVariantCollection& hostile = NewCollection();
            EXPECT_FALSE(ReadCollection(inflated, hostile)) << c.what << " " << value;
        }
}
