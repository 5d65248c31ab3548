// Materials: the working state renderers hold stays as it was while the material changes, values the shader
// does not declare, pass application, settings, and the stored form (name order, bounded reads).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

namespace
{
// The tests rely on details of this text: the defaults (1, 0, 0, 1) and 0.5, a single sub-shader
// with a single pass, and the "Overlay" queue, which shows up as 4000. Changing any of them
// changes expected values further down.
const char* const kMaterialShaderText = "Shader \"Test/Tinted\" { Properties { _Color (\"Tint\", Color) = (1, 0, 0, 1) "
                                "_Glow (\"Glow\", Float) = 0.5 _MainTex (\"Tex\", 2D) = \"white\" {} } "
                                "SubShader { Tags { \"Queue\" = \"Overlay\" } Pass { "
                                "Program \"vp\" { SubProgram \"gles3 \" { \"code\" } } "
                                "Program \"fp\" { SubProgram \"gles3 \" { \"code\" } } } } }";

// Names get their index on first use, so this may be called only after SetUp has started the name
// registry, and the order of calls decides the numbers.
FastPropertyName MaterialPropertyName(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

// Reads the working sheet directly, not through the material. A missing property gives -1, a value
// no case expects, so a lost entry fails the comparison instead of passing as zero.
float SheetFloat(const SharedMaterialData& data, const char* name)
{
    const int32_t offset = data.properties.FindFloat(MaterialPropertyName(name));
    return offset < 0 ? -1.0f : data.properties.GetFloatAt(offset);
}

Vector4f SheetVector(const SharedMaterialData& data, const char* name)
{
    const int32_t offset = data.properties.FindVector(MaterialPropertyName(name));
    return offset < 0 ? Vector4f{-1, -1, -1, -1} : data.properties.GetVectorAt(offset);
}

// Serializes the material into a block cache, then copies the result out one byte at a time
// through a reader, because the cache keeps its data in separate blocks and the tests want one
// flat array to search, cut and alter.
std::vector<uint8_t> Write(Quarn::Material& material)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    material.TransferWrite(writer);
    EXPECT_TRUE(writer.FinishWriting());
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, sink.GetSize());
    std::vector<uint8_t> bytes(sink.GetSize());
    for (uint8_t& byte : bytes)
        reader.Transfer(byte, "byte");
    return bytes;
}

/// Reads `bytes` into `material`; false when the reader failed.
bool Read(const std::vector<uint8_t>& bytes, Quarn::Material& material)
{
    // The reverse of Write: the raw bytes go into a block cache first, so the material reads them
    // through the same kind of source as real data. The reader is given exactly the number of
    // bytes supplied, which is what makes a shortened array run out. An empty array is allowed.
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    for (uint8_t byte : bytes)
        writer.Transfer(byte, "byte");
    EXPECT_TRUE(writer.FinishWriting());
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, sink.GetSize());
    material.TransferRead(reader);
    return !reader.HasFailed();
}

// Gives each test a fresh shader and a test device. The device is a member, so it exists before
// SetUp runs and is destroyed only after TearDown has finished.
class MaterialTest : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        InitPropertyNameRegistry();
        InitShaderSystem();
        shader = dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(shader, nullptr);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the
        // shader without checking it.
        ASSERT_TRUE(shader->SetScriptText(kMaterialShaderText));
    }
    void TearDown() override
    {
        // Undoes SetUp from the top down: the material class and the objects go first, then the
        // default runtime shader is cleared, and the shader system they relied on is shut down
        // last.
        CleanupMaterialClass();
        ObjectTests::ObjectFixture::TearDown();
        SetDefaultRuntimeShader(nullptr);
        CleanupShaderSystem();
    }
    Quarn::Material* NewMaterial()
    {
        Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
        // EXPECT is used because the ASSERT macros return without a value and so cannot appear in
        // a function that returns a pointer.
        EXPECT_NE(material, nullptr);
        return material;
    }

    ShaderRuntimeTestDevice device{kGfxRendererNone};
    Shader* shader = nullptr;
};
} // namespace

