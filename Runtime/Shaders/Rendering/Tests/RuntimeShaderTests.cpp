/*
 * Checks how tags, LOD limits, device support and fallbacks decide which passes and sub-shaders of
 * a RuntimeShader remain and which one is used. MakePass and MakeSubShader build the shader by
 * hand; a test then runs one step, such as PostLoad or RemoveUnsupportedSubShaders, and reads the
 * fields it set. The fixture starts the shader system and sets the name "Test/Shader", which the
 * expected warnings quote. Capture collects console and log output in one shared list, so it has
 * to be created before the step whose messages are checked.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/ShaderLightModes.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"

using namespace Lumenkit;

namespace
{
// Shared by both hooks, which are plain functions and have no object to write to. It is emptied
// when a Capture starts, not when it ends.
std::vector<std::string> g_Printed;
// Formats at once, because the argument list is valid only during the call; what is stored is the
// finished text, with its newline.
int CapturePrint(int, const char* format, va_list args)
{
    g_Printed.push_back(FormatStringV(format, args));
    return 0;
}
void CaptureLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    g_Printed.push_back(message);
}

// Installs the hooks for the length of a scope. Only one may be alive at a time: a second one
// would clear the text of the first, and its destructor would remove the hooks for both.
struct Capture
{
    Capture()
    {
        g_Printed.clear();
        SetConsolePrintHook(&CapturePrint);
        SetLogPreprocessHook(&CaptureLog);
    }
    ~Capture()
    {
        SetConsolePrintHook(nullptr);
        SetLogPreprocessHook(nullptr);
    }
};

/// A normal pass with `lightMode` (null: no tag); unsupported ones lack their fragment program.
Pass* MakePass(const char* lightMode, bool supported = true, const char* name = "P")
{
    Pass* pass = QUARN_NEW(Pass, kMemShader)();
    pass->name = name;
    if (lightMode != nullptr)
        pass->tags[GetOrCreateShaderTag("LightMode")] = GetOrCreateShaderTag(lightMode);
    // The source "code" does not start with "bad", so the test device accepts it. An unsupported
    // pass is therefore one without a fragment program, not one whose program was refused.
    for (int stage : {kPassStageVertex, kPassStageFragment})
    {
        if (stage == kPassStageFragment && !supported)
            continue;
        Program* program = MakeTestProgram(stage, {{"code", ""}});
        pass->GetState().SetProgram(stage, program);
        // The pass state keeps a reference of its own, so the one from creation is given back
        // here.
        program->Release(kMemShader);
    }
    pass->GetState().GetDeviceStates(0, nullptr, nullptr);
    return pass;
}

SubShader* MakeSubShader(std::vector<Pass*> passes, int lod = 0)
{
    // The passes are not released here: AddPass takes over the reference each was created with,
    // which is why a pass held by one sub-shader has a count of 1.
    SubShader* subShader = QUARN_NEW(SubShader, kMemShader)();
    for (Pass* pass : passes)
        subShader->AddPass(pass);
    subShader->lod = lod;
    return subShader;
}

class RuntimeShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitShaderSystem();
        SetCurrentShaderName("Test/Shader");
        ClearShaderGlobals();
        // A global LOD limit left by another test would change which sub-shaders PostLoad accepts.
        ResetGlobalMaximumLOD();
        SetCurrentShaderName("Test/Shader");
    }
    void TearDown() override
    {
        ClearShaderGlobals();
        CleanupShaderSystem();
    }
    // As a member, the device is created before SetUp and destroyed after TearDown, so it is still
    // current while CleanupShaderSystem runs.
    ShaderRuntimeTestDevice device;
};
} // namespace

TEST_F(RuntimeShaderTest, LightModeTagsOfAnySpellingResolveToOneKeyOneValueAndForwardBase)
{
    Pass* a = MakePass(nullptr);
    Pass* b = MakePass(nullptr);
    // Both passes were made without a tag so that the test controls the spelling. Equal maps mean
    // that key and value each resolved to the same tag whatever their case.
    a->tags[GetOrCreateShaderTag("LightMode")] = GetOrCreateShaderTag("ForwardBase");
    b->tags[GetOrCreateShaderTag("LIGHTMODE")] = GetOrCreateShaderTag("forwardbase");
    EXPECT_EQ(a->tags, b->tags);
    a->ResolveLightMode();
    b->ResolveLightMode();
    EXPECT_EQ(a->GetLightMode(), kPassLightModeForwardBase);
    EXPECT_EQ(b->GetLightMode(), kPassLightModeForwardBase);

    // Created after the first two passes are resolved, so the first captured message belongs to
    // the odd one.
    Capture capture;
    Pass* odd = MakePass("Sideways");
    // The option is recognised inside a longer text; it need not be the whole value.
    odd->tags[kShaderTagRequireOptions] = GetOrCreateShaderTag("needs SoftVegetation");
    odd->ResolveLightMode();
    // An unknown light mode is logged and treated as Always; the pass is not rejected.
    EXPECT_EQ(odd->GetLightMode(), kPassLightModeAlways);
    EXPECT_TRUE(odd->softVegetation);
    ASSERT_FALSE(g_Printed.empty());
    EXPECT_EQ(g_Printed[0], "Invalid lightMode: Sideways");
    // No sub-shader took over these passes, so the test gives up their references itself.
    for (Pass* pass : {a, b, odd})
        pass->Release();
}

TEST(ShaderQueueNames, NamesWithOffsetsParseAndLookalikesFail)
{
    // The number is a base plus an offset: "Transparent-100" is 3000 - 100 = 2900, and "Geometry
    // 5" is 2000 + 5 = 2005, so a space works in place of a sign. Case does not matter, but other
    // letters after a known name make the parse fail.
    const struct
    {
        const char* text;
        bool parses;
        int32_t queue;
    } cases[] = {
        {"Geometry+1", true, 2001}, {"Transparent-100", true, 2900}, {"overlay", true, 4000},
        {"Geometry 5", true, 2005}, {"AlphaTest", true, 2450},       {"GeometryX", false, 0},
        {"Backgroundish", false, 0}, {"", false, 0},
    };
    for (const auto& c : cases)
    {
        // A failed parse must leave the output untouched, which this preset value shows.
        int32_t queue = -7;
        EXPECT_EQ(ParseQueueName(c.text, queue), c.parses) << c.text;
        EXPECT_EQ(queue, c.parses ? c.queue : -7) << c.text;
    }
}

TEST_F(RuntimeShaderTest, PostLoadChoosesSubShadersPerRenderPath)
{
    const struct
    {
        const char* first;
        const char* second;
        // Indexed by render path, with -1 for a path that has no sub-shader. Order matters:
        // Deferred in second place leaves path 4 at -1, while in first place it takes path 4 and
        // path 2 goes to sub-shader 1. In the last row the first sub-shader already holds path 0,
        // so the Vertex one gets none.
        int32_t choice[5];
        int32_t active;
    } cases[] = {
        {"ForwardBase", "Deferred", {-1, -1, 0, -1, -1}, 0},
        {"Deferred", "ForwardBase", {-1, -1, 1, -1, 0}, 0},
        {"Always", "Vertex", {0, -1, 0, -1, -1}, 0}, // an "ALWAYS"-only sub-shader serves paths 0 and 2
    };
    for (const auto& c : cases)
    {
        RuntimeShader shader;
        shader.AddSubShader(MakeSubShader({MakePass(c.first)}));
        shader.AddSubShader(MakeSubShader({MakePass(c.second)}));
        for (int i = 0; i < 2; ++i)
            shader.GetSubShader(i).GetPass(0)->ResolveLightMode();
        shader.PostLoad();
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(shader.renderPathChoice[p], c.choice[p]) << c.first << " " << c.second << " path " << p;
        EXPECT_EQ(shader.activeSubShader, c.active);
    }
}

TEST_F(RuntimeShaderTest, SubShadersAboveTheMaximumLODAreNeverChosen)
{
    // With a limit of 200 the first sub-shader, at 300, is skipped and the second, at 100, is
    // taken although it comes later.
    RuntimeShader shader;
    shader.maximumLOD = 200;
    shader.AddSubShader(MakeSubShader({MakePass("ForwardBase")}, 300));
    shader.AddSubShader(MakeSubShader({MakePass("ForwardBase")}, 100));
    shader.PostLoad();
    EXPECT_EQ(shader.activeSubShader, 1);
    EXPECT_EQ(shader.renderPathChoice[kRenderPathForward], 1);

    // Now 300 and 100 are both over the limit. The active index falls back to 0, which is still a
    // valid index, so only the -1 in renderPathChoice tells that nothing fits. The second PostLoad
    // also has to replace the choices of the first.
    shader.maximumLOD = 50;
    shader.PostLoad();
    EXPECT_EQ(shader.activeSubShader, 0); // every sub-shader skipped
    EXPECT_EQ(shader.renderPathChoice[kRenderPathForward], -1);
}

TEST_F(RuntimeShaderTest, AnUnsupportedForwardAddPassRemovesEveryForwardPass)
{
    Capture capture;
    RuntimeShader shader;
    shader.AddSubShader(MakeSubShader({MakePass("ShadowCaster"), MakePass("ForwardBase"),
                                       MakePass("ForwardAdd", false), MakePass("Always")}));
    // The supported ForwardBase pass goes together with the unsupported ForwardAdd, since both
    // belong to forward lighting. The two passes outside it stay and keep their order, so the
    // sub-shader survives.
    shader.RemoveUnsupportedSubShaders();
    ASSERT_EQ(shader.GetSubShaderCount(), 1);
    SubShader& subShader = shader.GetSubShader(0);
    ASSERT_EQ(subShader.GetPassCount(), 2);
    // The test never calls ResolveLightMode itself, so the modes must be resolved by the time the
    // removal returns.
    EXPECT_EQ(subShader.GetPass(0)->GetLightMode(), kPassLightModeShadowCaster);
    EXPECT_EQ(subShader.GetPass(1)->GetLightMode(), kPassLightModeAlways);
    // Only the pass that caused the removal is reported, not the supported one removed with it.
    ASSERT_EQ(g_Printed.size(), 1u);
    EXPECT_EQ(g_Printed[0], "WARNING: Shader Unsupported: 'Test/Shader' - Pass 'P' has no fragment shader\n");
}

TEST_F(RuntimeShaderTest, UnsupportedPassesWithoutALightModeOrOfVertexLitPathsDropTheirSubShader)
{
    // Makes the grab pass unsupported. It has no light mode, so its whole sub-shader is dropped,
    // including the supported ForwardBase pass; the unsupported Vertex pass has the same effect on
    // the second one.
    GetGraphicsCaps().hasRenderTextures = false;
    Capture capture;
    RuntimeShader shader;
    Pass* grab = QUARN_NEW(Pass, kMemShader)(kPassGrab);
    shader.AddSubShader(MakeSubShader({MakePass("ForwardBase"), grab}));
    shader.AddSubShader(MakeSubShader({MakePass("Vertex", false, "V")}));
    shader.AddSubShader(MakeSubShader({MakePass("Deferred", false, "D")})); // left with no pass
    shader.AddSubShader(MakeSubShader({MakePass("ForwardBase")}));
    shader.RemoveUnsupportedSubShaders();
    ASSERT_EQ(shader.GetSubShaderCount(), 1);
    EXPECT_EQ(shader.GetSubShader(0).GetPassCount(), 1);
    // Searched for rather than indexed, because the other dropped sub-shaders print warnings too.
    EXPECT_NE(std::find(g_Printed.begin(), g_Printed.end(),
                        "WARNING: Shader Unsupported: 'Test/Shader' - All passes removed\n"),
              g_Printed.end());

    GetGraphicsCaps().hasRenderTextures = true;
    GetGraphicsCaps().npotRenderTextureSupport = 2;
    Pass* supportedGrab = QUARN_NEW(Pass, kMemShader)(kPassGrab);
    EXPECT_TRUE(supportedGrab->IsSupported());
    supportedGrab->Release();
    // The caps are global and outlive the test, so they are put back to their defaults.
    GetGraphicsCaps() = GraphicsCaps();
}

TEST_F(RuntimeShaderTest, QueueProjectorAndBatchingComeFromTheActiveSubShader)
{
    Capture capture;
    // "Transparent+5" gives 3000 + 5 = 3005. An unknown queue name and a missing tag both end at
    // 2000, but only the unknown name is logged. An unknown batching value leaves batching
    // allowed.
    const struct
    {
        const char* queue;
        const char* batching;
        int32_t renderQueue;
        int32_t batchingMode;
    } cases[] = {
        {"Transparent+5", "true", 3005, kBatchingDisabled},
        {"Nowhere", "LodFading", 2000, kBatchingDisabledLodFading},
        {nullptr, "sometimes", 2000, kBatchingAllowed},
    };
    for (const auto& c : cases)
    {
        RuntimeShader shader;
        SubShader* subShader = MakeSubShader({MakePass("ForwardBase")});
        if (c.queue != nullptr)
            subShader->tags[kShaderTagQueue] = GetOrCreateShaderTag(c.queue);
        subShader->tags[GetOrCreateShaderTag("DisableBatching")] = GetOrCreateShaderTag(c.batching);
        subShader->tags[kShaderTagIgnoreProjector] = kShaderTagTrue;
        shader.AddSubShader(subShader);
        shader.PostLoad();
        EXPECT_EQ(shader.renderQueue, c.renderQueue) << c.batching;
        EXPECT_EQ(shader.GetSubShaderRenderQueue(0), c.renderQueue) << c.batching;
        EXPECT_EQ(shader.batchingMode, c.batchingMode) << c.batching;
        EXPECT_TRUE(shader.ignoreProjector);
        EXPECT_EQ(shader.GetTag(kShaderTagIgnoreProjector, true), kShaderTagTrue);
    }
    // The capture spans the whole loop, so the message of the second row is still there.
    EXPECT_NE(std::find(g_Printed.begin(), g_Printed.end(), "Undefined Queue: 'Nowhere'"), g_Printed.end());
}

TEST_F(RuntimeShaderTest, FallbackCopiesShareTheirPassesAndMissingShadersArePrinted)
{
    // Declared outside the inner block so that it outlives the shader that borrows its passes.
    RuntimeShader fallback;
    fallback.AddSubShader(MakeSubShader({MakePass("ForwardBase")}));
    Pass* shared = fallback.GetSubShader(0).GetPass(0);
    {
        RuntimeShader shader;
        shader.fallbackName = "Fallback/Diffuse";
        shader.dependencies.push_back({"BaseMap", "Hidden/Base"});
        // The return value tells whether the name is known, and the shader itself comes back
        // through the reference.
        const ShaderDependencyLookup lookup = [&](const std::string& name, const RuntimeShader*& runtime) {
            runtime = name == "Fallback/Diffuse" ? &fallback : nullptr;
            return name == "Fallback/Diffuse";
        };
        shader.AddFallbackSubShaders(lookup);
        ASSERT_EQ(shader.GetSubShaderCount(), 1);
        EXPECT_EQ(shader.GetSubShader(0).GetPass(0), shared);
        // The sub-shader is copied but its pass is shared: one reference for the fallback and one
        // for the copy. The count returns to 1 once the inner shader is destroyed.
        EXPECT_EQ(shared->GetRefCount(), 2);

        // Starts after the successful fallback, so exactly two messages are expected: first the
        // missing dependency, then the missing fallback.
        Capture capture;
        shader.PrepareAfterConversion(lookup, nullptr);
        shader.fallbackName = "Gone";
        shader.AddFallbackSubShaders(lookup);
        ASSERT_EQ(g_Printed.size(), 2u);
        EXPECT_EQ(g_Printed[0], "Shader 'Test/Shader': dependency 'BaseMap' shader 'Hidden/Base' not found\n");
        EXPECT_EQ(g_Printed[1], "Shader 'Test/Shader': fallback shader 'Gone' not found\n");
    }
    EXPECT_EQ(shared->GetRefCount(), 1);
}
