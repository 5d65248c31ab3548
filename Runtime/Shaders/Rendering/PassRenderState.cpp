/*
 * Turns a pass's state values into device state objects and picks the sub-programs for a draw.
 * Apply drives it: FindSubPrograms chooses one sub-program per stage, the parameter values go to
 * the device, and then the device states for the key are looked up and set. Entries in
 * m_DeviceStates are shared by draws with the same key, which is either the caller's or a hash of
 * the resolved property values. CollectPropertyNames has to run before Apply for that hash to be
 * used. Variants that get refused are recorded and removed from the programs of each stage, and
 * the error shader steps in when no choice is left.
 */
#include "Runtime/Shaders/Rendering/PassRenderState.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/PreparedPassValues.h"
#include "Runtime/Shaders/Rendering/Program.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubProgram.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Core/Properties/PropertyResolution.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/StageParameterBuffers.h"

namespace Lumenkit
{
namespace
{
constexpr uint32_t kStateHashSeed = 0x9747B28C;
/// Bytes of parameter values one application keeps on the stack (a pass with a few vectors, matrices and
/// textures fits).
constexpr size_t kParameterBufferReserve = 512;
constexpr int kStackKeyValues = 496;

// Shared by all pass states; empty hooks are legal and are tested before each call.
PassErrorShaderHooks g_ErrorHooks;

float Resolve(const StateValue& v, const ShaderPropertySheet* material, const ShaderPropertySheet* context)
{
    return v.IsConstant() ? v.value : ResolveFloatProperty(material, context, v.name);
}

/// The value truncated toward zero, saturated to the int32 range (NaN gives 0).
int64_t Truncate(float value)
{
    if (std::isnan(value))
        return 0;
    // The float literal rounds up to 2147483648, so this catches everything from 2^31 on. The
    // largest float below it is 2147483520, which converts without overflow.
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return int64_t(value);
}

// Truncates first, then limits to lo..hi. With the range 0 to 10, 2.9 gives 2, -0.5 gives 0, 12
// gives 10 and NaN gives 0.
int Clamped(float value, int lo, int hi)
{
    const int64_t v = Truncate(value);
    return int(v < lo ? lo : v > hi ? hi : v);
}

void FillFace(const StencilOpValues& group, const ShaderPropertySheet* material, const ShaderPropertySheet* context,
              uint8_t& func, uint8_t& pass, uint8_t& fail, uint8_t& zfail, GfxStencilState& state)
{
    // A default group leaves this face's fields as the state was constructed and does not enable
    // the stencil. One face with a non-default group is enough to enable it for the whole state.
    if (group.IsDefault())
        return;
    func = uint8_t(Clamped(Resolve(group.comparison, material, context), 0, 8));
    pass = uint8_t(Clamped(Resolve(group.pass, material, context), 0, 7));
    fail = uint8_t(Clamped(Resolve(group.fail, material, context), 0, 7));
    zfail = uint8_t(Clamped(Resolve(group.depthFail, material, context), 0, 7));
    state.stencilEnable = 1;
}

// A linear search that keeps the order of first use. The order matters for the state property
// names, because ComputeStateKey hashes their values in list order.
void AddUnique(dynamic_array<FastPropertyName>& list, FastPropertyName name)
{
    for (const FastPropertyName& n : list)
        if (n == name)
            return;
    list.push_back(name);
}

void AddUnique(dynamic_array<ShaderKeywordSet>& list, const ShaderKeywordSet& set)
{
    for (const ShaderKeywordSet& s : list)
        if (s == set)
            return;
    list.push_back(set);
}
} // namespace

void SetPassErrorShaderHooks(const PassErrorShaderHooks& hooks)
{
    g_ErrorHooks = hooks;
}

bool StencilOpValues::IsDefault() const
{
    // A value read from a property is never default, even if it would resolve to 8 or 0, since the
    // answer must hold for every material.
    return comparison.IsConstant() && pass.IsConstant() && fail.IsConstant() && depthFail.IsConstant() &&
           comparison.value == 8.0f && pass.value == 0.0f && fail.value == 0.0f && depthFail.value == 0.0f;
}

PassRenderState::PassRenderState() = default;

PassRenderState::~PassRenderState()
{
    for (Program*& program : m_Programs)
        if (program != nullptr)
        {
            // Gives back the reference SetProgram took for this stage.
            program->Release(kMemShader);
            program = nullptr;
        }
}

// The key alone identifies an entry: on a hit the material and context are not read, so a caller
// must pass a different key when the resolved values differ. The returned reference points into
// m_DeviceStates and may be invalidated by the next entry added.
DeviceStateEntry& PassRenderState::GetDeviceStates(int32_t key, const ShaderPropertySheet* material,
                                                   const ShaderPropertySheet* context)
{
    for (DeviceStateEntry& entry : m_DeviceStates)
        if (entry.key == key)
            return entry;

    GfxBlendState blendState;
    // Values from materials are arbitrary floats, so each is limited to its range before being
    // narrowed to a byte. Without that, 256 would wrap to 0.
    blendState.srcBlend = uint8_t(Clamped(Resolve(blend[kSrcFactor], material, context), 0, 10));
    blendState.dstBlend = uint8_t(Clamped(Resolve(blend[kDstFactor], material, context), 0, 10));
    blendState.srcBlendAlpha = uint8_t(Clamped(Resolve(blend[kSrcFactorAlpha], material, context), 0, 10));
    blendState.dstBlendAlpha = uint8_t(Clamped(Resolve(blend[kDstFactorAlpha], material, context), 0, 10));
    blendState.blendOp = uint8_t(Clamped(Resolve(blend[kBlendOp], material, context), 0, 35));
    blendState.blendOpAlpha = uint8_t(Clamped(Resolve(blend[kBlendOpAlpha], material, context), 0, 35));
    blendState.renderTargetWriteMask = uint32_t(Clamped(Resolve(blend[kColorMask], material, context), 0, 15));
    // On/off values are compared with zero rather than truncated, so 0.5 switches alpha-to-mask
    // on, where Clamped would have made it 0. Depth write below follows the same rule.
    blendState.alphaToMask = Resolve(blend[kAlphaToMask], material, context) != 0.0f ? 1 : 0;

    GfxDepthState depthState;
    depthState.depthWrite = Resolve(depthWrite, material, context) != 0.0f ? 1 : 0;
    depthState.depthFunc = uint8_t(Clamped(Resolve(depthFunc, material, context), 0, 8));

    GfxRasterState rasterState;
    rasterState.cullMode = Clamped(Resolve(cullMode, material, context), 0, 2);
    // The constant bias loses its fraction, 1.7 becoming 1, while the slope-scaled bias stays a
    // float.
    rasterState.depthBias = int32_t(Truncate(Resolve(depthBias, material, context)));
    rasterState.slopeScaledDepthBias = Resolve(slopeDepthBias, material, context);

    GfxStencilState stencilState;
    // The masks keep their low eight bits instead of being clamped: 255 stays 255, 256 becomes 0
    // and -1 becomes 255.
    stencilState.readMask = uint8_t(Truncate(Resolve(stencilReadMask, material, context)) & 0xFF);
    stencilState.writeMask = uint8_t(Truncate(Resolve(stencilWriteMask, material, context)) & 0xFF);
    const StencilOpValues* front = &stencilFront;
    const StencilOpValues* back = &stencilBack;
    // A non-default general group overrides the per-face groups according to the resolved cull
    // mode: 0 replaces both, 1 only the back and 2 only the front. The face that is not replaced
    // keeps its own group. This is why the raster state has to be resolved before the stencil
    // state.
    if (!stencilGeneral.IsDefault())
    {
        if (rasterState.cullMode == 0)
            front = back = &stencilGeneral;
        else if (rasterState.cullMode == 1)
            back = &stencilGeneral;
        else
            front = &stencilGeneral;
    }
    FillFace(*front, material, context, stencilState.stencilFuncFront, stencilState.stencilPassOpFront,
             stencilState.stencilFailOpFront, stencilState.stencilZFailOpFront, stencilState);
    FillFace(*back, material, context, stencilState.stencilFuncBack, stencilState.stencilPassOpBack,
             stencilState.stencilFailOpBack, stencilState.stencilZFailOpBack, stencilState);

    GfxDevice& device = GetGfxDevice();
    DeviceStateEntry entry;
    entry.key = key;
    entry.blend = device.CreateBlendState(blendState);
    entry.depth = device.CreateDepthState(depthState);
    entry.raster = device.CreateRasterState(rasterState);
    entry.stencil = device.CreateStencilState(stencilState);
    m_DeviceStates.push_back(entry);
    return m_DeviceStates.back();
}

// Rebuilds the list from scratch, so it can be called again after the state values change. The
// stencil reference is left out on purpose of the key: Apply resolves it for each draw and passes
// it beside the state object, so it needs no entry of its own.
void PassRenderState::CollectPropertyNames(const ShaderPropertySheet* defaults,
                                           dynamic_array<FastPropertyName>& shaderList)
{
    m_StatePropertyNames.clear();
    m_PerDrawKey = false;
    const StateValue* visit[] = {
        &blend[kSrcFactor],        &blend[kDstFactor],         &blend[kSrcFactorAlpha],  &blend[kDstFactorAlpha],
        &blend[kColorMask],        &blend[kAlphaToMask],       &blend[kBlendOp],         &blend[kBlendOpAlpha],
        &depthWrite,               &depthFunc,                 &cullMode,                &depthBias,
        &slopeDepthBias,           &stencilReadMask,           &stencilWriteMask,        &stencilGeneral.comparison,
        &stencilGeneral.pass,      &stencilGeneral.fail,       &stencilGeneral.depthFail, &stencilFront.comparison,
        &stencilFront.pass,        &stencilFront.fail,         &stencilFront.depthFail,  &stencilBack.comparison,
        &stencilBack.pass,         &stencilBack.fail,          &stencilBack.depthFail,
    };
    for (const StateValue* value : visit)
    {
        const FastPropertyName name = value->name;
        // Constants carry no name to look up, and an index above the mask marks a built-in
        // property; neither goes into the list or affects the key.
        if (name.index == -1 || name.index > kPropertyNameIndexMask)
            continue;
        AddUnique(m_StatePropertyNames, name);
        // A single name without a float default is enough to switch the whole pass to per-draw
        // keys.
        if (defaults == nullptr || defaults->FindFloat(name) < 0)
            m_PerDrawKey = true;
    }
    for (const FastPropertyName& name : m_StatePropertyNames)
        AddUnique(shaderList, name);
}

bool PassRenderState::IsSupportedByCaps() const
{
    if (m_Broken)
        return false;
    // Blending is judged from entry 0, so before any entry exists there is nothing to test and the
    // pass counts as supported. Calling this after the first GetDeviceStates gives the full
    // answer.
    if (m_DeviceStates.empty() || m_DeviceStates[0].blend == nullptr)
        return true;
    const GfxBlendState& b = m_DeviceStates[0].blend->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int s = b.srcBlend, d = b.dstBlend, sa = b.srcBlendAlpha, da = b.dstBlendAlpha;
    const int o = b.blendOp, oa = b.blendOpAlpha;
    if ((s == kBlendSrcColor || s == kBlendOneMinusSrcColor || d == kBlendDstColor || d == kBlendOneMinusDstColor) &&
        !caps.hasBlendColorFactors)
        return false;
    // Any difference between the colour and alpha halves, in either factor or in the operation,
    // needs separate alpha blending.
    if ((s != sa || d != da || o != oa) && !caps.hasSeparateAlphaBlend)
        return false;
    const auto isSub = [](int op) { return op == kBlendOpSub || op == kBlendOpRevSub; };
    const auto isMinMax = [](int op) { return op == kBlendOpMin || op == kBlendOpMax; };
    const auto isAdvanced = [](int op) { return op >= kBlendOpFirstAdvanced && op <= kBlendOpLastAdvanced; };
    if ((isSub(o) || isSub(oa)) && !caps.hasBlendSubtract)
        return false;
    if ((isMinMax(o) || isMinMax(oa)) && !caps.hasBlendMinMax)
        return false;
    if (o >= kBlendOpFirstLogical && o < kBlendOpFirstAdvanced && !caps.hasBlendLogicOps)
        return false;
    // An advanced operation has to be the same for colour and alpha, even on a device that has the
    // capability.
    if (isAdvanced(o) && (!caps.hasBlendAdvanced || oa != o))
        return false;
    // Reached with an advanced alpha operation over a colour operation that is not advanced, since
    // a mismatch the other way has already returned above.
    if (isAdvanced(oa) && oa != o)
        return false;
    return true;
}

void PassRenderState::SetProgram(int stage, Program* program)
{
    if (program == nullptr || stage < 0 || stage >= kPassStageCount)
        return;
    // An unusable program marks the state broken for good, as nothing here clears the flag, and
    // the program already in the slot stays there.
    if (!program->IsUsable())
    {
        m_Broken = true;
        return;
    }
    // The new reference is taken before the old one is dropped, so setting the same program again
    // cannot destroy it in between.
    program->AddRef();
    // The kept choice may point at sub-programs of the program being replaced.
    m_ChoiceValid = false;
    if (m_Programs[stage] != nullptr)
        m_Programs[stage]->Release(kMemShader);
    m_Programs[stage] = program;
    // Sets that already failed in this program are taken over, so RemoveFailedVariants can drop
    // them from the other stages too.
    for (const ShaderKeywordSet& set : program->GetFailedKeywordSets())
        m_FailedKeywordSets.push_back(set);
    program->UpdateUsesShadowKeywords();
}

void PassRenderState::RemoveFailedVariants()
{
    if (m_FailedKeywordSets.empty())
        return;
    // Each set is removed from all stages, because a draw needs the stages to agree on keywords. A
    // program left unusable by the removal breaks the whole state.
    for (Program* program : m_Programs)
        if (program != nullptr)
        {
            program->RemoveVariants(m_FailedKeywordSets);
            if (!program->IsUsable())
                m_Broken = true;
        }
}

bool PassRenderState::UsesShadowKeywords() const
{
    for (Program* program : m_Programs)
        if (program != nullptr && program->UsesShadowKeywords())
            return true;
    return false;
}

// Tries the stages in order and starts over whenever one refuses, so the result never mixes stages
// chosen before and after a refusal. A clean result is kept and reused while the keywords and the
// global choice revision stay the same. The error path is never kept, so it is worked out again on
// the next call.
void PassRenderState::FindSubPrograms(const Shader* shader, const Pass* pass, const ShaderPassContext& context,
                                      SubProgram* out[kPassStageCount])
{
    const ShaderKeywordSet requested = context.keywords;
    // Read before the search and compared again afterwards, so a choice made while some program
    // changed its own choices is not kept.
    const uint32_t revision = Program::GetChoiceRevision();
    if (m_ChoiceValid && m_ChoiceRevision == revision && m_ChoiceKeywords == requested)
    {
        for (int k = 0; k < kPassStageCount; ++k)
            out[k] = m_Choice[k];
        return;
    }
    m_ChoiceValid = false;
    ShaderKeywordSet matched;
    bool retried = false;
    bool needError = false;
    int failures = 0;
    for (int i = 0; i < kPassStageCount; ++i)
    {
        out[i] = nullptr;
        if (m_Programs[i] == nullptr)
            continue;
        int status = 0;
        out[i] = m_Programs[i]->FindSubProgram(shader, pass, requested, matched, status);
        if (status != kSubProgramRefused)
            continue;
        // Both the requested and the matched set are marked in every stage, so the next round has
        // to settle on another variant everywhere.
        for (Program* program : m_Programs)
            if (program != nullptr)
            {
                program->MarkFailed(requested);
                program->MarkFailed(matched);
            }
        for (int k = 0; k < kPassStageCount; ++k)
            out[k] = nullptr;
        ++failures;
        retried = true;
        // The loop's increment turns -1 into 0. Refusals one to nine restart the search; the tenth
        // sets needError and lets the loop run out, and whatever later stages still store is
        // cleared on the error path.
        if (failures < kMaxSubProgramRetries)
            i = -1; // restart at stage 0
        else
            needError = true;
    }
    if (retried)
    {
        // The programs' failed sets are gathered first and removed afterwards, so a set known to
        // one stage is dropped from all. If that leaves a program unusable, m_Broken sends this
        // draw to the error shader even though a retry succeeded.
        for (Program* program : m_Programs)
            if (program != nullptr)
                for (const ShaderKeywordSet& set : program->GetFailedKeywordSets())
                    AddUnique(m_FailedKeywordSets, set);
        RemoveFailedVariants();
        needError |= m_Broken;
    }
    if (!needError)
    {
        SubProgram* fragment = out[kPassStageFragment];
        // The choice stands unless the vertex stage is empty while the fragment sub-program holds
        // a GPU program of kind 6. That combination goes on to the error shader even without a
        // refusal.
        if (out[kPassStageVertex] != nullptr || fragment == nullptr || fragment->GetGpuProgram() == nullptr ||
            fragment->GetGpuProgram()->GetKind() != 6)
        {
            // Every program answered from its cache or chose anew without a refusal: the same keywords get
            // the same answer until a program's choices change.
            if (!retried && Program::GetChoiceRevision() == revision)
            {
                m_ChoiceValid = true;
                m_ChoiceRevision = revision;
                m_ChoiceKeywords = requested;
                for (int k = 0; k < kPassStageCount; ++k)
                    m_Choice[k] = out[k];
            }
            return;
        }
    }

    // The error shader's programs.
    for (int k = 0; k < kPassStageCount; ++k)
        out[k] = nullptr;
    // Each link may be missing: no hook, no error shader, no active sub-shader or no pass. The
    // stages then stay null and the draw goes on without programs.
    const RuntimeShader* errorShader = g_ErrorHooks.getErrorShader != nullptr ? g_ErrorHooks.getErrorShader() : nullptr;
    const SubShader* errorSubShader = errorShader != nullptr ? errorShader->GetActiveSubShader() : nullptr;
    const Pass* errorPass = errorSubShader != nullptr && errorSubShader->GetPassCount() > 0 ? errorSubShader->GetPass(0)
                                                                                           : nullptr;
    if (errorPass != nullptr)
        for (int k = 0; k < kPassStageCount; ++k)
        {
            Program* program = errorPass->GetState().GetProgram(k);
            if (program == nullptr || program->GetSubPrograms().empty())
                continue;
            // The first sub-program is taken whatever the keywords are. It bypasses
            // FindSubProgram, so its GPU program has to be ensured here before Apply asks for it.
            out[k] = program->GetSubPrograms()[0];
            out[k]->EnsureGpuProgram();
        }
    // After refusals the shader is queued for a state refresh. Without any, this point is reached
    // only through the kind 6 case above, and the shader is queued for the error fallback.
    void (*queue)(const Shader*) = retried ? g_ErrorHooks.queueForStateRefresh : g_ErrorHooks.queueForErrorFallback;
    if (queue != nullptr)
        queue(shader);
}

const VertexChannelMap* PassRenderState::Apply(int32_t key, const ShaderPropertySheet* material,
                                               const ShaderPassContext& context, const Shader* shader,
                                               const Pass* pass, PreparedPassValues* prepared)
{
    GfxDevice& device = GetGfxDevice();
    SubProgram* subPrograms[kPassStageCount];
    FindSubPrograms(shader, pass, context, subPrograms);

    GpuProgram* programs[kPassStageCount];
    GpuProgramParameters* params[kPassStageCount];
    for (int i = 0; i < kPassStageCount; ++i)
    {
        programs[i] = subPrograms[i] != nullptr ? subPrograms[i]->GetGpuProgram() : nullptr;
        params[i] = subPrograms[i] != nullptr ? &subPrograms[i]->GetParams() : nullptr;
    }
    // Three ways to hand over parameter values: a threadable device gets the material's kept
    // buffer, or one filled for this draw when there is no kept buffer or no material; any other
    // device reads the property sheet itself.
    if (device.IsThreadable() && prepared != nullptr && material != nullptr)
    {
        PreparedPassValues::Entry& entry = prepared->Get(this, programs, params, material, &context.properties);
        const uint8_t* values[kPassStageCount];
        // A negative offset means the stage has no values. Offsets become pointers only now, once
        // the buffer has stopped growing, because growth may move it.
        for (int i = 0; i < kPassStageCount; ++i)
            values[i] = entry.offsets[i] < 0 ? nullptr : entry.buffer.data() + entry.offsets[i];
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(entry.boundPrograms, entry.boundParams, values);
    }
    else if (device.IsThreadable())
    {
        // A pass's usual values fit on the stack; a larger set moves the buffer to the heap.
        alignas(16) uint8_t onStack[kParameterBufferReserve];
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        buffer.assign_view(onStack, onStack + kParameterBufferReserve);
        // Empties the view but keeps the stack memory as capacity, so values are written from
        // offset 0.
        buffer.clear();
        GpuProgram* boundPrograms[kPassStageCount];
        const GpuProgramParameters* boundParams[kPassStageCount];
        int64_t offsets[kPassStageCount];
        PrepareStageParameterBuffers(buffer, boundPrograms, boundParams, offsets, programs, params, material,
                                     &context.properties);
        const uint8_t* values[kPassStageCount];
        for (int i = 0; i < kPassStageCount; ++i)
            values[i] = offsets[i] < 0 ? nullptr : buffer.data() + offsets[i];
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(boundPrograms, boundParams, values);
    }
    else
    {
        const GpuProgramParameters* constParams[kPassStageCount];
        for (int i = 0; i < kPassStageCount; ++i)
            constParams[i] = params[i];
        // This call takes a single sheet, so without a material the context's properties stand in
        // for it.
        device.SetShadersMainThread(programs, constParams, material != nullptr ? *material : context.properties);
    }

    // The caller's key is replaced by a hash of this draw's values. GetDeviceStates is called only
    // to make sure the entry exists; the search below then finds it.
    if (m_PerDrawKey)
    {
        key = ComputeStateKey(m_StatePropertyNames, material, &context.properties);
        GetDeviceStates(key, material, &context.properties);
    }
    const DeviceStateEntry* entry = nullptr;
    for (const DeviceStateEntry& e : m_DeviceStates)
        if (e.key == key)
        {
            entry = &e;
            break;
        }
    // A key nobody prepared falls back to entry 0 instead of creating a new one. If there are no
    // entries at all, one is made under key 0, so the index is valid.
    if (entry == nullptr)
    {
        if (m_DeviceStates.empty())
            GetDeviceStates(0, material, &context.properties);
        entry = &m_DeviceStates[0];
    }
    device.SetBlendState(entry->blend);
    device.SetDepthState(entry->depth);
    device.SetRasterState(entry->raster);
    const int ref = int(Truncate(Resolve(stencilRef, material, &context.properties)));
    // When the context does not let the pass set its stencil, only the reference is updated and
    // the bound stencil state stays.
    if (context.applyPassStencil)
        device.SetStencilState(entry->stencil, ref);
    else
        device.SetStencilReference(ref);
    SubProgram* vertex = subPrograms[kPassStageVertex];
    return vertex != nullptr ? &vertex->GetChannels() : nullptr;
}

// Hashes the raw bytes of the floats, in list order. Equal numbers with different bits, such as
// 0.0 and -0.0, therefore give different keys and separate entries.
int32_t ComputeStateKey(const dynamic_array<FastPropertyName>& names, const ShaderPropertySheet* material,
                        const ShaderPropertySheet* context)
{
    if (names.empty())
        return 0;
    float onStack[kStackKeyValues];
    dynamic_array<float> onHeap(kMemTempAlloc);
    float* values = onStack;
    // Up to 496 names use the stack array of 1984 bytes; 497 or more need the heap. If that
    // allocation fails the key is 0, the same as for no names.
    if (names.size() > size_t(kStackKeyValues))
    {
        if (!onHeap.resize_uninitialized(names.size()))
            return 0;
        values = onHeap.data();
    }
    for (size_t i = 0; i < names.size(); ++i)
        values[i] = ResolveFloatProperty(material, context, names[i]);
    return int32_t(MurmurHash2(values, names.size() * sizeof(float), kStateHashSeed));
}

int32_t ComputePassParametersHash(const Pass& pass, const ShaderKeywordSet& keywords,
                                  const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                                  const Shader* shader)
{
    // The buffer starts with the pass address and the keyword words, followed by the stages'
    // values. Because the address is part of it, the hash means something only while the pass
    // lives in this process.
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    const uintptr_t address = reinterpret_cast<uintptr_t>(&pass);
    // Widened to 64 bits so the address fills its eight bytes on 32-bit platforms too.
    const uint64_t address64 = uint64_t(address);
    buffer.resize_uninitialized(8 + sizeof(keywords.words));
    std::memcpy(buffer.data(), &address64, 8);
    std::memcpy(buffer.data() + 8, keywords.words, sizeof(keywords.words));
    for (int stage = 0; stage < kPassStageCount; ++stage)
    {
        Program* program = pass.GetState().GetProgram(stage);
        // An empty stage or one without a matching sub-program adds nothing. The refusal status is
        // not acted on here: marking variants as failed is left to FindSubPrograms.
        if (program == nullptr)
            continue;
        ShaderKeywordSet matched;
        int status = 0;
        SubProgram* subProgram = program->FindSubProgram(shader, &pass, keywords, matched, status);
        if (subProgram != nullptr)
            subProgram->GetParams().WriteValuesMainThread(material, context, buffer, nullptr);
    }
    return int32_t(MurmurHash2(buffer.data(), buffer.size(), kStateHashSeed));
}
} // namespace Lumenkit