// The material is produced directly, not through CreateMaterial, so it has no shader and no
// working data yet. PeekSharedData reports that without creating anything, while the first
// GetOrCreateSharedData makes the data and later calls return the same object. The single
// reference counted is the material's own.
TEST_F(MaterialTest, AFreshMaterialMakesItsWorkingStateOnceOnRequestEmptyAndUnflagged)
{
    Object* object = Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    auto* material = dynamic_cast<Quarn::Material*>(object);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->PeekSharedData(), nullptr);
    SharedMaterialData& first = material->GetOrCreateSharedData();
    SharedMaterialData& second = material->GetOrCreateSharedData();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(material->PeekSharedData(), &first);
    EXPECT_EQ(first.GetRefCount(), 1);
    EXPECT_EQ(first.shader, nullptr);
    EXPECT_EQ(first.properties.GetPropertyCount(), 0);
    EXPECT_TRUE(first.keywords.IsEmpty());
    EXPECT_EQ(first.flags & 7, 0);
    EXPECT_EQ(first.stateKey, 0);
    EXPECT_EQ(first.shadowCasterKey, 0);
}

// Checks copy-on-write for the different kinds of change. Acquiring the data adds the holder's
// reference to the material's own; a change must then give the material a separate copy and leave
// the held one as it was. Each case gets a new material, so it starts from the shader's defaults.
TEST_F(MaterialTest, AChangeWhileARendererHoldsTheDataCopiesItAndTheHolderKeepsTheOldValues)
{
    struct Case
    {
        const char* what;
        void (*change)(Quarn::Material&);
        bool (*holderUnchanged)(const SharedMaterialData&);
        bool (*copyChanged)(const SharedMaterialData&);
    };
    // Each row pairs a change with a check that the held data still has the default and a check
    // that the copy has the new value. For the colour, the default (1, 0, 0, 1) is recognised by x
    // = 1 and the new (0, 1, 0, 1) by y = 1. Scale and offset share one vector, (2, 3, 4, 5), so w
    // = 5 is the second offset.
    const Case cases[] = {
        {"float", [](Quarn::Material& m) { m.SetFloat(MaterialPropertyName("_Glow"), 2.0f); },
         [](const SharedMaterialData& d) { return SheetFloat(d, "_Glow") == 0.5f; },
         [](const SharedMaterialData& d) { return SheetFloat(d, "_Glow") == 2.0f; }},
        {"colour", [](Quarn::Material& m) { m.SetColor(MaterialPropertyName("_Color"), ColorRGBA{0, 1, 0, 1}); },
         [](const SharedMaterialData& d) { return SheetVector(d, "_Color").x == 1.0f; },
         [](const SharedMaterialData& d) { return SheetVector(d, "_Color").y == 1.0f; }},
        {"colour component", [](Quarn::Material& m) { m.SetColorComponent(MaterialPropertyName("_Color"), 3, 0.25f); },
         [](const SharedMaterialData& d) { return SheetVector(d, "_Color").w == 1.0f; },
         [](const SharedMaterialData& d) { return SheetVector(d, "_Color").w == 0.25f; }},
        {"scale and offset",
         [](Quarn::Material& m) { m.SetTextureScaleAndOffset(MaterialPropertyName("_MainTex"), Vector2f{2, 3}, Vector2f{4, 5}); },
         [](const SharedMaterialData& d) { return SheetVector(d, "_MainTex_ST").x == 1.0f; },
         [](const SharedMaterialData& d) { return SheetVector(d, "_MainTex_ST").w == 5.0f; }},
        {"keyword", [](Quarn::Material& m) { m.EnableKeyword("TINT_ON"); },
         [](const SharedMaterialData& d) { return d.keywords.IsEmpty(); },
         [](const SharedMaterialData& d) { return d.keywords.IsEnabled(GetOrCreateShaderKeyword("TINT_ON")); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Quarn::Material* material = NewMaterial();
        SharedMaterialData* held = material->AcquireSharedMaterialData();
        ASSERT_EQ(held, material->PeekSharedData());
        c.change(*material);
        const SharedMaterialData* now = material->PeekSharedData();
        // The held data is still alive here, so a different address proves that a second object
        // was made and not that memory was reused.
        ASSERT_NE(now, held);
        EXPECT_EQ(now->GetRefCount(), 1);
        EXPECT_TRUE(c.holderUnchanged(*held));
        EXPECT_TRUE(c.copyChanged(*now));
        // The material has given up its reference to the old data, leaving the holder's alone, and
        // the Release below drops that last one.
        EXPECT_EQ(held->GetRefCount(), 1);
        held->Release(kMemMaterial);

        // Nobody else holds it now: the next change writes in place.
        c.change(*material);
        EXPECT_EQ(material->PeekSharedData(), now);
    }
}

// A declared float goes into both the sheet and the saved properties, an undeclared one into the
// sheet alone. BuildProperties makes the sheet again from the shader and the saved values, so
// after setting both to 7, "_Glow" still reads 7 while "_Undeclared" reads 0 and is no longer a
// property.
TEST_F(MaterialTest, AFloatTheShaderDoesNotDeclareChangesTheSheetOnlyUntilTheNextRebuild)
{
    struct Case
    {
        const char* name;
        bool declared;
    };
    for (const Case& c : {Case{"_Glow", true}, Case{"_Undeclared", false}})
    {
        SCOPED_TRACE(c.name);
        Quarn::Material* material = NewMaterial();
        material->SetFloat(MaterialPropertyName(c.name), 7.0f);
        EXPECT_EQ(material->GetFloat(MaterialPropertyName(c.name)), 7.0f);
        EXPECT_TRUE(material->HasProperty(MaterialPropertyName(c.name)));
        // The saved map is keyed by the name's index, so the count shows directly whether the
        // value was stored for later rebuilds.
        const auto& floats = material->GetSavedProperties().m_Floats;
        EXPECT_EQ(floats.count(MaterialPropertyName(c.name).index), c.declared ? 1u : 0u);

        material->BuildProperties();
        EXPECT_EQ(material->GetFloat(MaterialPropertyName(c.name)), c.declared ? 7.0f : 0.0f);
        EXPECT_EQ(material->HasProperty(MaterialPropertyName(c.name)), c.declared);
    }
}

TEST_F(MaterialTest, SetPassAppliesTheMaterialKeywordsOnlyForTheCall)
{
    Quarn::Material* material = NewMaterial();
    material->EnableKeyword("TINT_ON");
    ShaderPassContext context;
    const ShaderKeyword outside = GetOrCreateShaderKeyword("OUTSIDE");
    context.keywords.Enable(outside);
    // A copy taken with "OUTSIDE" enabled. Comparing against it after SetPass shows both that
    // "TINT_ON" did not leak into the context and that the caller's own keyword survived.
    const ShaderKeywordSet before = context.keywords;

    EXPECT_EQ(material->GetPassCount(), 1);
    material->SetPass(0, context, 0);
    EXPECT_FALSE(device.bound.empty());
    EXPECT_EQ(context.keywords, before);

    // Outside the shader: nothing is bound.
    device.bound.clear();
    // The shader has one sub-shader with one pass, so the valid indices are 0 and 0. The pairs try
    // a pass just past the end, a negative pass and a sub-shader just past the end.
    for (const auto& [pass, sub] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}})
        material->SetPass(pass, context, sub);
    EXPECT_TRUE(device.bound.empty());
}

