/*
 * Exercises the property sheet, which stores named floats, vectors and textures, along with its
 * hash, its flat form and the lookups that search a material sheet before a context sheet. The
 * fixture swaps engine services for small hooks with predictable answers, so the expected numbers
 * can be worked out by hand. Log messages go to a file-wide list that the fixture empties before
 * each test, and a second global selects the colour space.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Shaders/Core/Properties/PropertyResolution.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertyHooks.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
std::vector<std::string> g_ShaderPropertySheetLogged;
// Read by the colour space hook: 1 makes gamma values convert to linear, 0 stores them unchanged.
int32_t g_ColorSpace = 0;

void ShaderPropertySheetRecordLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    g_ShaderPropertySheetLogged.push_back(message);
}

FastPropertyName Name(const char* text)
{
    // Runs on each call, so tests can use names in any order without setting up the registry
    // themselves.
    InitPropertyNameRegistry();
    FastPropertyName name;
    name.Init(text);
    return name;
}

/// Installs a colour space, built-in textures (bump = ID 77 2D) and default texture IDs (100 + dimension).
class SheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_ShaderPropertySheetLogged.clear();
        // A previous test may have left the linear setting behind.
        g_ColorSpace = 0;
        ShaderPropertyHooks hooks{};
        // The global is read at the time of the call, so a test can switch the colour space
        // between two sets.
        hooks.activeColorSpace = [] { return g_ColorSpace; };
        hooks.builtinTexture = [](int index) {
            return index == 7 ? BuiltinTextureRef{77, kTexDimCode2D} : BuiltinTextureRef{};
        };
        // The index travels in x, which lets a test tell from the value alone which built-in was
        // fetched.
        hooks.builtinVector = [](int index) { return Vector4f{float(index), 0, 0, 1}; };
        hooks.defaultTextureID = [](int dimension) { return 100 + dimension; };
        SetShaderPropertyHooks(&hooks);
        SetLogPreprocessHook(&ShaderPropertySheetRecordLog);
    }
    void TearDown() override
    {
        // Both hooks are global, so they are removed here to keep them from acting on tests
        // outside this fixture.
        SetLogPreprocessHook(nullptr);
        SetShaderPropertyHooks(nullptr);
    }
};

// A 64 by 32 texture whose two IDs differ, as do its device and data sizes, so a test can tell
// from the stored numbers which getter was read.
class FakeTexture : public ShaderTextureSource
{
public:
    int32_t GetStoredTextureID() const override { return 5; }
    int32_t GetTextureID() const override { return 6; }
    int32_t GetDimension() const override { return kTexDimCode2D; }
    float GetTexelSizeX() const override { return 1.0f / 64; }
    float GetTexelSizeY() const override { return 1.0f / 32; }
    int32_t GetDeviceWidth() const override { return 64; }
    int32_t GetDeviceHeight() const override { return 32; }
    int32_t GetDataWidth() const override { return 60; }
    int32_t GetDataHeight() const override { return 30; }
    int32_t GetHDREncoding() const override { return 0; }
    int32_t GetColorSpaceParameter() const override { return 0; }
};

// Lists the names in the sheet's own order, which is by type and not by creation.
std::vector<std::string> Names(const ShaderPropertySheet& sheet)
{
    std::vector<std::string> names;
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
        names.emplace_back(sheet.GetName(i).GetName());
    return names;
}
} // namespace

TEST_F(SheetTest, PropertiesGroupByTypeWhileValueOffsetsKeepCreationOrder)
{
    ShaderPropertySheet sheet;
    sheet.SetFloat(Name("A"), 1.0f, false);
    sheet.SetVector(Name("V"), Vector4f{1, 2, 3, 4}, false);
    sheet.SetFloat(Name("B"), 2.0f, false);
    EXPECT_EQ(Names(sheet), (std::vector<std::string>{"A", "B", "V"}));
    // Offsets are bytes into the value storage in order of creation: A takes 0 to 3, V takes 4 to
    // 19 and B starts at 20, although B is listed before V.
    EXPECT_EQ(sheet.GetOffset(0), 0);
    EXPECT_EQ(sheet.GetOffset(1), 20);
    EXPECT_EQ(sheet.GetOffset(2), 4);
    // Entry t is both the start of type t and the end of type t - 1: floats occupy [0, 2), vectors
    // [2, 3), and the remaining types are empty ranges at 3.
    const int bounds[] = {0, 2, 3, 3, 3, 3};
    for (int t = 0; t <= kShaderPropTypeCount; ++t)
        EXPECT_EQ(t == 0 ? sheet.Begin(0) : sheet.End(t - 1), bounds[t]);
    EXPECT_EQ(sheet.GetFloatAt(sheet.FindFloat(Name("B"))), 2.0f);
    EXPECT_EQ(sheet.GetVectorAt(sheet.FindVector(Name("V"))), (Vector4f{1, 2, 3, 4}));
    EXPECT_EQ(sheet.FindVector(Name("A")), -1);
    EXPECT_TRUE(sheet.HasProperty(Name("V")));
}

TEST_F(SheetTest, GammaValuesConvertOnlyInLinearSpaceAndNeverTheAlpha)
{
    const struct
    {
        float in;
        int colorSpace;
        // The expected values cover the parts of the curve: -0.1 lies on the straight part and is
        // divided by 12.92, 0.5 follows the sRGB curve, 1 maps to itself and 2 uses a plain power
        // of 2.2. The last case stays 0.5 because the colour space is 0.
        float stored;
    } cases[] = {
        {0.5f, 1, 0.21404114f}, {1.0f, 1, 1.0f}, {2.0f, 1, std::pow(2.0f, 2.2f)},
        {-0.1f, 1, -0.1f / 12.92f}, {0.5f, 0, 0.5f},
    };
    for (const auto& c : cases)
    {
        g_ColorSpace = c.colorSpace;
        ShaderPropertySheet sheet;
        sheet.SetFloat(Name("_Gamma"), c.in, true);
        EXPECT_NEAR(sheet.GetFloatAt(sheet.FindFloat(Name("_Gamma"))), c.stored, 1e-6f) << c.in;
        // The way back to gamma space is checked for positive inputs; for -0.1 the stored value
        // alone is compared.
        if (c.in > 0.0f)
        {
            EXPECT_NEAR(sheet.GetFloatGammaSpace(0), c.in, 1e-5f) << c.in;
        }
    }
    g_ColorSpace = 1;
    ShaderPropertySheet sheet;
    sheet.SetVector(Name("_Color"), Vector4f{0.5f, 0.5f, 0.5f, 0.5f}, true);
    const Vector4f stored = sheet.GetVectorAt(sheet.FindVector(Name("_Color")));
    EXPECT_NEAR(stored.x, 0.21404114f, 1e-6f);
    EXPECT_NEAR(stored.z, 0.21404114f, 1e-6f);
    // The fourth component is compared exactly, since it must not go through the conversion at
    // all.
    EXPECT_EQ(stored.w, 0.5f);
    // The flag stays once set: a later plain set still converts; components follow the flag.
    sheet.SetVector(Name("_Color"), Vector4f{0.5f, 0, 0, 1}, false);
    EXPECT_NEAR(sheet.GetVectorAt(sheet.FindVector(Name("_Color"))).x, 0.21404114f, 1e-6f);
    sheet.SetVectorComponent(Name("_Color"), 1, Vector4f{}, false, 0.5f);
    EXPECT_NEAR(sheet.GetVectorAt(sheet.FindVector(Name("_Color"))).y, 0.21404114f, 1e-6f);
}

TEST_F(SheetTest, ComponentsOutsideTheVectorAreRefused)
{
    ShaderPropertySheet sheet;
    sheet.SetVector(Name("_V"), Vector4f{1, 2, 3, 4}, false);
    sheet.SetTextureScaleOffset(Name("_Tex"), Vector2f{2, 2}, Vector2f{0, 0});
    // Remembered to show that a refused component neither adds a property nor grows the storage.
    const size_t bytes = sheet.GetValueSize();
    for (int component : {-1, 4, 1000})
    {
        sheet.SetVectorComponent(Name("_V"), component, Vector4f{}, false, 9.0f);
        sheet.SetTextureScaleOffsetComponent(Name("_Tex"), component, 9.0f);
    }
    // Three bad components through two setters give six messages, one for each refused call.
    EXPECT_EQ(g_ShaderPropertySheetLogged.size(), 6u);
    EXPECT_EQ(sheet.GetValueSize(), bytes);
    EXPECT_EQ(sheet.GetVectorAt(sheet.FindVector(Name("_V"))), (Vector4f{1, 2, 3, 4}));
    // The vector holds the scale in x and y and the offset in z and w, so component 3 is the
    // vertical offset. It lives under the texture's name with "_ST" added.
    sheet.SetTextureScaleOffsetComponent(Name("_Tex"), 3, 0.25f);
    EXPECT_EQ(sheet.GetVectorAt(sheet.FindVector(Name("_Tex_ST"))), (Vector4f{2, 2, 0, 0.25f}));
}

TEST_F(SheetTest, TexturePropertiesCreateTheirCompanions)
{
    ShaderPropertySheet sheet;
    sheet.AddTextureProperty(Name("_MainTex"), nullptr);
    // The companions are vectors and vectors sort before textures, so the texture itself comes
    // last.
    EXPECT_EQ(Names(sheet), (std::vector<std::string>{"_MainTex_ST", "_MainTex_TexelSize", "_MainTex_HDR", "_MainTex"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sheet.GetFlags(i), kShaderPropFlagCompanion);
    // The default scale of 1 and offset of 0 leave texture coordinates unchanged.
    EXPECT_EQ(sheet.GetVectorAt(sheet.FindVector(Name("_MainTex_ST"))), (Vector4f{1, 1, 0, 0}));

    // An ID-only texture has no companions until a texture is set, and then not "_ST".
    ShaderPropertySheet bare;
    bare.SetTextureID(Name("_Bare"), 9, kTexDimCode2D);
    EXPECT_EQ(Names(bare), (std::vector<std::string>{"_Bare"}));
    FakeTexture texture;
    bare.SetTexture(Name("_Bare"), &texture);
    EXPECT_EQ(Names(bare), (std::vector<std::string>{"_Bare_TexelSize", "_Bare_HDR", "_Bare"}));
    const TexturePropertyValue* record = bare.GetTextureAt(bare.FindTextureProperty(Name("_Bare")));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->textureID, 5); // the stored ID
    // An offset of -1 marks a companion that does not exist, so it must be tested before being
    // used to read a vector.
    EXPECT_EQ(record->scaleOffsetOffset, -1);
    // The layout is one over width, one over height, width, height; here the sizes are the
    // device's 64 and 32.
    EXPECT_EQ(bare.GetVectorAt(record->texelSizeOffset), (Vector4f{1.0f / 64, 1.0f / 32, 64, 32}));

    // Raw sets read the reported ID and the data size.
    bare.SetTextureRaw(Name("_Bare"), &texture, Vector2f{1.0000005f, 0.9999995f}, Vector2f{0.0000001f, 0});
    // The new companion enlarged the value storage, so the record is looked up again instead of
    // trusting the earlier pointer.
    record = bare.GetTextureAt(bare.FindTextureProperty(Name("_Bare")));
    EXPECT_EQ(record->textureID, 6);
    EXPECT_EQ(bare.GetVectorAt(record->texelSizeOffset), (Vector4f{1.0f / 64, 1.0f / 32, 60, 30}));
    EXPECT_EQ(bare.GetVectorAt(record->scaleOffsetOffset), (Vector4f{1, 1, 0, 0}));
    // The plain setter does no snapping and keeps 1.0000005 exactly. It reuses the existing
    // companion, so the record stays usable.
    bare.SetTextureScaleOffset(Name("_Bare"), Vector2f{1.0000005f, 2}, Vector2f{0, 0});
    EXPECT_EQ(bare.GetVectorAt(record->scaleOffsetOffset).x, 1.0000005f);
}

TEST_F(SheetTest, AssigningAWrongDimensionIsLoggedAndKept)
{
    ShaderPropertySheet sheet;
    TexturePropertyDescription cube{kTexDimCodeCube, nullptr};
    sheet.AddTextureProperty(Name("_Cube"), &cube);
    FakeTexture texture;
    sheet.SetTexture(Name("_Cube"), &texture);
    // A mismatch is reported but does not stop the assignment: the texture's stored ID 5 ends up
    // in the cube property.
    ASSERT_EQ(g_ShaderPropertySheetLogged.size(), 1u);
    EXPECT_EQ(g_ShaderPropertySheetLogged[0], "Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match");
    EXPECT_EQ(sheet.GetTextureAt(sheet.FindTextureProperty(Name("_Cube")))->textureID, 5);
}

TEST_F(SheetTest, HashAndFlatFormRoundTrip)
{
    ShaderPropertySheet empty;
    // Zero is the hash of an empty sheet, which is why the filled sheet below must give something
    // else.
    EXPECT_EQ(empty.ComputeHash(), 0);

    ShaderPropertySheet sheet;
    sheet.SetFloat(Name("_F"), 0.25f, false);
    sheet.SetVector(Name("_V"), Vector4f{1, 2, 3, 4}, false);
    sheet.SetVector(Name("_W"), Vector4f{5, 6, 7, 8}, false);
    // One float of 4 bytes and two vectors of 16 make 36.
    ASSERT_EQ(sheet.GetValueSize(), 36u);
    const int32_t hash = sheet.ComputeHash();
    EXPECT_NE(hash, 0);
    // For three properties, 13 words come before the values: six range bounds, three words, three
    // offsets and one word holding a byte for each property. That is 52 bytes, plus 36 of values
    // and 4 more.
    ASSERT_EQ(sheet.GetFlatSize(), 92u);

    std::vector<uint32_t> flat(sheet.GetFlatSize() / 4);
    sheet.WriteFlat(flat.data());
    ShaderPropertySheet read;
    ASSERT_TRUE(read.ReadFlat(flat.data(), sheet.GetFlatSize()));
    EXPECT_EQ(Names(read), Names(sheet));
    // The hash is available straight after reading, before anything on this sheet has asked for it
    // to be computed; the later ComputeHash must agree with it.
    EXPECT_EQ(read.GetHash(), hash);
    EXPECT_EQ(read.GetVectorAt(read.FindVector(Name("_W"))), (Vector4f{5, 6, 7, 8}));
    EXPECT_EQ(read.ComputeHash(), hash);

    ShaderPropertySheet copy(kMemShader, sheet);
    EXPECT_EQ(copy.ComputeHash(), hash);
    // Changing the copy must also renew its hash, so a value kept from the source sheet would fail
    // here.
    copy.SetFloat(Name("_F"), 0.5f, false);
    EXPECT_NE(copy.ComputeHash(), hash);
}

TEST_F(SheetTest, ReadFlatRefusesBuffersThatDoNotHoldASheet)
{
    ShaderPropertySheet sheet;
    sheet.SetFloat(Name("_F"), 0.25f, false);
    sheet.AddTextureProperty(Name("_T"), nullptr);
    const size_t size = sheet.GetFlatSize();
    // One spare word, so that the misaligned read at the end, which starts one byte in, still
    // stays inside the buffer.
    std::vector<uint32_t> good(size / 4 + 1);
    sheet.WriteFlat(good.data());
    // The float, the texture and its three companions make n = 5, so the offsets start at word 11
    // and the values at word 6 + 10 + 2 = 18.
    const size_t n = size_t(sheet.GetPropertyCount());
    const size_t offsetsWord = 6 + n;
    const size_t valuesWord = 6 + 2 * n + (n + 3) / 4;
    // A byte offset into the values, hence the division by 4 where a case turns it into a word
    // index.
    const size_t textureOffset = size_t(sheet.FindTextureProperty(Name("_T")));

    const struct
    {
        const char* what;
        // Each case overwrites one word of a good buffer or shortens the size. Words 0 to 5 are
        // the range bounds, which must start at 0 and never fall; the last of them is the property
        // count.
        size_t word;
        uint32_t value;
        size_t size;
    } cases[] = {
        {"truncated", 0, 0, size - 4},
        {"tiny", 0, 0, 8},
        {"range start", 0, 1, size},
        {"ranges out of order", 2, 0, size},
        {"huge count", 5, 0x7FFFFFFF, size},
        {"offset past values", offsetsWord, 0xFFFF, size},
        {"negative offset", offsetsWord, 0xFFFFFFFF, size},
        {"companion past values", valuesWord + textureOffset / 4 + 4, 4000, size},
    };
    for (const auto& c : cases)
    {
        std::vector<uint32_t> bad = good;
        // Word 0 with value 0 stands for no change, as used by the cases that differ in size
        // alone.
        if (c.word != 0 || c.value != 0)
            bad[c.word] = c.value;
        g_ShaderPropertySheetLogged.clear();
        ShaderPropertySheet read;
        EXPECT_FALSE(read.ReadFlat(bad.data(), c.size)) << c.what;
        // A refused buffer must leave the sheet empty, not partly filled, and give a single
        // message.
        EXPECT_EQ(read.GetPropertyCount(), 0) << c.what;
        EXPECT_EQ(g_ShaderPropertySheetLogged.size(), 1u) << c.what;
    }
    ShaderPropertySheet read;
    EXPECT_FALSE(read.ReadFlat(reinterpret_cast<const uint8_t*>(good.data()) + 1, size)); // misaligned
    // The untouched buffer is accepted, so the refusals above are due to the changes made to it.
    EXPECT_TRUE(read.ReadFlat(good.data(), size));
}

TEST_F(SheetTest, ReadFlatBorrowsTheCallersBufferInsteadOfCopyingIt)
{
    // The render thread hands a sheet the command stream's own bytes: the values read are those bytes.
    ShaderPropertySheet sheet;
    sheet.SetFloat(Name("_F"), 0.25f, false);
    sheet.SetVector(Name("_W"), Vector4f{5, 6, 7, 8}, false);
    std::vector<uint32_t> flat(sheet.GetFlatSize() / 4);
    sheet.WriteFlat(flat.data());
    // This sheet keeps pointing into flat, so the vector must stay alive and must not reallocate
    // while the sheet is read.
    ShaderPropertySheet read;
    ASSERT_TRUE(read.ReadFlat(flat.data(), sheet.GetFlatSize()));

    const size_t n = size_t(read.GetPropertyCount());
    const size_t valuesWord = 6 + 2 * n + (n + 3) / 4;
    const int32_t offset = read.FindVector(Name("_W"));
    ASSERT_GE(offset, 0);
    EXPECT_EQ(read.GetVectorAt(offset), (Vector4f{5, 6, 7, 8}));
    const float changed = 42.0f;
    // With two properties the values start at word 11 and _W lies 4 bytes in, so this overwrites
    // word 12, the x of _W, behind the sheet's back.
    std::memcpy(&flat[valuesWord + size_t(offset) / 4], &changed, sizeof(changed));
    EXPECT_EQ(read.GetVectorAt(offset), (Vector4f{42, 6, 7, 8}));
}

TEST_F(SheetTest, ResolutionPrefersBuiltinsThenMaterialThenContext)
{
    ShaderPropertySheet material;
    ShaderPropertySheet context;
    material.SetFloat(Name("_Both"), 1.0f, false);
    context.SetFloat(Name("_Both"), 2.0f, false);
    context.SetFloat(Name("_ContextOnly"), 3.0f, false);

    const struct
    {
        FastPropertyName name;
        float value;
        // Tells a name that was looked up without success from one that was never set; both give
        // the value 0.
        int32_t source;
    } cases[] = {
        {Name("_Both"), 1.0f, kPropertyFromMaterial},
        {Name("_ContextOnly"), 3.0f, kPropertyFromContext},
        {Name("_Missing"), 0.0f, kPropertyNotFound},
        {FastPropertyName{}, 0.0f, kPropertyUnset},
        {Name("_Time"), 70.0f, kPropertyFromBuiltin},
        {FastPropertyName{kPropertyNameBuiltinVector | 118}, 0.0f, kPropertyNotFound}, // past the table
        {FastPropertyName{kPropertyNameBuiltinVector | 0x3FFFFFFF}, 0.0f, kPropertyNotFound},
    };
    for (const auto& c : cases)
    {
        PropertySource where;
        // A float request on a built-in vector returns its x, and the hook puts the index there:
        // _Time has index 70, hence 70.
        EXPECT_EQ(ResolveFloatProperty(&material, &context, c.name, &where), c.value) << c.name.GetName();
        EXPECT_EQ(where.source, c.source) << c.name.GetName();
    }
    PropertySource where;
    // The context may be null. A built-in matrix name with index 17 is reported as not found, like
    // the vector indices above.
    ResolveMatrixProperty(&material, nullptr, FastPropertyName{int32_t(kPropertyNameBuiltinMatrix | 17u)}, &where);
    EXPECT_EQ(where.source, kPropertyNotFound);
}

TEST_F(SheetTest, TextureResolutionFallsBackToTheBuiltinDefaultThenTheEngineDefault)
{
    ShaderPropertySheet material;
    TexturePropertyDescription withDefault{kTexDimCodeAny, "bump"};
    material.AddTextureProperty(Name("_BumpMap"), &withDefault);
    PropertySource where;
    // The property exists but has no texture assigned, so its default name "bump" decides: it maps
    // to built-in 7, for which the hook returns texture 77.
    TexturePropertyValue value = ResolveTextureProperty(&material, nullptr, Name("_BumpMap"), kTexDimCodeAny, &where);
    EXPECT_EQ(where.source, kPropertyFromBuiltin);
    EXPECT_EQ(where.index, 7);
    EXPECT_EQ(value.textureID, 77);

    // The built-in is 2D: a cube request falls through to the engine's cube default.
    value = ResolveTextureProperty(&material, nullptr, Name("_BumpMap"), kTexDimCodeCube, &where);
    EXPECT_EQ(where.source, kPropertyNotFound);
    // The cube dimension has code 4 and the hook adds it to 100.
    EXPECT_EQ(value.textureID, 104);
    // A record with texture ID 0 has nothing to bind, so its dimension 3 selects the default 100 +
    // 3.
    EXPECT_EQ(GetTextureIDToBind(TexturePropertyValue{0, 3, 5, -1, -1, -1, -1}), 103);

    // Once an ID is assigned, the material's own texture wins over the default name.
    material.SetTextureID(Name("_BumpMap"), 12, kTexDimCode2D);
    value = ResolveTextureProperty(&material, nullptr, Name("_BumpMap"), kTexDimCode2D, &where);
    EXPECT_EQ(where.source, kPropertyFromMaterial);
    EXPECT_EQ(value.textureID, 12);
}

TEST_F(SheetTest, TheGlobalPassContextLivesWithTheRuntimeStatics)
{
    EXPECT_EQ(GetGlobalPassContext(), nullptr);
    CreateRuntimeStatics();
    ShaderPassContext* global = GetGlobalPassContext();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->word, 0u);
    EXPECT_TRUE(global->keywords.IsEmpty());
    EXPECT_EQ(global->properties.GetPropertyCount(), 0);

    ShaderPassContext local;
    local.word = 3;
    local.keywords.Enable(7);
    local.properties.SetFloat(Name("_GlobalF"), 2.0f, false);
    // The copy takes over all three parts: the word, the keyword set and the property sheet.
    global->CopyFrom(local);
    EXPECT_EQ(global->word, 3u);
    EXPECT_TRUE(global->keywords.IsEnabled(7));
    EXPECT_EQ(global->properties.GetFloatAt(global->properties.FindFloat(Name("_GlobalF"))), 2.0f);
    // This frees the context, so the pointer held in global must not be used afterwards.
    DestroyRuntimeStatics();
    EXPECT_EQ(GetGlobalPassContext(), nullptr);
}
