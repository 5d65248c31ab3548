/*
 * Checks GPU program creation, the cutting of shader source into stages, and the byte stream that
 * carries parameter values to a device. In the stream tests, parameters are declared on
 * GpuProgramParameters, values are put in a ShaderPropertySheet, and WriteValues joins the two
 * into a buffer that is read back as 32-bit words. Names must be registered with
 * InitPropertyNameRegistry before they are used. Expected errors are caught by a log hook that
 * fills g_Logged. Hooks and factories are process-wide and are set back to null after use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/ShaderPropertyHooksGfx.h"
#include "Runtime/Gfx/Core/Programs/ExtractDefineBlock.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"
#include "Runtime/Shaders/Core/Properties/PropertyResolution.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertyHooks.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
// Shared by the tests that expect log output; each clears it before installing the hook, so the
// counts do not depend on test order.
std::vector<std::string> g_Logged;

// Matches the log hook's signature; only the message text is kept.
void RecordLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    g_Logged.push_back(message);
}

// Remembers the type it was created for, so that GetKind shows which request reached the factory.
class StubProgram : public GpuProgram
{
public:
    explicit StubProgram(int kind) { m_Kind = kind; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// The caller owns the returned program, which is why the test deletes it.
GpuProgram* MakeStub(int kind, const std::string&, CreateGpuProgramOutput&)
{
    return new StubProgram(kind);
}
} // namespace

TEST(GpuProgram, TypesAreCreatedOnlyWhereTheDeviceRunsThem)
{
    SetGlslGpuProgramFactory(&MakeStub);
    GraphicsCapsGLES es2;
    es2.glesLevel = 1;
    GraphicsCapsGLES es3;
    es3.glesLevel = 2;
    // Type 4 is created on the second set of caps but not the first, and type 5 the other way
    // round. The types 0, 25 and -1 are not recognised and give null with one warning. A
    // recognised type that the renderer cannot run gives null without a message.
    const struct
    {
        GfxDeviceRenderer renderer;
        const GraphicsCapsGLES* caps;
        int type;
        int kind; ///< -1: null
        bool warns;
    } cases[] = {
        {kGfxRendererOpenGLES20, &es2, 4, -1, false}, {kGfxRendererOpenGLES20, &es2, 5, 5, false},
        {kGfxRendererOpenGLES20, &es2, 23, -1, false}, {kGfxRendererOpenGLES20, &es2, 0, -1, true},
        {kGfxRendererOpenGLES20, &es2, 25, -1, true},  {kGfxRendererOpenGLES20, &es2, -1, -1, true},
        {kGfxRendererOpenGLES20, &es2, 1, -1, false},  {kGfxRendererOpenGLES20, &es2, 12, -1, false},
        {kGfxRendererOpenGLES3x, &es3, 4, 4, false},   {kGfxRendererOpenGLES3x, &es3, 3, -1, false},
        {kGfxRendererMetal, &es3, 5, -1, false},
    };
    for (const auto& c : cases)
    {
        g_Logged.clear();
        // The hook is installed only around the creation call, so other messages cannot change the
        // count.
        SetLogPreprocessHook(&RecordLog);
        CreateGpuProgramOutput out;
        GpuProgram* program = CreateGpuProgramFor(c.renderer, *c.caps, c.type, "src", out);
        SetLogPreprocessHook(nullptr);
        EXPECT_EQ(program == nullptr ? -1 : program->GetKind(), c.kind) << "type " << c.type;
        // This has to be an ASSERT, because g_Logged[0] is read below when a warning is expected.
        ASSERT_EQ(g_Logged.size(), c.warns ? 1u : 0u) << "type " << c.type;
        if (c.warns)
        {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test and any text after the message is ignored.
            EXPECT_EQ(g_Logged[0].rfind("GpuProgram creation error: shader program type is unrecognised.", 0), 0u);
        }
        // Deleting null has no effect, so the cases without a program need no check.
        delete program;
    }
    EXPECT_TRUE(IsGpuProgramTypeUnsupportedFor(kGfxRendererOpenGLES20, es2, 4));
    EXPECT_FALSE(IsGpuProgramTypeUnsupportedFor(kGfxRendererOpenGLES20, es2, 5));
    EXPECT_TRUE(IsGpuProgramTypeUnsupportedFor(kGfxRendererOpenGLES20, es2, 23));
    // The query is not simply the opposite of "can be created": with no renderer, or with the
    // unrecognised type 30, it answers false although no program would result.
    EXPECT_FALSE(IsGpuProgramTypeUnsupportedFor(kGfxRendererNone, es2, 4));
    EXPECT_FALSE(IsGpuProgramTypeUnsupportedFor(kGfxRendererOpenGLES20, es2, 30));
    SetGlslGpuProgramFactory(nullptr);
}

// A block runs from just after the name to just before its matching #endif, and several blocks are
// joined. The inner #if FOO raises the nesting depth, so its #endif does not end the outer block.
// The name must match as a whole word, so VERTEXCOLOR stays in the remainder. A block without an
// end is not cut, and the source comes back whole as the remainder.
TEST(GpuProgram, DefineBlocksAreCutWithTheirNestedBlocks)
{
    const struct
    {
        const char* source;
        const char* block;
        const char* remainder;
    } cases[] = {
        {"#ifdef VERTEXCOLOR\nx\n#endif\n", "", "#ifdef VERTEXCOLOR\nx\n#endif\n"},
        {"a\n#ifdef VERTEX\nv1\n#if FOO\nf\n#endif\nv2\n#endif\nb\n", "\nv1\n#if FOO\nf\n#endif\nv2\n", "a\n\nb\n"},
        {"#ifdef VERTEX\n1\n#endif\nmid\n#ifdef VERTEX\t2\n#endif", "\n1\n\t2\n", "\nmid\n"},
        {"#ifdef VERTEXCOLOR\nc\n#endif\n#ifdef VERTEX\nv\n#endif\n", "\nv\n", "#ifdef VERTEXCOLOR\nc\n#endif\n\n"},
        {"no blocks", "", "no blocks"},
        {"#ifdef VERTEX\nunterminated", "", "#ifdef VERTEX\nunterminated"},
        {"#ifdef VERTEX", "", "#ifdef VERTEX"},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        std::string remainder;
        EXPECT_EQ(ExtractDefineBlock("VERTEX", c.source, &remainder), c.block) << c.source;
        EXPECT_EQ(remainder, c.remainder) << c.source;
    }
    // A caller that needs only the block may pass null for the remainder.
    EXPECT_EQ(ExtractDefineBlock("VERTEX", "#ifdef VERTEX\nv\n#endif", nullptr), "\nv\n");
}

TEST(GpuProgram, DefineBlockRemainderIsOverwrittenWhenNothingMatchedAndAppendedToOtherwise)
{
    // The stage splitter clears the remainder before each cut; a caller that does not gets this rule.
    const struct
    {
        const char* source;
        const char* remainder;
    } cases[] = {
        {"no blocks", "no blocks"},
        {"#ifdef VERTEX\nunterminated", "#ifdef VERTEX\nunterminated"},
        {"a\n#ifdef VERTEX\nv\n#endif\nb", "earlier|a\n\nb"},
        {"#ifdef VERTEX\nv\n#endif", "earlier|"},
    };
    for (const auto& c : cases)
    {
        // The text is set anew for each case. When a block was cut, "earlier|" stays in front, and
        // if the block was the whole source nothing is added to it; when none was cut it is
        // replaced.
        std::string remainder = "earlier|";
        ExtractDefineBlock("VERTEX", c.source, &remainder);
        EXPECT_EQ(remainder, c.remainder) << c.source;
    }
}

// A name counts as an array if it has an index after at least one character, as in "a[0]", or if
// its size is above 1, as for "abc" with 2. A bare "[0]" has no name in front and is refused. The
// flag reports only the bracket form and is written on failure too, as the change from true to
// false shows.
TEST(GpuProgram, ArrayParameterNames)
{
    bool indexed = false;
    EXPECT_TRUE(IsArrayParameterName("a[0]", 4, 1, &indexed));
    EXPECT_TRUE(indexed);
    EXPECT_FALSE(IsArrayParameterName("abc", 3, 1, &indexed));
    EXPECT_FALSE(indexed);
    EXPECT_FALSE(IsArrayParameterName("[0]", 3, 1, &indexed));
    EXPECT_TRUE(IsArrayParameterName("abc", 3, 2, &indexed));
    EXPECT_FALSE(indexed);
}

TEST(GpuProgramParameters, AFloatAMatrixAndATextureWriteTheValuesBuffer)
{
    InitPropertyNameRegistry();
    GpuProgramParameters params;
    GpuProgramParameters::NameList names;
    params.AddVectorParam(3, 0, 1, "_Zeta", -1, &names);
    params.AddMatrixParam(7, 0, "_Alpha", 4, 4, -1, &names);
    params.AddTextureParam(2, 5, "_MainTex", 2, &names);
    params.AddMatrixParam(9, 0, "glstate_matrix_mvp", 4, 4, -1, &names); // a per-draw slot, not a value
    params.AddVectorParam(1, 0, 4, "_Time", -1, &names);                // a built-in: not collected
    // The list collects _Zeta, _Alpha and _MainTex only. The count of three values below is a
    // different set: _Zeta, _Alpha and _Time, since textures and per-draw slots are kept apart.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(params.GetBuiltinMatrix(0).index, 9);
    EXPECT_EQ(params.GetValues().size(), 3u);

    ShaderPropertySheet sheet;
    FastPropertyName zeta;
    zeta.Init("_Zeta");
    FastPropertyName alpha;
    alpha.Init("_Alpha");
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    sheet.SetFloat(zeta, 0.75f, false);
    Matrix4x4f matrix;
    matrix.m_Data[12] = 5.0f;
    sheet.SetMatrix(alpha, matrix);
    sheet.SetTextureID(mainTex, 42, 2);

    dynamic_array<uint8_t> buffer;
    params.WriteValues(sheet, buffer);
    // 28 words of 4 bytes: 1 + 4 for _Zeta, 1 + 16 for _Alpha, the end mark, the texture count,
    // three words for the texture and a last end mark.
    ASSERT_EQ(buffer.size(), 112u);
    std::vector<int32_t> words(buffer.size() / 4);
    std::memcpy(words.data(), buffer.data(), buffer.size());
    // Parameters are numbered in name order within their block: _Alpha, _Time, _Zeta.
    int block = -1;
    int index = -1;
    ASSERT_TRUE(params.FindParam(zeta.index, block, index));
    // The parameters were added with -1 for the constant buffer, and FindParam reports that as
    // block 0xFFFF.
    EXPECT_EQ(block, 0xFFFF);
    const int zetaIndex = index;
    ASSERT_TRUE(params.FindParam(alpha.index, block, index));
    const int alphaIndex = index;
    // Written in parameter order; the built-in _Time is not in the sheet and is skipped.
    size_t at = 0;
    const int first = words[at] == alphaIndex ? alphaIndex : zetaIndex;
    EXPECT_EQ(first, alphaIndex < zetaIndex ? alphaIndex : zetaIndex);
    // Reads both value records in whichever order they come; at moves on by the index word plus
    // the payload, 17 words for the matrix and 5 for the vector.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (words[at] == alphaIndex)
        {
            float m12 = 0;
            // Skips the index word and then twelve elements to reach m_Data[12], the one element
            // the test set. The float's bits are copied out because the stream is held as
            // integers.
            std::memcpy(&m12, &words[at + 1 + 12], 4);
            EXPECT_EQ(m12, 5.0f);
            at += 1 + 16;
        }
        else
        {
            ASSERT_EQ(words[at], zetaIndex);
            float value = 0;
            std::memcpy(&value, &words[at + 1], 4);
            EXPECT_EQ(value, 0.75f);
            // A single float still takes a payload of four words. Combining the other three with
            // OR checks in one step that all are zero.
            EXPECT_EQ(words[at + 2] | words[at + 3] | words[at + 4], 0);
            at += 1 + 4;
        }
    }
    // The end mark of the values is followed by the texture count and then unit, sampler and ID,
    // here 2, 5 and 42.
    EXPECT_EQ(words[at++], -1);
    EXPECT_EQ(words[at++], 1); // one texture
    EXPECT_EQ(words[at++], 2);
    EXPECT_EQ(words[at++], 5);
    EXPECT_EQ(words[at++], 42);
    EXPECT_EQ(words[at++], -1);
    // Nothing may follow the last end mark, so the read position has to be the stream's length.
    EXPECT_EQ(at, words.size());
}

// A renderer's own sheet (a sprite's texture) goes up after the pass bound the others (a light's shadow map):
// only the textures the sheet holds are written, so the pass's other bindings stay.
TEST(GpuProgramParameters, ASheetsValuesWriteOnlyTheTexturesItHolds)
{
    InitPropertyNameRegistry();
    GpuProgramParameters params;
    GpuProgramParameters::NameList names;
    params.AddTextureParam(0, 0, "_MainTex", 2, &names);
    params.AddTextureParam(1, 1, "_ShadowMapTexture", 2, &names);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    FastPropertyName shadowMap;
    shadowMap.Init("_ShadowMapTexture");
    const auto words = [&](const ShaderPropertySheet& sheet)
    {
        dynamic_array<uint8_t> buffer;
        params.WriteValues(sheet, buffer);
        std::vector<int32_t> out(buffer.size() / 4);
        std::memcpy(out.data(), buffer.data(), buffer.size());
        return out;
    };
    ShaderPropertySheet sprite;
    sprite.SetTextureID(mainTex, 42, 2);
    // No values; one texture (unit 0, sampler 0, ID 42); the end.
    EXPECT_EQ(words(sprite), (std::vector<int32_t>{-1, 1, 0, 0, 42, -1}));
    ShaderPropertySheet both;
    // The shadow map goes into the sheet first, yet _MainTex leads the expected stream, so the
    // output does not follow the order in which the sheet was filled.
    both.SetTextureID(shadowMap, 7, 2);
    both.SetTextureID(mainTex, 42, 2);
    EXPECT_EQ(words(both), (std::vector<int32_t>{-1, 2, 0, 0, 42, 1, 1, 7, -1}));
    EXPECT_EQ(words(ShaderPropertySheet{}), (std::vector<int32_t>{-1, 0, -1})) << "an empty sheet binds nothing";

    // Resolved for a pass, every texture is written, the one no sheet holds as the default.
    dynamic_array<uint8_t> buffer;
    params.WriteValuesMainThread(&sprite, nullptr, buffer, nullptr);
    std::vector<int32_t> all(buffer.size() / 4);
    std::memcpy(all.data(), buffer.data(), buffer.size());
    // An end mark, the count and two textures of three words make 8, which also covers the read of
    // all[1] below.
    ASSERT_GE(all.size(), 8u);
    EXPECT_EQ(all[1], 2);
}

TEST(GpuProgramParameters, BufferBindIndicesOutsideTheBindingsAreRefused)
{
    InitPropertyNameRegistry();
    GpuProgramParameters params;
    g_Logged.clear();
    SetLogPreprocessHook(&RecordLog);
    // The two refused indices lie just outside the range 0 to kMaxBufferParamBindings - 1. Each
    // refused call logs one message and adds nothing, which gives the three messages below.
    params.AddBufferParam(-1, "_Buf", nullptr, 0, 0);
    params.AddBufferParam(kMaxBufferParamBindings, "_Buf", nullptr, 0, 0);
    params.AddVectorParam(0, 0, 4, "_V", 3, nullptr); // no such constant buffer
    SetLogPreprocessHook(nullptr);
    EXPECT_EQ(g_Logged.size(), 3u);
    EXPECT_TRUE(params.GetBuffers().empty());
    EXPECT_TRUE(params.GetValues().empty());
    // Binding index 2 grows the list to three entries, and the unused places before it are filled
    // with the name -1.
    params.AddBufferParam(2, "_Buf", nullptr, 7, 8);
    ASSERT_EQ(params.GetBuffers().size(), 3u);
    EXPECT_EQ(params.GetBuffers()[0].name, -1);
    EXPECT_EQ(params.GetBuffers()[2].a, 7);
}

TEST(GpuProgramParameters, SheetsReadTheDevicesBuiltinsOnceTheDeviceLayerInstallsItsHooks)
{
    InstallGfxShaderPropertyHooks();
    // Without a device the built-ins read as zero; the hooks never reach past the tables.
    PropertySource where;
    // Both sheets are null, so only the built-in table can answer. The name carries the built-in
    // vector kind combined with the table index 38.
    EXPECT_EQ(ResolveVectorProperty(nullptr, nullptr, FastPropertyName{kPropertyNameBuiltinVector | 38}, &where),
              Vector4f{});
    EXPECT_EQ(where.source, kPropertyFromBuiltin);
    // The index is one past the last vector, and the texture index below is one before the first;
    // both have to give zero values without reading the tables.
    EXPECT_EQ(GetShaderPropertyHooks().builtinVector(kBuiltinVectorCount), Vector4f{});
    EXPECT_EQ(GetShaderPropertyHooks().builtinTexture(-1).textureID, 0);
    SetShaderPropertyHooks(nullptr);
}
