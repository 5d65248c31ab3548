/*
 * Tests how a pass turns its render state and programs into what the device binds. State values,
 * given as literals or read from a property sheet by name, become device state entries cached
 * under a key; Apply picks an entry by key and binds it with the sub-programs that best match the
 * context's keywords. The tests cover value conversion, key handling, device capabilities, retries
 * after refused variants and the remembered program choice. They share a fixture that sets up the
 * property names and shader system, and some change global caps or hooks that must be put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/PassRenderState.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

using namespace Lumenkit;

namespace
{
// Needs the property name registry, so it is called from test bodies, after SetUp, and not from
// static initialisers.
FastPropertyName Name(const char* text)
{
    return FastPropertyName{FastPropertyName::IndexOf(text)};
}

class PassRenderStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitPropertyNameRegistry();
        InitShaderSystem();
    }
    void TearDown() override
    {
        // The hooks read globals that point at objects local to a test, so they are cleared here;
        // left in place, they would lead later tests to a destroyed shader.
        SetPassErrorShaderHooks({});
        CleanupShaderSystem();
    }
    ShaderRuntimeTestDevice device;
    ShaderPropertySheet material{kMemTempAlloc};
};
} // namespace

// Feeds a property value into one state field at a time and reads the result back from the device
// state it produces.
TEST_F(PassRenderStateTest, PropertyValuesAreTruncatedAndClampedIntoTheDeviceStates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values lose their fraction and are then fitted to the field: 12.7 becomes 12 and then 10.
    // The colour mask is clamped, as 17 gives 15, where keeping the low four bits would give 1.
    // The read mask wraps instead, as 256 gives 0, where clamping would give 255. NaN gives 0, and
    // huge values stop at the limits of the range; a plain cast of these to int would be
    // undefined.
    const struct
    {
        const char* what;
        float value;
        int expected;
    } cases[] = {
        {"source factor", 12.7f, 10}, {"source factor", -3.0f, 0},    {"colour mask", 17.0f, 15},
        {"read mask", 256.0f, 0},     {"write mask", 255.9f, 255},    {"cull", 5.0f, 2},
        {"depth test", 1e30f, 8},     {"depth bias", nan, 0},         {"depth bias", -1e30f, -2147483647 - 1},
        {"blend op", 40.0f, 35},
    };
    const FastPropertyName value = Name("_StateValue");
    int32_t key = 1;
    for (const auto& c : cases)
    {
        PassRenderState state;
        const std::string what = c.what;
        // Picks the field by its label. This chain and the one that reads the result must know the
        // same labels, because an unknown label falls through to the blend operation in both.
        StateValue* target = what == "source factor" ? &state.blend[PassRenderState::kSrcFactor]
                             : what == "colour mask" ? &state.blend[PassRenderState::kColorMask]
                             : what == "read mask"   ? &state.stencilReadMask
                             : what == "write mask"  ? &state.stencilWriteMask
                             : what == "cull"        ? &state.cullMode
                             : what == "depth test"  ? &state.depthFunc
                             : what == "depth bias"  ? &state.depthBias
                                                     : &state.blend[PassRenderState::kBlendOp];
        // Once a field has a name its value is read from the sheet, not from the literal stored
        // beside it.
        target->name = value;
        material.SetFloat(value, c.value, false);
        const DeviceStateEntry& entry = state.GetDeviceStates(key++, &material, nullptr);
        const GfxBlendState& blend = entry.blend->sourceState;
        const int got = what == "source factor" ? blend.srcBlend
                        : what == "colour mask" ? int(blend.renderTargetWriteMask)
                        : what == "read mask"   ? entry.stencil->sourceState.readMask
                        : what == "write mask"  ? entry.stencil->sourceState.writeMask
                        : what == "cull"        ? entry.raster->sourceState.cullMode
                        : what == "depth test"  ? entry.depth->sourceState.depthFunc
                        : what == "depth bias"  ? entry.raster->sourceState.depthBias
                                                : blend.blendOp;
        EXPECT_EQ(got, c.expected) << c.what << " " << c.value;
    }
}

// The general group replaces the settings of a face that is not culled; a culled face keeps its
// own. The expected 3 and 5 are the comparisons set on the general and back groups, and 8 is what
// a face reads when nothing was set. In the fourth row the back face keeps its 5 although it is
// culled.
TEST_F(PassRenderStateTest, TheGeneralStencilGroupFeedsTheFacesTheCullModeLeaves)
{
    const struct
    {
        int cull;
        bool generalSet;
        bool backSet;
        int front;
        int back;
        bool enabled;
    } cases[] = {
        {2, true, false, 3, 8, true},  // back culled: the front face uses the general group
        {1, true, false, 8, 3, true},  // front culled: the back face uses it
        {0, true, false, 3, 3, true},  // no culling: both
        {2, false, true, 8, 5, true},  // no general group: front and back groups as they are
        {2, false, false, 8, 8, false}, // nothing set: stencil off
    };
    for (const auto& c : cases)
    {
        PassRenderState state;
        state.cullMode.value = float(c.cull);
        if (c.generalSet)
            state.stencilGeneral.comparison.value = 3.0f;
        if (c.backSet)
            state.stencilBack.comparison.value = 5.0f;
        const GfxStencilState& s = state.GetDeviceStates(0, nullptr, nullptr).stencil->sourceState;
        EXPECT_EQ(s.stencilFuncFront, c.front) << c.cull << c.generalSet << c.backSet;
        EXPECT_EQ(s.stencilFuncBack, c.back) << c.cull << c.generalSet << c.backSet;
        EXPECT_EQ(s.stencilEnable != 0, c.enabled) << c.cull << c.generalSet << c.backSet;
    }
}

// A property declared in the shader's defaults may change only with the caller's key, so its
// states are cached under that key. A property missing from the defaults can change between any
// two draws, so its value has to enter the key on each Apply.
TEST_F(PassRenderStateTest, DeclaredPropertiesUseTheCallersKeyUndeclaredOnesKeyEveryApplication)
{
    ShaderPropertySheet defaults(kMemTempAlloc);
    const FastPropertyName declared = Name("_SrcBlend");
    const FastPropertyName global = Name("_GlobalCull");
    defaults.SetFloat(declared, 1.0f, false);
    ShaderPassContext context;

    PassRenderState plain;
    plain.blend[PassRenderState::kSrcFactor].name = declared;
    dynamic_array<FastPropertyName> shaderNames;
    // Comparing the state's names with the defaults is what decides HasPerDrawKey, so this comes
    // before the query.
    plain.CollectPropertyNames(&defaults, shaderNames);
    EXPECT_FALSE(plain.HasPerDrawKey());
    plain.GetDeviceStates(0, &defaults, nullptr);
    // Compares addresses: asking twice for one key must give the same cached entry, not an equal
    // copy.
    EXPECT_EQ(&plain.GetDeviceStates(0, &defaults, nullptr), &plain.GetDeviceStates(0, &defaults, nullptr));
    // Entry 0 was built from the defaults and keeps source factor 1; the material's 5 goes into a
    // new entry under key 7. Changing a declared value therefore calls for a different key.
    material.SetFloat(declared, 5.0f, false);
    plain.GetDeviceStates(7, &material, nullptr);
    EXPECT_EQ(plain.GetDeviceStateEntries().size(), 2u); // one entry per distinct key
    plain.Apply(7, &material, context, nullptr, nullptr);
    EXPECT_EQ(plain.GetDeviceStateEntries().size(), 2u);
    EXPECT_EQ(device.GetCurrentBlendState()->sourceState.srcBlend, 5);
    // The result is 1 although the material passed in holds 5: the fallback uses entry 0 as it was
    // built and does not evaluate the sheet again.
    plain.Apply(99, &material, context, nullptr, nullptr); // no entry for 99: entry 0
    EXPECT_EQ(device.GetCurrentBlendState()->sourceState.srcBlend, 1);

    PassRenderState perDraw;
    perDraw.blend[PassRenderState::kSrcFactor].name = declared;
    perDraw.cullMode.name = global;
    perDraw.CollectPropertyNames(&defaults, shaderNames);
    EXPECT_TRUE(perDraw.HasPerDrawKey());
    EXPECT_EQ(shaderNames.size(), 2u);
    perDraw.GetDeviceStates(0, &defaults, nullptr);
    // The caller's key stays 0 throughout, so only the value of `_GlobalCull` tells the draws
    // apart. The third round repeats the first value and must find its entry again instead of
    // adding a fourth.
    for (float cull : {1.0f, 0.0f, 1.0f})
    {
        material.SetFloat(global, cull, false);
        perDraw.Apply(0, &material, context, nullptr, nullptr);
        EXPECT_EQ(device.GetCurrentRasterState()->sourceState.cullMode, int(cull));
    }
    EXPECT_EQ(perDraw.GetDeviceStateEntries().size(), 3u); // entry 0 and the two computed keys
    dynamic_array<FastPropertyName> names;
    names.push_back(global);
    EXPECT_EQ(ComputeStateKey(names, &material, nullptr), ComputeStateKey(names, &material, nullptr));
    // With no names to mix in, the key is 0, the same key under which these tests build the
    // default entry.
    dynamic_array<FastPropertyName> none;
    EXPECT_EQ(ComputeStateKey(none, &material, nullptr), 0);
}

// Each row sets blend factors and operations, switches on certain caps and asks whether the pass
// can run. Factor 3 needs hasBlendColorFactors, and a source alpha factor that differs from the
// colour factor needs hasSeparateAlphaBlend. In the last two rows both required caps are on, yet
// the pass is refused, because operations 21 and 22 are not accepted when colour and alpha use
// different operations.
TEST_F(PassRenderStateTest, BlendingTheDeviceCannotDoMakesThePassUnsupported)
{
    const struct
    {
        int src, dst, srcAlpha, op, opAlpha;
        void (*caps)(GraphicsCaps&);
        bool supported;
    } cases[] = {
        {1, 0, 1, 0, 0, nullptr, true},
        {3, 0, 3, 0, 0, nullptr, false},
        {3, 0, 3, 0, 0, [](GraphicsCaps& c) { c.hasBlendColorFactors = true; }, true},
        {1, 0, 5, 0, 0, nullptr, false},
        {1, 0, 5, 0, 0, [](GraphicsCaps& c) { c.hasSeparateAlphaBlend = true; }, true},
        {1, 0, 1, 1, 1, nullptr, false},
        {1, 0, 1, 3, 3, nullptr, false},
        {1, 0, 1, 3, 3, [](GraphicsCaps& c) { c.hasBlendMinMax = true; }, true},
        {1, 0, 1, 5, 5, [](GraphicsCaps& c) { c.hasSeparateAlphaBlend = true; }, false},
        {1, 0, 1, 21, 21, [](GraphicsCaps& c) { c.hasBlendAdvanced = true; }, true},
        {1, 0, 1, 21, 0, [](GraphicsCaps& c) { c.hasBlendAdvanced = true; c.hasSeparateAlphaBlend = true; }, false},
        {1, 0, 1, 0, 22, [](GraphicsCaps& c) { c.hasBlendAdvanced = true; c.hasSeparateAlphaBlend = true; }, false},
    };
    int row = 0;
    for (const auto& c : cases)
    {
        // The caps are global, so each row starts from the defaults and sees only what its own
        // function switches on.
        GetGraphicsCaps() = GraphicsCaps();
        if (c.caps != nullptr)
            c.caps(GetGraphicsCaps());
        PassRenderState state;
        state.blend[PassRenderState::kSrcFactor].value = float(c.src);
        state.blend[PassRenderState::kDstFactor].value = float(c.dst);
        state.blend[PassRenderState::kSrcFactorAlpha].value = float(c.srcAlpha);
        state.blend[PassRenderState::kBlendOp].value = float(c.op);
        state.blend[PassRenderState::kBlendOpAlpha].value = float(c.opAlpha);
        state.GetDeviceStates(0, nullptr, nullptr);
        EXPECT_EQ(state.IsSupportedByCaps(), c.supported) << "row " << row;
        ++row;
    }
    // Gives later tests the default caps. The checks in the loop do not leave the test on failure,
    // so this line is still reached.
    GetGraphicsCaps() = GraphicsCaps();
}

namespace
{
// The hooks are lambdas without captures, so they reach the error shader and the two lists through
// these globals.
const RuntimeShader* g_ErrorShader = nullptr;
std::vector<const Shader*> g_Refreshed;
std::vector<const Shader*> g_FellBack;
} // namespace

// When the device refuses a variant, the lookup removes it and tries the next best one. After ten
// refusals it gives up and hands out the error shader's programs, even if usable variants are
// left.
TEST_F(PassRenderStateTest, RefusedVariantsAreRetriedAndTheTenthRefusalBindsTheErrorShader)
{
    // The error shader: one pass whose vertex and fragment programs compile.
    RuntimeShader errorShader;
    SubShader* errorSubShader = QUARN_NEW(SubShader, kMemShader)();
    Pass* errorPass = QUARN_NEW(Pass, kMemShader)();
    for (int stage : {kPassStageVertex, kPassStageFragment})
    {
        Program* program = MakeTestProgram(stage, {{"error", ""}});
        errorPass->GetState().SetProgram(stage, program);
        // SetProgram takes a reference of its own, so the creator's is dropped. The pass needs no
        // such call, since AddPass takes over the caller's reference.
        program->Release(kMemShader);
    }
    errorSubShader->AddPass(errorPass);
    errorShader.AddSubShader(errorSubShader);
    g_ErrorShader = &errorShader;
    // Cleared once, before the loop. The row that expects nothing queued must therefore run before
    // the row that queues the shader.
    g_Refreshed.clear();
    g_FellBack.clear();
    PassErrorShaderHooks hooks;
    hooks.getErrorShader = [] { return g_ErrorShader; };
    hooks.queueForStateRefresh = [](const Shader* s) { g_Refreshed.push_back(s); };
    hooks.queueForErrorFallback = [](const Shader* s) { g_FellBack.push_back(s); };
    SetPassErrorShaderHooks(hooks);
    const Shader* shader = reinterpret_cast<const Shader*>(&errorShader); // an identity only
    ShaderPassContext context;
    ShaderKeywordSetFromString("K1", context.keywords);

    // With 3 refusals the fourth choice, "good3", is used and 12 - 3 = 9 variants remain. With 10
    // refusals the limit is reached although "good10" and "good11" were never tried.
    const struct
    {
        int refused;
        bool errorShaderBound;
    } cases[] = {{3, false}, {10, true}};
    for (const auto& c : cases)
    {
        // Best first for {K1}: {K1}, {}, then one-keyword sets in order; the first `refused` are refused.
        std::vector<std::pair<std::string, const char*>> variants;
        const char* sets[] = {"K1", "", "K2", "K3", "K4", "K5", "K6", "K7", "K8", "K9", "K10", "K11"};
        // The prefix of the code decides the outcome: "bad" variants are refused by the test
        // device, "good" ones compile. The number shows which variant was picked.
        for (int i = 0; i < 12; ++i)
            variants.push_back({(i < c.refused ? "bad" : "good") + std::to_string(i), sets[i]});
        Pass pass;
        Program* vertex = MakeTestProgram(kPassStageVertex, variants);
        Program* fragment = MakeTestProgram(kPassStageFragment, {{"fragment", "K99"}});
        pass.GetState().SetProgram(kPassStageVertex, vertex);
        pass.GetState().SetProgram(kPassStageFragment, fragment);
        vertex->Release(kMemShader);
        fragment->Release(kMemShader);

        SubProgram* out[kPassStageCount];
        pass.GetState().FindSubPrograms(shader, &pass, context, out);
        ASSERT_NE(out[kPassStageVertex], nullptr);
        auto* gpu = static_cast<TestGpuProgram*>(out[kPassStageVertex]->GetGpuProgram());
        if (c.errorShaderBound)
        {
            // Both stages must come from the error pass, even though only vertex variants were
            // refused; the pass's own fragment program is not combined with the error vertex
            // program.
            EXPECT_EQ(out[kPassStageVertex], errorPass->GetState().GetProgram(kPassStageVertex)->GetSubPrograms()[0]);
            EXPECT_EQ(out[kPassStageFragment],
                      errorPass->GetState().GetProgram(kPassStageFragment)->GetSubPrograms()[0]);
            EXPECT_EQ(g_Refreshed, std::vector<const Shader*>{shader}); // queued for a re-check
        }
        else
        {
            EXPECT_EQ(gpu->code, "good3");
            EXPECT_TRUE(g_Refreshed.empty());
            // The refused variants are gone (removal clears the cache); the next choice is then cached.
            EXPECT_EQ(pass.GetState().GetProgram(kPassStageVertex)->GetSubPrograms().size(), 9u);
            pass.GetState().FindSubPrograms(shader, &pass, context, out);
            SubProgram* chosen = out[kPassStageVertex];
            ASSERT_NE(chosen, nullptr);
            // Only the prefix is checked, so this second lookup may settle on any usable variant
            // that remains.
            EXPECT_EQ(static_cast<TestGpuProgram*>(chosen->GetGpuProgram())->code.rfind("good", 0), 0u);
            // The third lookup must return the same sub-program without the device creating
            // another GPU program, which shows that the choice came from the cache.
            const int compiled = device.created;
            pass.GetState().FindSubPrograms(shader, &pass, context, out);
            EXPECT_EQ(out[kPassStageVertex], chosen);
            EXPECT_EQ(device.created, compiled);
        }
        // Even the tenth refusal asks only for a state refresh; the fallback queue stays empty in
        // both rows.
        EXPECT_TRUE(g_FellBack.empty());
    }
}

// Covers two ends of SetProgram: a program that cannot be used marks the whole state as broken and
// unsupported, while usable ones are bound by Apply together with the stencil state.
TEST_F(PassRenderStateTest, AnUnusableProgramBreaksTheStateAndApplyBindsTheChosenPrograms)
{
    PassRenderState broken;
    // This program gets no sub-programs, so there is nothing that could be chosen for its stage.
    Program* empty = QUARN_NEW(Program, kMemShader)(0, kPassStageVertex);
    broken.SetProgram(kPassStageVertex, empty);
    empty->Release(kMemShader);
    EXPECT_TRUE(broken.IsBroken());
    EXPECT_FALSE(broken.IsSupportedByCaps());

    PassRenderState state;
    Program* vertex = MakeTestProgram(kPassStageVertex, {{"v", ""}});
    Program* fragment = MakeTestProgram(kPassStageFragment, {{"f", ""}});
    state.SetProgram(kPassStageVertex, vertex);
    state.SetProgram(kPassStageFragment, fragment);
    // One reference belongs to this test and one to the state; after the two releases below the
    // state alone keeps the programs alive.
    EXPECT_EQ(vertex->GetRefCount(), 2);
    vertex->Release(kMemShader);
    fragment->Release(kMemShader);
    state.stencilRef.value = 3.0f;
    // Setting a comparison is what turns the stencil on; the reference value by itself does not
    // enter the comparison.
    state.stencilGeneral.comparison.value = 4.0f;
    // Builds entry 0 first, because Apply with key 0 looks for it and the stencil check below
    // reads it.
    state.GetDeviceStates(0, nullptr, nullptr);
    ShaderPassContext context;
    context.applyPassStencil = true;
    const VertexChannelMap* channels = state.Apply(0, nullptr, context, nullptr, nullptr);
    ASSERT_EQ(device.bound.size(), 6u);
    EXPECT_EQ(static_cast<TestGpuProgram*>(device.bound[kPassStageVertex])->code, "v");
    EXPECT_EQ(static_cast<TestGpuProgram*>(device.bound[kPassStageFragment])->code, "f");
    // No program was set for slot 0, so it is bound as null instead of being left out.
    EXPECT_EQ(device.bound[0], nullptr);
    // The result is the vertex sub-program's own channel map, by address, so it is valid only as
    // long as that sub-program lives.
    EXPECT_EQ(channels, &state.GetProgram(kPassStageVertex)->GetSubPrograms()[0]->GetChannels());
    EXPECT_EQ(device.stencil, state.GetDeviceStateEntries()[0].stencil);
    EXPECT_EQ(device.GetStencilReference(), 3);
}

// The state remembers its last program choice. That memory must not answer for other keywords, nor
// survive the removal of the variant it points to.
TEST_F(PassRenderStateTest, TheRememberedChoiceFollowsTheKeywordsAndTheRemovalOfVariants)
{
    Pass pass;
    Program* vertex = MakeTestProgram(kPassStageVertex, {{"plain", ""}, {"fog", "FOG_ON"}, {"both", "FOG_ON SHADOWS"}});
    pass.GetState().SetProgram(kPassStageVertex, vertex);
    vertex->Release(kMemShader);
    // Looks up the vertex program for `keywords` and returns its code, or "none". The context is
    // new on each call, so whatever is remembered between calls is held by the pass and not by the
    // context.
    const auto chosen = [&](const char* keywords) {
        ShaderPassContext context;
        context.keywords = Keywords(keywords);
        SubProgram* out[kPassStageCount];
        pass.GetState().FindSubPrograms(nullptr, &pass, context, out);
        return out[kPassStageVertex] != nullptr ? static_cast<TestGpuProgram*>(out[kPassStageVertex]->GetGpuProgram())->code
                                                : std::string("none");
    };
    // The first four sets each differ from the one before, so an outdated choice would show as the
    // wrong code. The last repeats its predecessor and may be answered from memory.
    for (const char* keywords : {"FOG_ON", "", "FOG_ON SHADOWS", "FOG_ON", "FOG_ON"})
        EXPECT_EQ(chosen(keywords), std::string(keywords).empty() ? "plain" : std::string(keywords) == "FOG_ON" ? "fog" : "both")
            << keywords;
    // The variants chosen last are destroyed: the next choice is made anew, never the destroyed one.
    dynamic_array<ShaderKeywordSet> removed(kMemTempAlloc);
    removed.push_back(Keywords("FOG_ON"));
    removed.push_back(Keywords("FOG_ON SHADOWS"));
    // Only the variant without keywords is left after this, so both sets that had an exact match
    // must now give "plain".
    pass.GetState().GetProgram(kPassStageVertex)->RemoveVariants(removed);
    EXPECT_EQ(chosen("FOG_ON"), "plain");
    EXPECT_EQ(chosen("FOG_ON SHADOWS"), "plain");
}
