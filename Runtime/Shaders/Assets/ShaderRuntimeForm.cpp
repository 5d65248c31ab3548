// Shader: parsing into the runtime form, the shared default form of unsupported shaders, the shadow-caster
// pass, queries that answer as an empty shader while there is no form, and the pending refresh lists.
#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/Binary/BinaryShaderData.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseShaderText.h"
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/PassRenderState.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/ShaderConversion.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
// Turns shader text into the runtime form used for rendering and keeps each shader on a form of
// its own, on the one shared default form, or on none. Parse builds the form and falls back to the
// default when conversion fails; GetErrorShader installs that default. A shader frees its form
// only when it differs from the default. m_ShadowCasterPass points into the form, so it must be
// cleared or looked up again whenever the form changes. Passes queue shaders through hooks, and
// ProcessPendingShaderChanges applies the queues later.
constexpr int32_t kEmptyShaderQueue = 2000;

// Shared by many shaders, so none of them frees it, not even the error shader that built it;
// CleanupDefaultShader does.
Lumenkit::RuntimeShader* g_DefaultRuntime = nullptr;
Shader* g_ErrorShader = nullptr;
Shader* g_ClearShader = nullptr;
// Both lists hold instance ids, not pointers, so a shader destroyed while queued is looked up
// again and skipped instead of dereferenced.
std::vector<int32_t> g_FallbackList;
std::vector<int32_t> g_RefreshList;

Shader* ResolveShader(int32_t id)
{
    return dynamic_cast<Shader*>(Object::IDToPointer(id));
}

const Lumenkit::RuntimeShader* HookErrorShader()
{
    // Read at call time, so a default form installed after the hooks is still the one passes
    // receive.
    return g_DefaultRuntime;
}

void InstallHooks()
{
    // The static initializer runs the body once, however often Parse and SetDefaultRuntimeShader
    // call this.
    static const bool installed = [] {
        Lumenkit::PassErrorShaderHooks hooks;
        hooks.getErrorShader = &HookErrorShader;
        hooks.queueForStateRefresh = &QueueShaderForStateRefresh;
        hooks.queueForErrorFallback = &QueueShaderForErrorFallback;
        Lumenkit::SetPassErrorShaderHooks(hooks);
        return true;
    }();
    (void)installed;
}

bool SameName(const Shader& shader, const std::string& name)
{
    return name == shader.GetShaderName().c_str();
}
} // namespace

void Shader::DestroyOwnRuntime()
{
    // Comparing with the default is the whole ownership test, so g_DefaultRuntime must not change
    // while a shader still holds the old default.
    if (m_Runtime != nullptr && m_Runtime != g_DefaultRuntime)
        QuarnDelete(m_Runtime, kMemShader);
    m_Runtime = nullptr;
}

Shader::~Shader()
{
    // Forgetting the pointer makes the next GetErrorShader load the shader again instead of
    // returning a destroyed one.
    if (g_ErrorShader == this)
        g_ErrorShader = nullptr;
    if (g_ClearShader == this)
        g_ClearShader = nullptr;
    DestroyOwnRuntime();
}