// Follows one material through keyword changes, a shader assignment and per-renderer copies. The
// steps build on each other: "A_ON" is the keyword left after the first part, and the copies are
// later expected to carry it.
TEST_F(MaterialTest, KeywordsQueueAndRendererCopies)
{
    Quarn::Material* material = NewMaterial();
    material->EnableKeyword("B_ON");
    material->EnableKeyword("A_ON");
    // The string is compared with itself after a repeated enable, so the test shows that a
    // duplicate adds nothing without fixing the order in which the two keywords are listed.
    const std::string twice = material->GetShaderKeywords();
    material->EnableKeyword("A_ON");
    EXPECT_EQ(material->GetShaderKeywords(), twice);
    material->DisableKeyword("B_ON");
    EXPECT_EQ(material->GetShaderKeywords(), "A_ON");

    // A new shader brings its own queue in place of a custom one.
    material->SetCustomRenderQueue(3000);
    // Assigning the shader the material already has still resets the queue: the custom 3000 gives
    // way to the 4000 of the "Overlay" tag.
    material->SetShader(shader);
    EXPECT_EQ(material->GetCustomRenderQueue(), 4000);
    EXPECT_EQ(material->GetRenderQueue(), 4000);

    material->SetName("Tint");
    material->SetFloat(MaterialPropertyName("_Glow"), 3.0f);
    // The material does not belong to renderer 77, so a copy is made and marked with that owner.
    // Asking again for 77 returns the same copy, while asking for 78 makes another one from it.
    Quarn::Material* copy = Quarn::Material::GetInstantiatedMaterial(material, 77);
    ASSERT_NE(copy, material);
    EXPECT_STREQ(copy->GetName(), "Tint (Instance)");
    EXPECT_EQ(copy->GetOwnerRenderer(), 77);
    EXPECT_EQ(copy->GetFloat(MaterialPropertyName("_Glow")), 3.0f);
    EXPECT_EQ(copy->GetShaderKeywords(), "A_ON");
    EXPECT_EQ(Quarn::Material::GetInstantiatedMaterial(copy, 77), copy);
    Quarn::Material* other = Quarn::Material::GetInstantiatedMaterial(copy, 78);
    EXPECT_NE(other, copy);
    EXPECT_EQ(other->GetOwnerRenderer(), 78);
    // The copies own their data: changing one leaves the source alone.
    copy->SetFloat(MaterialPropertyName("_Glow"), 9.0f);
    EXPECT_EQ(material->GetFloat(MaterialPropertyName("_Glow")), 3.0f);
}

