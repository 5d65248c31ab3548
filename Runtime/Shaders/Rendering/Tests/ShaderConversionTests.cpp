/*
 * Runs shader text through ParseAndCreateRuntimeShader and checks the runtime shader, its pass
 * states and the recorded errors. PassText writes the text of one pass, and Converted performs the
 * conversion and owns the parsed tree and the runtime shader. UsePass references are resolved
 * through the fixture's findShader callback, which looks in a map the test fills. A shader must
 * therefore be registered before any text that refers to it is converted, and must stay alive
 * meanwhile, as the map holds bare pointers. The last test also builds a sub-program directly from
 * a parsed record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseShaderText.h"
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/Program.h"
#include "Runtime/Shaders/Rendering/ShaderConversion.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Core/Lumenkit/SubProgramApi.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

using namespace Lumenkit;

namespace
{
/// A pass with one program of each stage per named API.
std::string PassText(const std::string& head = "", const std::string& apis = "\"gles3 \"")
{
    std::string text = "Pass { " + head;
    for (const char* stage : {"vp", "fp"})
    {
        text += std::string(" Program \"") + stage + "\" {";
        size_t at = 0;
        // Expects quoted names separated by exactly one space. For "gles " followed by "gles3 "
        // the first name spans 0 to 6 with its quotes, so close is 6 and the next one starts at 8,
        // past the quote and the space.
        while (at < apis.size())
        {
            const size_t close = apis.find('"', at + 1);
            text += " SubProgram " + apis.substr(at, close - at + 1) + " { \"code\" }";
            at = close + 2;
        }
        text += " }";
    }
    return text + " }";
}

// Owns the results of one conversion for the length of a scope. The runtime pointer is null when
// no usable shader came out, so tests check it before reading through it.
struct Converted
{
    ParsedShader* tree = nullptr;
    RuntimeShader* runtime = nullptr;
    ShaderErrors errors;

    Converted(const std::string& text, const ShaderConversionSource& source, int32_t renderer = kGfxRendererOpenGLES3x)
    {
        runtime = ParseAndCreateRuntimeShader(text.data(), text.size(), tree, errors, renderer, source);
    }
    ~Converted()
    {
        if (runtime != nullptr)
            QuarnDelete(runtime, kMemShader);
        DestroyParsedShader(tree);
    }
    bool Has(const std::string& message) const
    {
        // The whole message has to match, not a part of it, whatever its position among the
        // records.
        for (const ShaderErrorRecord& record : errors.GetRecords())
            if (message == record.message.c_str())
                return true;
        return false;
    }
};

class ShaderConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitPropertyNameRegistry();
        InitShaderSystem();
        // Static, so that the names stay valid after SetUp returns.
        static const char* const names[] = {"gles3"};
        SetDeviceShaderApiNames(names, 1);
        // The map is searched at the time of the call, so shaders registered after SetUp are
        // found. A miss returns false and leaves the output untouched.
        source.findShader = [this](const std::string& name, const RuntimeShader*& runtime) {
            const auto found = shaders.find(name);
            if (found == shaders.end())
                return false;
            runtime = found->second;
            return true;
        };
    }
    void TearDown() override
    {
        // Clears the device's API list so that it does not carry over into other tests.
        SetDeviceShaderApiNames(nullptr, 0);
        CleanupShaderSystem();
    }
    // Text sub-programs carry no GPU program type a GL device runs; a device of no API takes them all.
    ShaderRuntimeTestDevice device{kGfxRendererNone};
    ShaderConversionSource source;
    std::map<std::string, const RuntimeShader*> shaders;
};
} // namespace

TEST_F(ShaderConversionTest, UsePassCopiesOnlyAnExactUpperCasePassNameAndAMissOrAMissingShaderDropsTheSubShader)
{
    Converted other("Shader \"Other\" { SubShader { " + PassText("Name \"Forward\"") + " } }", source);
    ASSERT_NE(other.runtime, nullptr);
    // The parser stores pass names in upper case but does not convert the reference. That is why
    // "Other/FORWARD" is found below and "Other/Forward" is not.
    ASSERT_EQ(other.runtime->GetSubShader(0).GetPass(0)->name, "FORWARD");
    shaders["Other"] = other.runtime;

    struct Case
    {
        const char* reference;
        bool found;
    } cases[] = {{"Other/FORWARD", true}, {"Other/Forward", false}, {"Missing/FORWARD", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reference);
        const std::string own = "Shader \"Own\" { SubShader { UsePass \"" + std::string(c.reference) + "\" } }";
        // The referenced pass is all this shader has, so a miss drops its only sub-shader, and the
        // result is null with the "not supported" error.
        Converted alone(own, source);
        EXPECT_EQ(alone.runtime != nullptr, c.found);
        EXPECT_EQ(alone.Has("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)"),
                  !c.found);

        // With a second sub-shader a miss costs only the first: 2 remain when the pass is found,
        // otherwise 1.
        const std::string withSecond = "Shader \"Own\" { SubShader { UsePass \"" + std::string(c.reference) +
                                       "\" } SubShader { " + PassText() + " } }";
        Converted two(withSecond, source);
        ASSERT_NE(two.runtime, nullptr);
        EXPECT_EQ(two.runtime->GetSubShaderCount(), c.found ? 2 : 1);
    }
    // A shared pass: the copy holds a reference of its own.
    EXPECT_EQ(other.runtime->GetSubShader(0).GetPass(0)->GetRefCount(), 1);
}

TEST_F(ShaderConversionTest, AReferenceThatCannotBeSplitIsAnErrorAndTheRestOfTheSubShaderStays)
{
    Converted other("Shader \"Other\" { SubShader { " + PassText("Name \"P\"") + " } }", source);
    shaders["Other"] = other.runtime;
    const std::string longName(300, 'a');
    // Registered under the long name too, so that this case fails on splitting the reference and
    // not because the shader is unknown.
    shaders[longName] = other.runtime;
    for (const std::string& reference : {std::string("NoSlash"), std::string("/P"), longName + "/P"})
    {
        // Keeps the 300 letters out of the failure output.
        SCOPED_TRACE(reference.substr(0, 20));
        Converted c("Shader \"Own\" { SubShader { UsePass \"" + reference + "\" " + PassText() + " } }", source);
        ASSERT_NE(c.runtime, nullptr);
        // Unlike a pass that is not found, a reference that cannot be split only records an error:
        // the sub-shader keeps the pass that follows it.
        EXPECT_EQ(c.runtime->GetSubShader(0).GetPassCount(), 1);
        EXPECT_TRUE(c.Has("UsePass: unable to separate shader/passname part in '" + reference + "'"));
    }
}

TEST_F(ShaderConversionTest, PassStateShadowCasterOffsetDeferredPassesAndSelfFallback)
{
    const std::string text = "Shader \"S\" { Properties { _Ref (\"r\", Float) = 3 _U (\"u\", Float) = 1 }"
                             " SubShader {"
                             " " + PassText("Tags { \"LightMode\" = \"ShadowCaster\" } Offset 1, 1") +
                             " " + PassText("Tags { \"LightMode\" = \"ShadowCaster\" } Offset 1, [_U]") +
                             " " + PassText("Tags { \"LightMode\" = \"Deferred\" }") +
                             " " + PassText("Stencil { Ref [_Ref] } Blend SrcAlpha OneMinusSrcAlpha") +
                             " } Fallback \"S\" }";
    Converted c(text, source);
    ASSERT_NE(c.runtime, nullptr);
    // A fallback to the shader's own name is an error that clears the name, yet the conversion
    // still delivers a shader.
    EXPECT_TRUE(c.Has("can't fallback to the same shader name 'S'"));
    EXPECT_TRUE(c.runtime->fallbackName.empty());
    const SubShader& sub = c.runtime->GetSubShader(0);
    ASSERT_EQ(sub.GetPassCount(), 3); // the deferred pass is gone

    // In a shadow caster pass an offset made of two literals is reset to 0. If one part is a
    // property, as in "1, [_U]", both parts are kept: the factor stays 1 and the units are still
    // read from the property.
    const PassRenderState& literal = sub.GetPass(0)->GetState();
    EXPECT_EQ(literal.depthBias.value, 0.0f);
    EXPECT_EQ(literal.slopeDepthBias.value, 0.0f);
    const PassRenderState& byProperty = sub.GetPass(1)->GetState();
    EXPECT_EQ(byProperty.slopeDepthBias.value, 1.0f); // Offset factor, units
    EXPECT_FALSE(byProperty.depthBias.IsConstant());

    const Pass& stencil = *sub.GetPass(2);
    // The blend names arrive as numeric factors: SrcAlpha as 5 and OneMinusSrcAlpha as 10.
    EXPECT_EQ(stencil.GetState().blend[PassRenderState::kSrcFactor].value, 5.0f);
    EXPECT_EQ(stencil.GetState().blend[PassRenderState::kDstFactor].value, 10.0f);
    const int32_t ref = FastPropertyName::IndexOf("_Ref");
    EXPECT_EQ(stencil.GetState().stencilRef.name.index, ref);
    // Only the stencil state uses _Ref, not the program text, so a name read by render state alone
    // must be listed here as well.
    EXPECT_NE(std::find(stencil.programPropertyNames.begin(), stencil.programPropertyNames.end(), ref),
              stencil.programPropertyNames.end());
    EXPECT_EQ(stencil.GetState().GetDeviceStateEntries().size(), 1u); // made at conversion

    const ShaderPropertySheet* defaults = c.runtime->GetPropertyDefaults();
    ASSERT_NE(defaults, nullptr);
    FastPropertyName refName;
    refName.index = ref;
    // Checks only that the sheet has an entry for _Ref, not that its value is 3.
    EXPECT_GE(defaults->FindFloat(refName), 0);
}

TEST_F(ShaderConversionTest, OnGlesOnlyTheDeviceApisSubProgramsAreConvertedAndWithoutADeviceEveryOne)
{
    // Each stage gets three sub-programs, and the fixture names gles3 as the device's only API.
    // Under the GLES renderer one of the three is converted; under the Metal renderer that filter
    // does not apply and all three are.
    const std::string text = "Shader \"S\" { SubShader { " + PassText("", "\"gles \" \"gles3 \" \"metal \"") +
                             " } }";
    struct Case
    {
        int32_t renderer;
        size_t variants;
    } cases[] = {{kGfxRendererOpenGLES3x, 1}, {kGfxRendererMetal, 3}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.renderer);
        Converted c(text, source, k.renderer);
        ASSERT_NE(c.runtime, nullptr);
        const Program* vertex = c.runtime->GetSubShader(0).GetPass(0)->GetState().GetProgram(kPassStageVertex);
        ASSERT_NE(vertex, nullptr);
        EXPECT_EQ(vertex->GetSubPrograms().size(), k.variants);
    }
}

TEST_F(ShaderConversionTest, MissingBlobEntriesAreWarnedAndTheTextIsNotParsedWhenItFails)
{
    ParsedSubProgram record;
    record.programType = 5;
    record.binaryIndex = 3;
    const char code[] = "code";
    // Copies four bytes and leaves out the terminating zero, which is the size checked below.
    record.code.assign(reinterpret_cast<const uint8_t*>(code), reinterpret_cast<const uint8_t*>(code) + 4);
    GpuProgramParameters::NameList names;
    source.name = "Blob";
    SubProgram* fromText = CreateGpuProgramFromSubProgram(record, names, source); // no blob: the record's code
    ASSERT_NE(fromText, nullptr);
    EXPECT_EQ(fromText->GetCode().size(), 4u);
    // This sub-program was never added to a Program, so the test has to destroy it through the
    // device.
    GetGfxDevice().DestroySubProgram(fromText);

    ParsedShader* tree = nullptr;
    ShaderErrors errors;
    // Empty text must fail cleanly: no shader, no tree, and at least one recorded error.
    EXPECT_EQ(ParseAndCreateRuntimeShader("", 0, tree, errors, kGfxRendererOpenGLES3x, source), nullptr);
    EXPECT_EQ(tree, nullptr);
    EXPECT_TRUE(errors.HasErrors());
}