void Shader::ReleaseBeforeDestroy()
{
    // Leaves m_Runtime null, so the destructor's own call finds nothing more to free.
    DestroyOwnRuntime();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

void Shader::AwakeAfterLoad(int32_t mode)
{
    TextAsset::AwakeAfterLoad(mode);
    ParseIfNeeded();
}

void Shader::AwakeOnLoadingThread()
{
    // The constructor put the shader on the default form with m_NeedsParse false, a state
    // ParseIfNeeded takes as finished. Dropping the form and setting the flag makes the newly
    // loaded text get parsed.
    if (m_Runtime == g_DefaultRuntime)
    {
        m_Runtime = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        m_NeedsParse = true;
    }
}

bool Shader::SetScriptText(std::string_view text)
{
    // The text goes in first because ParseIfNeeded below reads m_Script.
    TextAsset::SetScriptText(text);
    m_NeedsParse = true;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    ParseIfNeeded();
    return IsSupported();
}

void Shader::ParseIfNeeded()
{
    // A null form counts as unparsed even with the flag clear, so a shader that failed while there
    // was no default form is tried again on the next call.
    if (!m_NeedsParse && m_Runtime != nullptr)
        return;
    Parse();
    UpdateShadowCasterPass();
}

void Shader::Parse()
{
    InstallHooks();
    DestroyOwnRuntime();
    if (!IsGfxDeviceCreated())
    {
        // Tools and loads before the device exist: only the name is read; the conversion waits for a device.
        ShaderErrors errors;
        Lumenkit::ParsedShader* tree = Lumenkit::ParseShaderText(m_Script.c_str(), m_Script.size(), 4, errors);
        m_ShaderName.assign(tree != nullptr ? tree->name.c_str() : "");
        Lumenkit::DestroyParsedShader(tree);
        m_Runtime = g_DefaultRuntime;
        // Keeps the request open: each later ParseIfNeeded tries again until a device exists.
        m_NeedsParse = true;
        return;
    }
    m_NeedsParse = false;

    Lumenkit::ShaderConversionSource source;
    source.name = NamedObject::GetName();
    source.instanceID = GetInstanceID();
    // Finds a shader that the text refers to by name: the dependency list first, then, unless
    // baked, the global manager, whose hit is recorded as a dependency. False means not found;
    // true with a null runtime means found but unsupported.
    source.findShader = [this](const std::string& name, const Lumenkit::RuntimeShader*& runtime) {
        Shader* found = nullptr;
        for (const PPtr<Shader>& dependency : m_Dependencies)
        {
            Shader* candidate = dependency;
            if (candidate != nullptr && SameName(*candidate, name))
            {
                found = candidate;
                break;
            }
        }
        if (found == nullptr && !m_ShaderIsBaked)
            if (ScriptMapper* mapper = GetScriptMapperPtr())
                if ((found = mapper->FindShader(name)) != nullptr)
                    m_Dependencies.push_back(PPtr<Shader>(found));
        // A shader naming itself is turned away, because m_Runtime is null during the conversion
        // and ParseIfNeeded would enter Parse again.
        if (found == nullptr || found == this)
            return false;
        found->ParseIfNeeded();
        // The default form is not handed out here, so the conversion can tell an unsupported
        // shader from a working one.
        runtime = found->IsSupported() ? found->m_Runtime : nullptr;
        return true;
    };
    source.getCompressedProgram = [this](int32_t index, const uint8_t*& begin, const uint8_t*& end) {
        // The sign is tested before the cast, which would turn -1 into 4294967295.
        return index >= 0 && LocateBinarySubProgram(m_ProgramBlob.data(), m_ProgramBlob.size(), uint32_t(index),
                                                    begin, end);
    };
    // An unbaked list is rebuilt by findShader during the conversion, so old entries go first. A
    // baked list must stay, since nothing would refill it.
    if (!m_ShaderIsBaked)
        m_Dependencies.clear();

    ShaderErrors errors;
    Lumenkit::ParsedShader* tree = nullptr;
    const int32_t renderer = int32_t(GetGfxDevice().GetRenderer());
    m_Runtime = Lumenkit::ParseAndCreateRuntimeShader(m_Script.c_str(), m_Script.size(), tree, errors, renderer,
                                                      source);
    // The name is copied before the tree that holds it is destroyed; a null tree gives an empty
    // name.
    m_ShaderName.assign(tree != nullptr ? tree->name.c_str() : "");
    Lumenkit::DestroyParsedShader(tree);
    // From here on GetCompressedProgram finds an empty blob, until a reading Transfer fills it
    // again.
    m_ProgramBlob = dynamic_array<uint8_t>(kMemDynamicArray);
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;

    if (m_Runtime == nullptr)
    {
        ConsolePrintf("WARNING: Shader Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        m_Runtime = g_DefaultRuntime;
    }
    else if (m_Runtime->GetSubShaderCount() == 0)
    {
        ConsolePrintf("ERROR: Shader %s - Has No SubShaders - Setting to default shader.\n", m_ShaderName.c_str());
        ErrorStringObject(FormatString("No valid subshaders in '%s'.shader", m_ShaderName.c_str()).c_str(),
                          GetInstanceID());
        // This form exists but has nothing to draw with; it is still the shader's own, so it is
        // freed before the default takes its place.
        DestroyOwnRuntime();
        m_Runtime = g_DefaultRuntime;
    }
}

void Shader::UseDefaultRuntimeShader()
{
    DestroyOwnRuntime();
    m_Runtime = g_DefaultRuntime;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

bool Shader::IsSupported() const
{
    // Also false for the error shader once its form has become the default.
    return m_Runtime != nullptr && m_Runtime != g_DefaultRuntime;
}

void Shader::UpdateShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_Runtime == nullptr)
        return;
    m_Runtime->PostLoad();
    m_ShadowCasterPass = FindShadowCasterPass(m_ShadowCasterPassIndex);
}

Lumenkit::Pass* Shader::FindShadowCasterPass(uint32_t& index) const
{
    index = 0;
    if (m_Runtime == nullptr)
        return nullptr;
    // The first match in sub-shader order wins. `index` counts within that sub-shader, and which
    // sub-shader it was is not reported.
    for (int s = 0; s < m_Runtime->GetSubShaderCount(); ++s)
    {
        const Lumenkit::SubShader& sub = m_Runtime->GetSubShader(s);
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            const int32_t value = FindShaderTag(sub.GetPass(p)->tags, kShaderTagLightMode);
            // A negative value means the pass has no such tag, so no name is looked up. The
            // comparison ignores case, so "ShadowCaster" matches.
            if (value >= 0 && StrICmp(GetShaderTagName(value).c_str(), "SHADOWCASTER") == 0)
            {
                index = uint32_t(p);
                return sub.GetPass(p);
            }
        }
    }
    return nullptr;
}