// Checks that the stored order follows the names and not their indices, so it does not depend on
// which name was used first in a session. The same bytes are then read into an empty material to
// check that nothing is lost.
TEST_F(MaterialTest, AWrittenMaterialListsItsPropertiesInNameOrderAndReadsBack)
{
    // Interned in reverse, the numbers run against the names.
    const FastPropertyName zeta = MaterialPropertyName("_Zeta");
    const FastPropertyName alpha = MaterialPropertyName("_Alpha");
    // A precondition of the test: if the indices ran the same way as the names, output sorted by
    // index would pass as well.
    ASSERT_LT(zeta.index, alpha.index);
    Quarn::Material* material = NewMaterial();
    material->SetName("M");
    // Written straight into the saved maps, because the shader declares neither name and SetFloat
    // would put the value in the sheet alone, which is not what the stored form is made from.
    material->GetSavedProperties().m_Floats[zeta.index] = 1.0f;
    material->GetSavedProperties().m_Floats[alpha.index] = 2.0f;
    material->GetSavedProperties().m_Colors[zeta.index] = ColorRGBA{1, 1, 1, 1};
    material->GetSavedProperties().m_Colors[alpha.index] = ColorRGBA{0, 0, 0, 1};
    material->EnableKeyword("A_ON");
    material->SetTag(GetOrCreateShaderTag("RenderType"), GetOrCreateShaderTag("Opaque"));
    const std::vector<uint8_t> bytes = Write(*material);
    // Built from a range, so zero bytes inside the data do not end the string and the whole stream
    // can be searched.
    const std::string text(bytes.begin(), bytes.end());
    // The floats, then the colours, each by name, the shader's own properties among them.
    std::vector<size_t> at;
    size_t from = 0;
    // "_Alpha" and "_Zeta" appear twice because both maps hold them; "_Glow" and "_Color" come
    // from the shader's defaults.
    for (const char* name : {"_Alpha", "_Glow", "_Zeta", "_Alpha", "_Color", "_Zeta"})
    {
        // Each search starts one byte past the previous hit, so a name stored too early is not
        // found and the assertion below stops the test there.
        from = text.find(name, from);
        ASSERT_NE(from, std::string::npos) << name;
        at.push_back(from++);
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));

    auto* copy = static_cast<Quarn::Material*>(
        Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(Read(bytes, *copy));
    EXPECT_STREQ(copy->GetName(), "M");
    EXPECT_EQ(copy->GetShaderKeywords(), "A_ON");
    EXPECT_EQ(copy->GetLightmapFlags(), 5u);
    EXPECT_EQ(copy->GetTag(GetOrCreateShaderTag("RenderType")), GetOrCreateShaderTag("Opaque"));
    EXPECT_EQ(copy->GetSavedProperties().m_Floats, material->GetSavedProperties().m_Floats);
    EXPECT_EQ(copy->GetSavedProperties().m_Colors.size(), material->GetSavedProperties().m_Colors.size());
    // The single entry is "_MainTex", the only texture the shader declares; the test itself adds
    // none.
    EXPECT_EQ(copy->GetSavedProperties().m_TexEnvs.size(), 1u);
}

