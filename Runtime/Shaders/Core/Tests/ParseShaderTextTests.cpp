/*
 * Feeds shader text from string literals to the parser and checks the tree, the error records and
 * the globals that a parse has to leave clear. The tests build a Tree, which parses in its
 * constructor and frees the result in its destructor, while InPass wraps pass commands in a
 * minimal shader. They cover inherited state, defaults, syntax errors, program filtering, errors
 * that keep the tree, nesting depth and text larger than the arena. Installed API names and
 * registered keywords are global, so the program test installs and clears the names around single
 * parses and compares keyword counts from before and after.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseShaderText.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseValues.h"
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Shaders/Core/Lumenkit/SubProgramApi.h"

namespace
{
using Lumenkit::ParsedShader;
using Lumenkit::ParserPass;

// With this renderer, a sub-program that names an API is kept only while a matching name is
// installed through SetDeviceShaderApiNames.
constexpr int32_t kGles3 = 11;

/// A parse tree that frees itself.
struct Tree
{
    ParsedShader* shader = nullptr;
    ShaderErrors errors;
    // The registry is created first because the tests compare the tree's property indices with
    // FastPropertyName::IndexOf. The text may be a temporary: tests read the tree after the string
    // passed in is gone.
    explicit Tree(const std::string& text, int32_t renderer = kGles3)
    {
        InitPropertyNameRegistry();
        shader = Lumenkit::ParseShaderText(text.data(), text.size(), renderer, errors);
    }
    // Runs with null as well, since a failed parse leaves shader null.
    ~Tree() { Lumenkit::DestroyParsedShader(shader); }
    // A copy would share the raw pointer and free the same tree twice.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    std::string FirstMessage() const
    {
        return errors.GetRecords().empty() ? "" : errors.GetRecords().begin()->message.c_str();
    }
    // Lines count from 1, so -1 cannot match an expected line when there is no record.
    int32_t FirstLine() const { return errors.GetRecords().empty() ? -1 : errors.GetRecords().begin()->line; }
    // Compares the whole message, not a prefix or a part of it.
    bool HasMessage(const std::string& message) const
    {
        for (const ShaderErrorRecord& record : errors.GetRecords())
            if (message == record.message.c_str())
                return true;
        return false;
    }
    // The cast is unchecked, so the index must be that of a normal pass; use and grab passes are
    // read through casts of their own. An index out of range throws from at().
    ParserPass& Pass(size_t subShader, size_t pass) const
    {
        return static_cast<ParserPass&>(*shader->subShaders.at(subShader)->passes.at(pass));
    }
};

/// Nothing of a parse may outlive the call but the tree, the records and the shader name.
void ExpectParseValuesCleared()
{
    EXPECT_EQ(Lumenkit::GetParserStateCount(), 0);
    EXPECT_EQ(Lumenkit::gParseResult, nullptr);
    EXPECT_EQ(Lumenkit::gParseErrors, nullptr);
    EXPECT_EQ(Lumenkit::gParseStrings, nullptr);
}

// The result has one sub-shader with one pass, so the commands end up in Pass(0, 0).
std::string InPass(const std::string& commands)
{
    return "Shader \"T\" { SubShader { Pass { " + commands + " } } }";
}

std::string Code(const ParsedSubProgram& program)
{
    return std::string(program.code.begin(), program.code.end());
}

// Tag numbers ignore case: Tag("QUEUE") finds what the text wrote as "Queue". An unknown text gets
// a new number, so a missing tag shows up as a throw from the map's at(), not here.
int32_t Tag(const char* text)
{
    return GetOrCreateShaderTag(text);
}

const std::string kBom = "\xEF\xBB\xBF";
} // namespace

TEST(ParseShaderText, BuildsTheTreeWithInheritedState)
{
    const Tree tree(R"(// a shader
Shader "Custom/Water" {
  Properties {
    [HDR] [gamma] [MyDrawer] _Color ("Tint", Color) = (1, 0.5, 0, 1)
    _Wave ("Wave", Float) = (1, 2, 3)
    _Speed ("Speed", Range(0, 4)) = 2
    _MainTex ("Base", 2D) = "white" { TexGen SphereMap }
  }
  Category {
    ZWrite Off
    Tags { "Queue" = "Transparent" }
    SubShader {
      LOD 200
      Cull Front
      Pass { Name "first" Tags { "Queue" = "Geometry" "LightMode" = "Always" } ZTest [_ZTest] Blend SrcAlpha OneMinusSrcAlpha }
      UsePass "Other/PASSNAME"
      Pass { ZTest Off Blend Off ColorMask RGB SetTexture [_MainTex] { combine texture * primary } }
      GrabPass { "_Grab" Name "grab" }
    }
  }
  Fallback "Diffuse"
  Dependency "Base" = "Other"
}
)");
    ASSERT_NE(tree.shader, nullptr) << tree.FirstMessage();
    EXPECT_EQ(std::string(tree.shader->name.c_str()), "Custom/Water");
    // The current shader name stays readable after the parse, unlike the values checked next.
    EXPECT_EQ(std::string(Lumenkit::GetCurrentShaderName().c_str()), "Custom/Water");
    ExpectParseValuesCleared();

    const auto& properties = tree.shader->properties;
    ASSERT_EQ(properties.size(), 4u);
    EXPECT_EQ(properties[0].type, Lumenkit::kParsedPropertyColor);
    // [HDR] and [gamma] turn into flag bits, while the unknown [MyDrawer] is kept as text without
    // its brackets.
    EXPECT_EQ(properties[0].flags, Lumenkit::kPropertyFlagHDR | Lumenkit::kPropertyFlagGamma);
    ASSERT_EQ(properties[0].extraAttributes.size(), 1u);
    EXPECT_EQ(properties[0].extraAttributes[0], "MyDrawer");
    EXPECT_EQ(properties[0].defaultVector[1], 0.5f);
    // A float property with three numbers is a vector whose w is 1.
    EXPECT_EQ(properties[1].type, Lumenkit::kParsedPropertyVector);
    EXPECT_EQ(properties[1].defaultVector[3], 1.0f);
    EXPECT_EQ(properties[2].type, Lumenkit::kParsedPropertyRange);
    // A range keeps its default in element 0 and its upper bound in element 2, so Range(0, 4) = 2
    // gives 2 and 4 here.
    EXPECT_EQ(properties[2].defaultVector[0], 2.0f);
    EXPECT_EQ(properties[2].defaultVector[2], 4.0f);
    EXPECT_EQ(properties[3].type, Lumenkit::kParsedPropertyTexture);
    EXPECT_EQ(properties[3].textureDimension, 2);
    EXPECT_EQ(properties[3].defaultTexture, "white");
    // The TexGen message is recorded without counting as an error, which is why HasErrors stays
    // false.
    EXPECT_TRUE(tree.HasMessage("Fixed function TexGen used; it doesn't do anything now"));
    EXPECT_FALSE(tree.errors.HasErrors());

    ASSERT_EQ(tree.shader->subShaders.size(), 1u);
    const Lumenkit::ParsedSubShader& subShader = *tree.shader->subShaders[0];
    EXPECT_EQ(subShader.lod, 200);
    EXPECT_EQ(subShader.tags.at(Tag("QUEUE")), Tag("Transparent"));
    ASSERT_EQ(subShader.passes.size(), 4u);

    const ParserPass& first = tree.Pass(0, 0);
    // Pass names are stored in upper case.
    EXPECT_EQ(first.state.name, "FIRST");
    // The category's Queue wins over the pass's own; keys new to the pass are added.
    EXPECT_EQ(first.state.tags.at(Tag("queue")), Tag("Transparent"));
    EXPECT_EQ(first.state.tags.at(Tag("LIGHTMODE")), Tag("Always"));
    // ZWrite comes from the category and Cull from the sub-shader; the pass itself sets neither.
    EXPECT_EQ(first.state.zWrite.value, 0.0f);
    EXPECT_EQ(first.state.cull.value, 1.0f);
    EXPECT_EQ(first.state.zTest.value, 0.0f);
    // A value taken from a property leaves the constant at 0 and sets the name. ZTest Off also has
    // the value 0, so only the name tells the two apart, which IsConstant checks on the later
    // pass.
    EXPECT_EQ(first.state.zTest.name.index, FastPropertyName::IndexOf("_ZTest"));
    EXPECT_EQ(first.state.blendSource.value, 5.0f);
    EXPECT_EQ(first.state.blendDestination.value, 10.0f);
    // One pair of factors fills both colour and alpha, so 5 and 10 appear twice.
    EXPECT_EQ(first.state.blendSourceAlpha.value, 5.0f);
    EXPECT_EQ(first.state.blendDestinationAlpha.value, 10.0f);

    // The kind is asserted before the cast, since the list mixes pass types behind one base
    // pointer.
    ASSERT_EQ(subShader.passes[1]->kind, Lumenkit::kParserPassUse);
    EXPECT_EQ(static_cast<const Lumenkit::ParserUsePass&>(*subShader.passes[1]).reference, "Other/PASSNAME");

    const ParserPass& second = tree.Pass(0, 2);
    EXPECT_TRUE(second.state.name.empty());
    EXPECT_EQ(second.state.zTest.value, 0.0f);
    EXPECT_TRUE(second.state.zTest.IsConstant());
    // Blend Off is stored as the factors 1 and 0.
    EXPECT_EQ(second.state.blendSource.value, 1.0f);
    EXPECT_EQ(second.state.blendDestination.value, 0.0f);
    // The full mask is 15 and RGB gives 14, so alpha is the lowest bit: 15 - 1 = 14.
    EXPECT_EQ(second.state.colorMask.value, 14.0f);
    ASSERT_EQ(second.stages.size(), 1u);
    EXPECT_EQ(second.stages[0].textureProperty, FastPropertyName::IndexOf("_MainTex"));

    ASSERT_EQ(subShader.passes[3]->kind, Lumenkit::kParserPassGrab);
    const auto& grab = static_cast<const Lumenkit::ParserGrabPass&>(*subShader.passes[3]);
    // The texture name keeps its case, while the grab pass's own name is put in upper case like
    // that of a normal pass.
    EXPECT_EQ(grab.textureName, "_Grab");
    EXPECT_EQ(grab.passName, "GRAB");

    EXPECT_EQ(tree.shader->fallback, "Diffuse");
    ASSERT_EQ(tree.shader->dependencies.size(), 1u);
    EXPECT_EQ(tree.shader->dependencies[0].second, "Other");
}

TEST(ParseShaderText, TagListsJoinTheirLevelsTags)
{
    // Keys the level had before a list keep their value; a key one list repeats takes its last value; a
    // later list at the same level adds only keys that are new.
    const Tree tree(R"(Shader "T" {
  SubShader {
    Tags { "A" = "outer" }
    Pass {
      Tags { "a" = "inner" "B" = "first" "C" = "x" "b" = "second" }
      Tags { "B" = "third" "D" = "y" }
    }
    GrabPass { Tags { "E" = "one" "e" = "two" } Tags { "E" = "three" } }
  }
})");
    ASSERT_NE(tree.shader, nullptr) << tree.FirstMessage();
    const auto& tags = tree.Pass(0, 0).state.tags;
    // Six entries become four keys, because "a" and "b" match "A" and "B" without regard to case.
    // "A" was inherited, so "inner" is dropped.
    EXPECT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags.at(Tag("A")), Tag("outer"));
    // "second" replaces "first" within one list, then "third" loses because it stands in a later
    // list.
    EXPECT_EQ(tags.at(Tag("B")), Tag("second"));
    EXPECT_EQ(tags.at(Tag("C")), Tag("x"));
    EXPECT_EQ(tags.at(Tag("D")), Tag("y"));
    const auto& grab = static_cast<const Lumenkit::ParserGrabPass&>(*tree.shader->subShaders[0]->passes[1]);
    // Only "E" is present: unlike the normal pass, a grab pass does not take over the sub-shader's
    // "A".
    EXPECT_EQ(grab.tags.size(), 1u);
    EXPECT_EQ(grab.tags.at(Tag("E")), Tag("two"));
    // Tags flow downwards only, so those of the passes are not added to the sub-shader.
    EXPECT_EQ(tree.shader->subShaders[0]->tags.size(), 1u);

    // A copy made from the tree is the caller's own and outlives it.
    const ParsedTagMap copy = tags;
    // A null arena shows that copying did not carry the tree's allocator along, so the copy's
    // storage does not go away with the tree.
    EXPECT_EQ(copy.get_allocator().GetArena(), nullptr);
    EXPECT_EQ(copy, tags);
}

TEST(ParseShaderText, DefaultsAndStateCommands)
{
    const Tree defaults(InPass(""));
    ASSERT_NE(defaults.shader, nullptr);
    const Lumenkit::ParserState& d = defaults.Pass(0, 0).state;
    EXPECT_EQ(d.zTest.value, 4.0f);
    EXPECT_EQ(d.zWrite.value, 1.0f);
    EXPECT_EQ(d.cull.value, 2.0f);
    EXPECT_EQ(d.colorMask.value, 15.0f);
    EXPECT_EQ(d.stencil[2].comparison.value, 8.0f);
    EXPECT_EQ(d.stencilReadMask.value, 255.0f);
    // -1 stands for no program ID given.
    EXPECT_EQ(d.gpuProgramID, -1);
    // The default fog colour is not a constant but refers to a property.
    EXPECT_EQ(d.fogColor.property, FastPropertyName::IndexOf("quarn_FogColor"));

    const Tree state(InPass("Stencil { Ref [_Ref] CompBack Equal PassFront IncrWrap Fail Zero } Offset -1, [_Units] "
                            "BlendOp Max, Min Blend One One, Zero DstAlpha AlphaTest Greater 0.5 ColorMask 0 "
                            "AlphaToMask On GpuProgramID 12.9 Fog { Range 1, 5 Mode Exp2 }"));
    ASSERT_NE(state.shader, nullptr) << state.FirstMessage();
    const Lumenkit::ParserState& s = state.Pass(0, 0).state;
    EXPECT_EQ(s.stencilRef.name.index, FastPropertyName::IndexOf("_Ref"));
    // The suffix selects the stencil entry: CompBack writes entry 2, PassFront entry 1, and the
    // plain Fail entry 0.
    EXPECT_EQ(s.stencil[2].comparison.value, 3.0f);
    EXPECT_EQ(s.stencil[1].pass.value, 6.0f);
    EXPECT_EQ(s.stencil[0].fail.value, 1.0f);
    EXPECT_EQ(s.offsetFactor.value, -1.0f);
    EXPECT_EQ(s.offsetUnits.name.index, FastPropertyName::IndexOf("_Units"));
    // With a comma, the part before it is for colour and the part after it for alpha. BlendOp Max,
    // Min therefore gives 4 and 3, and in the Blend command DstAlpha becomes the alpha
    // destination, 7.
    EXPECT_EQ(s.blendOpColor.value, 4.0f);
    EXPECT_EQ(s.blendOpAlpha.value, 3.0f);
    EXPECT_EQ(s.blendDestinationAlpha.value, 7.0f);
    EXPECT_EQ(s.alphaTestFunction, 5);
    EXPECT_EQ(s.alphaTestRef.value, 0.5f);
    EXPECT_EQ(s.colorMask.value, 0.0f);
    EXPECT_EQ(s.alphaToMask.value, 1.0f);
    // The number is cut to an integer, not rounded: 12.9 gives 12.
    EXPECT_EQ(s.gpuProgramID, 12);
    EXPECT_EQ(s.fogStart.value, 1.0f);
    EXPECT_EQ(s.fogEnd.value, 5.0f);
    EXPECT_EQ(s.fogMode, 3);
}

TEST(ParseShaderText, SyntaxErrorsFailAtTheirToken)
{
    struct Case
    {
        const char* text;
        int32_t line;
    };
    const Case cases[] = {
        {"", 1},
        {"Shader \"A\" { }\n}", 2},
        {"Shader \"A\" { } x", 1},
        {"Shader A { }", 1},
        {"Shader \"A\" {\n SubShader { }\n}", 2},
        {"Shader \"A\" { SubShader { Pass { } ZWrite Off } }", 1},
        {"Shader \"A\" { SubShader { Pass {\n\n", 3},
        {"Shader \"A\" { Category { SubShader { Pass { } } }", 1},
        {"Shader \"A\" { Category { SubShader { Pass { } } ZWrite Off } }", 1},
        {"Shader \"A\" { Properties { _C (\"c\", Colour) = (1,1,1,1) } }", 1},
        {"Shader \"A\" { SubShader { Pass { Blend SrcAlpha } } }", 1},
        {"Shader \"A\" { SubShader { Pass { ZTest Sometimes } } }", 1},
        {"Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { Vector [_X] } } } } }", 1},
        {"\xEF\xBB", 1},
        {"Shader \"A\" { \xEF\xBB\xBF }", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Tree tree(c.text);
        EXPECT_EQ(tree.shader, nullptr);
        // Exactly one record: parsing stops at the first syntax error instead of recovering and
        // reporting more.
        ASSERT_EQ(tree.errors.GetRecords().size(), 1u);
        EXPECT_EQ(tree.FirstMessage(), "Parse error: syntax error");
        EXPECT_EQ(tree.FirstLine(), c.line);
        ExpectParseValuesCleared();
    }

    // A null text parses as an empty one.
    ShaderErrors errors;
    // The length of 12 has to be ignored here, since there is nothing to read behind a null
    // pointer.
    EXPECT_EQ(Lumenkit::ParseShaderText(nullptr, 12, kGles3, errors), nullptr);
    EXPECT_EQ(errors.GetRecords().size(), 1u);
    ExpectParseValuesCleared();

    // The name read before a failure is kept; the next parse starts from an empty name.
    const Tree broken("Shader \"Broken\" { Pass }");
    EXPECT_EQ(std::string(Lumenkit::GetCurrentShaderName().c_str()), "Broken");
    const Tree nameless("Pass");
    EXPECT_TRUE(Lumenkit::GetCurrentShaderName().empty());
}

TEST(ParseShaderText, ByteOrderMarkIsSkippedOnce)
{
    const std::string text = "Shader \"A\" { SubShader { Pass { } } }";
    const Tree with(kBom + text);
    ASSERT_NE(with.shader, nullptr);
    EXPECT_EQ(std::string(with.shader->name.c_str()), "A");
    // The second mark is left in the text and is a syntax error there.
    const Tree twice(kBom + kBom + text);
    EXPECT_EQ(twice.shader, nullptr);
    const Tree alone(kBom);
    EXPECT_EQ(alone.shader, nullptr);
    EXPECT_EQ(alone.FirstLine(), 1);
}

TEST(ParseShaderText, ProgramsAndSubPrograms)
{
    const char* names[] = {"gles3 "};
    SetDeviceShaderApiNames(names, 1);
    InitShaderKeywords();
    const Tree tree(InPass(R"(
Program "vp" {
  SubProgram "gles " { "skipped" Vector 0 [_Skipped] }
  SubProgram "gles3 " {
    Keywords { "FOG_ON" "SHADOWS" }
    Bind "vertex" Vertex
    Vector 2 [_Color] 3
    Matrix 0 [_Object]
    ConstBuffer "Globals" 64
    ScalarHalf 4 [_Half]
    SetTexture 1 [_MainTex] 2D 5
    SetTexture [_Second] Cube
    "void main() {}"
    GpuProgramIndex 7
  }
}
Program "fp" { SubProgram { "fragment" } }
Program "vp" { SubProgram "gles3 " { "second" } }
Program "xp" { }
)"));
    // Cleared before the assertions, so that a failing one cannot leave the names installed for
    // later tests.
    SetDeviceShaderApiNames(nullptr, 0);
    ASSERT_NE(tree.shader, nullptr) << tree.FirstMessage();
    // Repeating a program type is recorded but does not cost the tree.
    EXPECT_TRUE(tree.HasMessage("Shader program of type 'vp' already exists"));
    EXPECT_TRUE(tree.HasMessage("Shader program had errors"));

    const ParserPass& pass = tree.Pass(0, 0);
    // Slot 1 holds "vp" and slot 2 holds "fp". The "fp" sub-program names no API and is kept all
    // the same.
    ASSERT_NE(pass.programs[2], nullptr);
    ASSERT_EQ(pass.programs[2]->size(), 1u);
    EXPECT_EQ(Code(*(*pass.programs[2])[0]), "fragment");
    // The second vp list replaced the first.
    ASSERT_NE(pass.programs[1], nullptr);
    ASSERT_EQ(pass.programs[1]->size(), 1u);
    EXPECT_EQ(Code(*(*pass.programs[1])[0]), "second");
    EXPECT_EQ(pass.programs[3], nullptr);

    // The replaced list held the full sub-program: parse it alone to look at it.
    const Tree single(InPass(R"(Program "vp" { SubProgram "gles " { "skipped" } SubProgram "gles3 " {
    Keywords { "FOG_ON" } Bind "vertex" Vertex Vector 2 [_Color] 3 Matrix 0 [_Object] ConstBuffer "Globals" 64
    ScalarHalf 4 [_Half] SetTexture 1 [_MainTex] 2D 5 SetTexture [_Second] Cube "main" GpuProgramIndex 7 } })"));
    ASSERT_NE(single.shader, nullptr) << single.FirstMessage();
    // Without names installed the GL family keeps nothing.
    ASSERT_NE(single.Pass(0, 0).programs[1], nullptr);
    // The list exists but is empty, which differs from the null slot of a program type that was
    // never given.
    EXPECT_TRUE(single.Pass(0, 0).programs[1]->empty());

    SetDeviceShaderApiNames(names, 1);
    const Tree kept(InPass(R"(Program "vp" { SubProgram "gles " { "skipped" } SubProgram "gles3 " {
    Keywords { "FOG_ON" } Bind "vertex" Vertex Vector 2 [_Color] 3 Matrix 0 [_Object] ConstBuffer "Globals" 64
    ScalarHalf 4 [_Half] SetTexture 1 [_MainTex] 2D 5 SetTexture [_Second] Cube "main" GpuProgramIndex 7 } })"));
    SetDeviceShaderApiNames(nullptr, 0);
    ASSERT_NE(kept.shader, nullptr) << kept.FirstMessage();
    ASSERT_EQ(kept.Pass(0, 0).programs[1]->size(), 1u);
    const ParsedSubProgram& program = *(*kept.Pass(0, 0).programs[1])[0];
    EXPECT_EQ(program.programType, 1);
    EXPECT_EQ(Code(program), "main");
    EXPECT_EQ(program.binaryIndex, 7);
    EXPECT_TRUE(program.keywords.IsEnabled(GetOrCreateShaderKeyword("FOG_ON")));
    // Target 0 reads from source 0 here; an unbound target holds -1.
    EXPECT_EQ(program.bindings.channels[0], 0);
    ASSERT_EQ(program.vectors.size(), 1u);
    // The number after the property name is the column count, while the 2 before it is the
    // position.
    EXPECT_EQ(program.vectors[0].columns, 3);
    ASSERT_EQ(program.matrices.size(), 1u);
    // Parameters after a constant buffer go into it.
    ASSERT_EQ(program.constantBuffers.size(), 1u);
    // ScalarHalf follows ConstBuffer, so it lands in the buffer and program.vectors stays at one
    // entry. The _Color vector and the matrix came earlier and stay outside.
    ASSERT_EQ(program.constantBuffers[0].vectors.size(), 1u);
    EXPECT_EQ(program.constantBuffers[0].vectors[0].dataType, 3);
    ASSERT_EQ(program.textures.size(), 2u);
    // In SetTexture 1 [_MainTex] 2D 5 the last number is the sampler.
    EXPECT_EQ(program.textures[0].sampler, 5);
    // This texture gives neither an index nor a sampler in the text, yet it still receives an
    // index.
    EXPECT_EQ(program.textures[1].index, 1);
    EXPECT_EQ(program.textures[1].dimension, 4);

    // A skipped sub-program leaves no trace, not even a keyword in the registry.
    const int keywordsBefore = GetShaderKeywordCount();
    const Tree skipped(InPass(R"(Program "vp" { SubProgram "gles " { Keywords { "ONLY_IN_SKIPPED" } "x" } })"));
    ASSERT_NE(skipped.shader, nullptr);
    EXPECT_TRUE(skipped.Pass(0, 0).programs[1]->empty());
    EXPECT_EQ(GetShaderKeywordCount(), keywordsBefore);

    // Neither does a kept sub-program that fails after its keywords: they are registered once it is whole.
    SetDeviceShaderApiNames(names, 1);
    // The names are installed so that the sub-program is really parsed and not skipped. Vector
    // without a property then fails after the Keywords block has already been read.
    const Tree broken(InPass(R"(Program "vp" { SubProgram "gles3 " { Keywords { "ONLY_IN_BROKEN" } Vector } })"));
    SetDeviceShaderApiNames(nullptr, 0);
    EXPECT_EQ(broken.shader, nullptr);
    EXPECT_EQ(GetShaderKeywordCount(), keywordsBefore);
}

TEST(ParseShaderText, RecordedErrorsKeepTheTree)
{
    const Tree tree(InPass("BindChannels { Bind \"normal\", vertex Bind \"texcoord\", texcoord0 } "
                           "SetTexture [_T] { combine texture dot3 previous, texture * previous - constant Matrix [_M] }"));
    ASSERT_NE(tree.shader, nullptr) << tree.FirstMessage();
    // The message gives source and target: normal is 1 and vertex is 0. The refused binding leaves
    // target 0 at -1, while texcoord, source 3, is still bound to texcoord0, target 4, and sets
    // only bit 4 of the mask.
    EXPECT_TRUE(tree.HasMessage("Invalid channel binding (1 to 0)"));
    // The comma separates two combiners, and each is reported on its own: dot3 from the first, and
    // *- for the multiply and subtract of the second.
    EXPECT_TRUE(tree.HasMessage("Support for SetTexture combiner dot3 has been removed"));
    EXPECT_TRUE(tree.HasMessage("Support for SetTexture combiner *- has been removed"));
    EXPECT_TRUE(tree.HasMessage("Fixed function texture matrix '_M' used; they don't do anything now"));
    const ChannelBindings& channels = tree.Pass(0, 0).state.channels;
    EXPECT_EQ(channels.channels[0], -1);
    EXPECT_EQ(channels.channels[4], 3);
    EXPECT_EQ(channels.targetMask, 1u << 4);
}

TEST(ParseShaderText, NestingIsBoundedWithoutExhaustingTheStack)
{
    // Opens and closes the same number of categories, so the text is valid at any depth and only
    // the parser's limit can refuse it.
    const auto nested = [](int depth) {
        std::string text = "Shader \"Deep\" { ";
        for (int i = 0; i < depth; ++i)
            text += "Category { ";
        text += "SubShader { Pass { } } ";
        for (int i = 0; i < depth; ++i)
            text += "} ";
        return text + "}";
    };
    const Tree deep(nested(20000));
    EXPECT_EQ(deep.shader, nullptr);
    // The message differs from that of a syntax error, which shows that the depth limit was met
    // and not a mistake in the grammar.
    EXPECT_EQ(deep.FirstMessage(), "Parse error: memory exhausted");
    ExpectParseValuesCleared();

    const Tree fits(nested(1000));
    ASSERT_NE(fits.shader, nullptr) << fits.FirstMessage();
    // Categories leave no level of their own in the tree: the sub-shader inside 1000 of them is
    // still a direct entry of the shader's list.
    EXPECT_EQ(fits.shader->subShaders.size(), 1u);
}

TEST(ParseShaderText, TokenTextBeyondTheArenaIsReleased)
{
    // Strings well past the 32 KiB arena.
    const std::string big(40000, 'n');
    std::string text = "Shader \"" + big + "\" { SubShader { Pass { ";
    // These strings are small one by one but come to 200 * 300 = 60000 characters, so they pass
    // the arena's size together, a different case from the single large string.
    for (int i = 0; i < 200; ++i)
        text += "Name \"" + std::string(300, 'v') + "\" ";
    text += "Name \"" + big + "\" } } }";
    const Tree tree(text);
    ASSERT_NE(tree.shader, nullptr);
    EXPECT_EQ(std::string(tree.shader->name.c_str()), big);
    // The last Name wins over the 200 before it. Only the size is compared, because the stored
    // name is in upper case and would not equal big.
    EXPECT_EQ(tree.Pass(0, 0).state.name.size(), big.size());
    ExpectParseValuesCleared();
}
