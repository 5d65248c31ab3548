/*
 * Holds the ordered sub-shaders of a shader and decides which one is active and which serves each
 * render path. Sub-shaders are added first, then copies from the fallback, then
 * PrepareAfterConversion drops the unsupported ones and gathers property names. PostLoad makes the
 * choices afterwards, as they are stored as indices into that list and removing an element would
 * shift them. Because the list is searched from the front, a shader's own sub-shaders win over
 * those of its fallback.
 */
#include "Runtime/Shaders/Rendering/RuntimeShader.h"

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace Lumenkit
{
namespace
{
bool g_BatchingTagsRegistered = false;
} // namespace

RuntimeShader::RuntimeShader() = default;

RuntimeShader::~RuntimeShader()
{
    // Passing null drops the reference held on the defaults sheet.
    SetPropertyDefaults(nullptr);
    for (SubShader* subShader : m_SubShaders)
        QuarnDelete(subShader, kMemShader);
}

void RuntimeShader::AddSubShader(SubShader* subShader)
{
    if (subShader != nullptr)
        m_SubShaders.push_back(subShader);
}

void RuntimeShader::SetPropertyDefaults(ShaderPropertySheet* sheet)
{
    if (m_PropertyDefaults != nullptr)
        m_PropertyDefaults->Release(kMemShader);
    m_PropertyDefaults = sheet;
}

SubShader* RuntimeShader::GetActiveSubShader() const
{
    // Before PostLoad the index is still -1 and is read as 0, so the first sub-shader counts as
    // active. An empty list gives null.
    const int index = activeSubShader < 0 ? 0 : activeSubShader;
    return size_t(index) < m_SubShaders.size() ? m_SubShaders[size_t(index)] : nullptr;
}

void RuntimeShader::AddFallbackSubShaders(const ShaderDependencyLookup& lookup)
{
    if (fallbackName.empty())
        return;
    const RuntimeShader* fallback = nullptr;
    if (!lookup || !lookup(fallbackName, fallback))
    {
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", GetCurrentShaderName().c_str(),
                      fallbackName.c_str());
        return;
    }
    if (fallback == nullptr)
    {
        ConsolePrintf("Shader '%s': failed to set fallback shader '%s'\n", GetCurrentShaderName().c_str(),
                      fallbackName.c_str());
        return;
    }
    // The count is taken before appending. If the fallback is this shader with 2 sub-shaders, the
    // list ends at 4 instead of growing while it is being walked.
    const size_t count = fallback->m_SubShaders.size(); // the fallback may be this shader
    m_SubShaders.reserve(m_SubShaders.size() + count);
    for (size_t i = 0; i < count; ++i)
        m_SubShaders.push_back(QUARN_NEW(SubShader, kMemShader)(*fallback->m_SubShaders[i]));
}

void RuntimeShader::PrepareAfterConversion(const ShaderDependencyLookup& lookup, ShaderErrors*)
{
    for (const auto& dependency : dependencies)
    {
        // The lookup serves only to report a missing shader; the result is not kept.
        const RuntimeShader* found = nullptr;
        if (!lookup || !lookup(dependency.second, found))
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", GetCurrentShaderName().c_str(),
                          dependency.first.c_str(), dependency.second.c_str());
    }
    // Done before the names are collected, so removed passes contribute none.
    RemoveUnsupportedSubShaders();
    for (SubShader* subShader : m_SubShaders)
        for (int p = 0; p < subShader->GetPassCount(); ++p)
        {
            PassRenderState& state = subShader->GetPass(p)->GetState();
            state.CollectPropertyNames(m_PropertyDefaults, statePropertyNames);
        }
}

void RuntimeShader::RemoveUnsupportedSubShaders()
{
    // Walking from the back keeps the indices still to be visited valid after an erase.
    // RemoveUnsupportedPasses returning false means the whole sub-shader goes.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
        if (!m_SubShaders[i]->RemoveUnsupportedPasses())
        {
            QuarnDelete(m_SubShaders[i], kMemShader);
            m_SubShaders.erase(m_SubShaders.begin() + ptrdiff_t(i));
        }
}