// Feeds damaged data to the reader in two ways: each possible shortening, which must be reported
// as a failure, and each aligned word replaced by a huge number, which must not make the material
// grow beyond what the bytes could hold. The tag is set first so that the stored tags are covered
// too.
TEST_F(MaterialTest, AStoredMaterialCutShortOrWithCountsPastItsBytesIsRefused)
{
    Quarn::Material* material = NewMaterial();
    material->SetTag(GetOrCreateShaderTag("RenderType"), GetOrCreateShaderTag("Opaque"));
    const std::vector<uint8_t> bytes = Write(*material);
    // Runs from no bytes at all up to one byte short of the full length; the complete data is left
    // out because it is valid.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        auto* copy = static_cast<Quarn::Material*>(
            Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_FALSE(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)), *copy)) << cut;
        Object::DeleteObject(copy);
    }
    // Every 32-bit word raised to a huge count or length: the read fails or stays within the bytes.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
    {
        // The four bytes F0 FF FF 7F, read as a little-endian number, are 0x7FFFFFF0 or
        // 2147483632: close to the largest signed 32-bit value but still positive, so a check for
        // negative counts alone would not stop it.
        std::vector<uint8_t> hostile = bytes;
        hostile[at] = 0xF0;
        hostile[at + 1] = 0xFF;
        hostile[at + 2] = 0xFF;
        hostile[at + 3] = 0x7F;
        auto* copy = static_cast<Quarn::Material*>(
            Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The result is ignored on purpose. The altered word may be a plain value such as a float
        // or part of a name, and then the read can rightly succeed.
        Read(hostile, *copy);
        // Each stored entry takes at least one byte, so more entries than bytes would mean that a
        // false count had been believed.
        EXPECT_LE(copy->GetSavedProperties().m_Floats.size() + copy->GetSavedProperties().m_Colors.size() +
                      copy->GetSavedProperties().m_TexEnvs.size(),
                  bytes.size());
        Object::DeleteObject(copy);
    }
}

// The lookup has three steps, and each case ends at a different one. "_MainTex" is in the sheet,
// "_Glow" has just a saved texture entry, and "_Color" has neither, so it gets scale (1, 1) and
// offset (0, 0).
TEST_F(MaterialTest, TextureScaleAndOffsetComeFromTheSheetThenTheSavedEntryThenTheIdentity)
{
    Quarn::Material* material = NewMaterial();
    material->SetTextureScaleAndOffset(MaterialPropertyName("_MainTex"), Vector2f{2, 3}, Vector2f{4, 5});
    // Component 3 is the second offset, so the stored vector goes from (2, 3, 4, 5) to (2, 3, 4,
    // 6).
    material->SetTextureScaleAndOffsetComponent(MaterialPropertyName("_MainTex"), 3, 6.0f);
    // Saved only: a texture entry under a name the shader declares as a float.
    material->GetSavedProperties().m_TexEnvs[MaterialPropertyName("_Glow").index] = QuarnTexEnv{{}, {7, 8}, {9, 10}};
    struct Case
    {
        const char* name;
        Vector4f expected;
    };
    const Case cases[] = {{"_MainTex", {2, 3, 4, 6}}, {"_Glow", {7, 8, 9, 10}}, {"_Color", {1, 1, 0, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vector4f got = material->GetTextureScaleAndOffset(MaterialPropertyName(c.name));
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.z, c.expected.z);
        EXPECT_EQ(got.w, c.expected.w);
    }
    // The saved entry of the declared texture follows the changes and survives a rebuild.
    material->BuildProperties();
    // The rebuild takes the sheet's vector from the saved entry, so w = 6 shows that the
    // single-component change was saved as well. No texture was ever assigned, so GetTexture still
    // gives null although the shader names "white" as its default.
    EXPECT_EQ(material->GetTextureScaleAndOffset(MaterialPropertyName("_MainTex")).w, 6.0f);
    EXPECT_EQ(material->GetTexture(MaterialPropertyName("_MainTex")), nullptr);
}