Lumenkit::Pass* Shader::GetShadowCasterPass(int subShader, uint32_t& passIndex) const
{
    passIndex = 0;
    if (m_Runtime == nullptr || subShader < 0 || subShader >= m_Runtime->GetSubShaderCount())
        return nullptr;
    const Lumenkit::SubShader& sub = m_Runtime->GetSubShader(subShader);
    if (!sub.castsShadows)
        return nullptr;
    // With no caster of its own, the sub-shader borrows the shader-wide one, which may sit
    // elsewhere: if the cached pass is pass 2 of sub-shader 0, asking for sub-shader 1 returns
    // that pass with index 2. Use the returned pointer rather than indexing sub-shader 1 with it.
    if (sub.shadowCasterPass < 0)
    {
        passIndex = m_ShadowCasterPassIndex;
        return m_ShadowCasterPass;
    }
    passIndex = uint32_t(sub.shadowCasterPass);
    return sub.GetPass(sub.shadowCasterPass);
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_Runtime != nullptr ? m_Runtime->activeSubShader : -1;
}

int Shader::GetPassCount(int subShader) const
{
    if (m_Runtime == nullptr || subShader < 0 || subShader >= m_Runtime->GetSubShaderCount())
        return 0;
    return m_Runtime->GetSubShader(subShader).GetPassCount();
}

int32_t Shader::GetRenderQueue() const
{
    return m_Runtime != nullptr ? m_Runtime->renderQueue : kEmptyShaderQueue;
}

int Shader::FindSubShaderWithTagValue(int32_t tag, int32_t value) const
{
    if (m_Runtime == nullptr)
        return -1;
    for (int s = 0; s < m_Runtime->GetSubShaderCount(); ++s)
        if (FindShaderTag(m_Runtime->GetSubShader(s).tags, tag) == value)
            return s;
    return -1;
}

bool Shader::IsBatchingDisabled(float lodFade) const
{
    const int32_t mode = m_Runtime != nullptr ? m_Runtime->batchingMode : Lumenkit::kBatchingAllowed;
    // In the fading mode the answer depends on the object: lodFade 0 still allows batching, 0.5
    // disables it.
    return mode == Lumenkit::kBatchingDisabled || (mode == Lumenkit::kBatchingDisabledLodFading && lodFade != 0.0f);
}