void RuntimeShader::PostLoad()
{
    for (SubShader* subShader : m_SubShaders)
    {
        subShader->PostLoad();
        litPaths |= subShader->litPaths;
    }
    const int32_t maxLOD = maximumLOD == -1 ? GetGlobalMaximumLOD() : maximumLOD;
    activeSubShader = -1;
    for (int p = 0; p < kRenderPathCount; ++p)
    {
        renderPathChoice[p] = -1;
        for (size_t k = 0; k < m_SubShaders.size(); ++k)
        {
            const SubShader& subShader = *m_SubShaders[k];
            // Sub-shaders without passes or above the LOD limit can be neither active nor chosen
            // for a path: with a limit of 200, one with lod 300 is passed over.
            if (subShader.GetPassCount() == 0 || subShader.lod > maxLOD)
                continue;
            // The active sub-shader is the first eligible one, whatever render paths its mask
            // names.
            if (activeSubShader == -1)
                activeSubShader = int32_t(k);
            // Bit p of the mask stands for path p, so a mask of 5 serves paths 0 and 2. The first
            // match ends the search for this path.
            if ((subShader.renderPathMask >> p & 1) != 0)
            {
                renderPathChoice[p] = int32_t(k);
                break;
            }
        }
    }
    // From path 2 on, a choice is dropped when a lower path chose an earlier sub-shader. If path 1
    // chose 0 and path 2 chose 1, path 2 goes back to -1; if both chose 1, both stay.
    for (int p = 2; p < kRenderPathCount; ++p)
    {
        const int32_t c = renderPathChoice[p];
        if (c == -1)
            continue;
        for (int q = 0; q < p; ++q)
            if (renderPathChoice[q] != -1 && renderPathChoice[q] < c)
            {
                renderPathChoice[p] = -1;
                break;
            }
    }
    // With nothing eligible the index falls back to 0, so GetActiveSubShader still returns the
    // first sub-shader if there is one.
    if (activeSubShader == -1)
        activeSubShader = 0;

    if (!g_BatchingTagsRegistered)
    {
        GetOrCreateShaderTag("DisableBatching");
        GetOrCreateShaderTag("true");
        GetOrCreateShaderTag("LodFading");
        g_BatchingTagsRegistered = true;
    }

    // The settings return to their defaults first, so a repeated PostLoad does not keep values
    // from a previously active sub-shader.
    renderQueue = 2000;
    ignoreProjector = false;
    batchingMode = kBatchingAllowed;
    const SubShader* active = GetActiveSubShader();
    if (active == nullptr)
        return;
    const int32_t queue = FindShaderTag(active->tags, kShaderTagQueue);
    if (queue != -1)
    {
        // An unknown queue name is reported and the default of 2000 stays in place.
        const std::string text = GetShaderTagName(queue);
        int32_t parsed = 2000;
        if (ParseQueueName(text, parsed))
            renderQueue = parsed;
        else
            ErrorString("Undefined Queue: '" + text + "'");
    }
    ignoreProjector = FindShaderTag(active->tags, kShaderTagIgnoreProjector) == kShaderTagTrue;
    const int32_t batching = FindShaderTag(active->tags, GetOrCreateShaderTag("DisableBatching"));
    // An absent tag gives -1 and leaves batching allowed, as does a value other than the two
    // tested here.
    if (batching == kShaderTagTrue)
        batchingMode = kBatchingDisabled;
    else if (batching != -1 && batching == GetOrCreateShaderTag("LodFading"))
        batchingMode = kBatchingDisabledLodFading;
}

int32_t RuntimeShader::GetTag(int32_t key, bool activeOnly) const
{
    if (activeOnly)
    {
        const SubShader* active = GetActiveSubShader();
        return active != nullptr ? FindShaderTag(active->tags, key) : -1;
    }
    // Without activeOnly the first sub-shader in list order that has the tag decides, even if it
    // is not the active one.
    for (const SubShader* subShader : m_SubShaders)
    {
        const int32_t value = FindShaderTag(subShader->tags, key);
        if (value != -1)
            return value;
    }
    return -1;
}

int32_t RuntimeShader::GetSubShaderRenderQueue(int index) const
{
    // An index outside the list, like a sub-shader whose own queue is -1, gets the shader-wide
    // queue set by PostLoad.
    if (index < 0 || size_t(index) >= m_SubShaders.size())
        return renderQueue;
    const int32_t queue = m_SubShaders[size_t(index)]->renderQueue;
    return queue != -1 ? queue : renderQueue;
}

ShaderPropertySheet* RuntimeShader::CreatePropertySheet(MemoryLabel label) const
{
    // The sheet object itself is allocated under kMemShader; the caller's label is handed to its
    // constructor. Without defaults the new sheet starts out with nothing copied in.
    if (m_PropertyDefaults != nullptr)
        return QUARN_NEW(ShaderPropertySheet, kMemShader)(label, *m_PropertyDefaults);
    return QUARN_NEW(ShaderPropertySheet, kMemShader)(label);
}

void RuntimeShader::PrewarmDeviceStates(int32_t key, const ShaderPropertySheet* material,
                                        const ShaderPropertySheet* context)
{
    // The returned states are ignored here; the calls are made so that the states exist before
    // drawing asks for them.
    for (SubShader* subShader : m_SubShaders)
        for (int p = 0; p < subShader->GetPassCount(); ++p)
            subShader->GetPass(p)->GetState().GetDeviceStates(key, material, context);
}
} // namespace Lumenkit