ShaderPropertySheet* Shader::CopyDefaultProperties(MemoryLabel label) const
{
    // An empty sheet instead of null, so callers without a runtime form need no special case.
    // `label` serves the sheet's arrays; the object itself comes from kMemShader.
    if (m_Runtime == nullptr)
        return QUARN_NEW(ShaderPropertySheet, kMemShader)(label);
    return m_Runtime->CreatePropertySheet(label);
}

Shader* GetErrorShader()
{
    if (g_ErrorShader == nullptr)
    {
        g_ErrorShader = dynamic_cast<Shader*>(
            GetBuiltinResourceManager().GetResource(Shader::kClassID, "Internal-ErrorShader.shader"));
        if (g_ErrorShader != nullptr)
        {
            g_ErrorShader->ParseIfNeeded();
            // Must be asked before installing: the form still counts as the shader's own here,
            // while afterwards it equals the default and IsSupported turns false.
            if (g_ErrorShader->IsSupported())
                SetDefaultRuntimeShader(g_ErrorShader->GetRuntimeShader());
        }
    }
    return g_ErrorShader;
}

Shader* GetClearShader()
{
    if (g_ClearShader == nullptr)
        g_ClearShader =
            dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, "Internal-Clear.shader"));
    return g_ClearShader;
}

void SetDefaultRuntimeShader(Lumenkit::RuntimeShader* runtime)
{
    // Installed here as well as in Parse, so passes can reach a default form set before any shader
    // was parsed.
    InstallHooks();
    g_DefaultRuntime = runtime;
}

Lumenkit::RuntimeShader* GetDefaultRuntimeShader()
{
    return g_DefaultRuntime;
}

void QueueShaderForErrorFallback(const Shader* shader)
{
    g_FallbackList.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void QueueShaderForStateRefresh(const Shader* shader)
{
    g_RefreshList.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void ProcessPendingShaderChanges()
{
    if (g_FallbackList.empty() && g_RefreshList.empty())
        return;
    // Refreshes run first because they can add to the fall-back list, which is then handled in the
    // same call: a shader whose two sub-shaders are both removed ends with 0 and switches to the
    // default below.
    for (int32_t id : g_RefreshList)
    {
        Shader* shader = ResolveShader(id);
        if (shader == nullptr || !shader->IsSupported())
            continue;
        shader->GetRuntimeShader()->RemoveUnsupportedSubShaders();
        // The cached pass may have belonged to a sub-shader just removed, so it is looked up
        // again.
        shader->UpdateShadowCasterPass();
        if (shader->GetRuntimeShader()->GetSubShaderCount() == 0)
            g_FallbackList.push_back(id);
    }
    std::vector<int32_t>().swap(g_RefreshList);
    for (int32_t id : g_FallbackList)
    {
        Shader* shader = ResolveShader(id);
        // Also absorbs duplicates: after the first switch the shader is no longer supported, and
        // its second entry is skipped.
        if (shader == nullptr || !shader->IsSupported())
            continue;
        shader->UseDefaultRuntimeShader();
    }
    std::vector<int32_t>().swap(g_FallbackList);
}

void CleanupDefaultShader()
{
    Lumenkit::RuntimeShader* runtime = g_DefaultRuntime;
    if (runtime == nullptr)
        return;
    // No shader may keep the form, or it would free it again.
    dynamic_array<Object*> shaders;
    Object::FindObjectsOfClass(Shader::kClassID, shaders, false);
    for (Object* object : shaders)
    {
        auto* shader = static_cast<Shader*>(object);
        if (shader->m_Runtime == runtime)
        {
            // Set to null directly, without freeing, as the form is deleted once below. The error
            // shader is normally among these, since its form is the default.
            shader->m_Runtime = nullptr;
            shader->m_ShadowCasterPass = nullptr;
            shader->m_ShadowCasterPassIndex = 0;
        }
    }
    g_DefaultRuntime = nullptr;
    QuarnDelete(runtime, kMemShader);
}
