// Material: the working state with copy-on-write, property building and changes, pass application, the
// stored form, copies and the two process-wide materials.
#include "Runtime/Shaders/Assets/Material.h"

#include <algorithm>

#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Objects/Registry/ObjectDeletionCount.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/PassRenderState.h"
#include "Runtime/Shaders/Rendering/PreparedPassValues.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

namespace
{
/// Hide flags of the process-wide materials.
constexpr uint32_t kProcessMaterialHideFlags = 61;
/// Memory a built working state adds beyond its sheet.
constexpr int64_t kSharedDataOverhead = 176;
/// Awake mode of objects made from code.
constexpr int32_t kAwakeFromCode = 4;

// Both pointers stay null until the first call of their getter and go back to null in
// CleanupMaterialClass, so a later getter call makes a new material.
Quarn::Material* gDefaultMaterial = nullptr;
Quarn::Material* gFallbackMaterial = nullptr;

// Runs the steps a loaded object would get, Reset and then AwakeAfterLoad, so the result has a
// working state before any caller touches it. No shader is assigned yet, so both steps build
// against the error shader if there is one. Callers set m_Shader afterwards and must build or
// replace the state again. Returns null when no object could be produced.
Quarn::Material* NewEmptyMaterial()
{
    Object* object = Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    auto* material = static_cast<Quarn::Material*>(object);
    if (material != nullptr)
    {
        material->Reset();
        material->AwakeAfterLoad(kAwakeFromCode);
    }
    return material;
}
} // namespace

SharedMaterialData::SharedMaterialData() : properties(kMemMaterial)
{
}

// The base is default-constructed on purpose: passing `other` to it would tie the new object to a
// count that belongs to the holders of the old one. The flags are copied too, so a copy of a built
// state counts as built and needs no rebuild.
SharedMaterialData::SharedMaterialData(const SharedMaterialData& other)
    : ThreadSharedObject(), shader(other.shader), properties(kMemMaterial, other.properties), keywords(other.keywords),
      shadowCasterKey(other.shadowCasterKey), stateKey(other.stateKey), flags(other.flags)
{
}

namespace Quarn
{
Material::Material(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

Material::~Material()
{
    // Inside a destructor this call binds to Material's own override. It does nothing if the
    // release has already run, because that method nulls each pointer it frees.
    ReleaseBeforeDestroy();
}

// One template serves reading, writing and reference remapping, with the branch picked at compile
// time. The order of the Transfer calls is the stored layout, so reading and writing must go
// through the same sequence.
template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    // The number belongs to the stored layout below; a change to the fields or their order has to
    // be weighed against data already saved with it.
    transfer.SetVersion(6);
    if constexpr (TransferFunction::kIsRemapping)
    {
        // The name holds no references.
        transfer.Transfer(m_Shader, "m_Shader");
        // Saved texture entries refer to other objects, so they need remapping along with the
        // shader; the other fields hold plain values.
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
        return;
    }
    else
    {
        NamedObject::Transfer(transfer);
        if constexpr (TransferFunction::kIsWriting)
        {
            // A material written before it was built still lists every property of its shader.
            Shader* shader = ResolveShader();
            // A built state needs no filling here, since BuildProperties has already added the
            // shader's defaults to the saved values. ResolveShader is used above instead of
            // GetShader so that the error shader's properties are not written into a material
            // whose own shader is absent.
            const bool built = m_Shared != nullptr && (m_Shared->flags & SharedMaterialData::kPropertiesBuilt) != 0;
            if (!built && shader != nullptr && shader->GetRuntimeShader() != nullptr)
                if (const ShaderPropertySheet* defaults = shader->GetRuntimeShader()->GetPropertyDefaults())
                    m_SavedProperties.AddMissingFromSheet(*defaults);
        }
        transfer.Transfer(m_Shader, "m_Shader");
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
        // The keyword string can have any length, so the stream is aligned again before the
        // fixed-size numbers that follow.
        transfer.Align();
        transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
        transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
        // Tags are keyed by numbers handed out at run time, which need not match in another run.
        // The stored form therefore holds names, and reading turns each name back into this run's
        // number.
        std::map<std::string, std::string> tags;
        if constexpr (!TransferFunction::kIsReading)
            for (const auto& [key, value] : m_StringTagMap)
                tags.emplace(GetShaderTagName(key), GetShaderTagName(value));
        transfer.Transfer(tags, "stringTagMap");
        if constexpr (TransferFunction::kIsReading)
        {
            // Tags held before the read are dropped, so the map ends up with just the stored ones.
            m_StringTagMap.clear();
            for (const auto& [key, value] : tags)
                m_StringTagMap[GetOrCreateShaderTag(key)] = GetOrCreateShaderTag(value);
        }
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(Material)

void Material::ReleaseBeforeDestroy()
{
    // The prepared values belong to this material alone and are deleted outright, while the
    // working state is counted and only gives up this material's reference. Nulling both pointers
    // makes a second call harmless, which matters because the destructor calls this as well.
    if (m_Prepared != nullptr)
    {
        QuarnDelete(m_Prepared, kMemMaterial);
        m_Prepared = nullptr;
    }
    if (m_Shared == nullptr)
        return;
    m_Shared->flags &= uint8_t(~SharedMaterialData::kPropertiesBuilt);
    m_Shared->Release(kMemMaterial);
    m_Shared = nullptr;
}

SharedMaterialData& Material::GetOrCreateSharedData()
{
    if (m_Shared == nullptr)
        m_Shared = QUARN_NEW(SharedMaterialData, kMemMaterial)();
    return *m_Shared;
}

// The copy-on-write step: call it before writing to the working state, and take references into
// the state only afterwards, because m_Shared may point to a new object. With a count of 3, the
// material gets a copy with count 1 and the old object drops to 2, its values unchanged for the
// remaining holders. With a count of 1 nothing is copied.
void Material::UnshareMaterialData()
{
    if (m_Shared == nullptr || m_Shared->GetRefCount() == 1)
        return;
    SharedMaterialData* copy = QUARN_NEW(SharedMaterialData, kMemMaterial)(*m_Shared);
    m_Shared->Release(kMemMaterial);
    m_Shared = copy;
}

Shader* Material::ResolveShader() const
{
    const InstanceID id = m_Shader.GetInstanceID();
    if (id == kInstanceIDNone)
        return nullptr;
    const uint32_t deletions = GetObjectDeletionCount();
    // The cached pointer is used only if the ID matches and no object has been deleted since it
    // was found, so it can't outlive its shader. A null result is never taken from the cache: a
    // shader that becomes available later is found on the next call.
    if (m_ResolvedShader != nullptr && m_ResolvedShaderID == id && m_ResolvedShaderDeletions == deletions)
        return m_ResolvedShader;
    Shader* shader = m_Shader;
    m_ResolvedShader = shader;
    m_ResolvedShaderID = id;
    m_ResolvedShaderDeletions = deletions;
    return shader;
}

Shader* Material::GetShader() const
{
    // The result can still be null, when there is no error shader either, so callers check it.
    Shader* shader = ResolveShader();
    return shader != nullptr ? shader : GetErrorShader();
}

// Building can fail for lack of a shader, and then m_Shared may still be null and the built flag
// clear. Callers therefore test m_Shared again, and the next access tries the build once more.
void Material::EnsurePropertiesBuilt()
{
    if (m_Shared == nullptr || (m_Shared->flags & SharedMaterialData::kPropertiesBuilt) == 0)
        BuildProperties();
}

// Layers the values: the shader's defaults fill the cleared sheet first, then the saved values
// overwrite them. With a default of 0.5 and a saved 0.8 the sheet holds 0.8; a property with no
// saved value keeps its default, which also joins the saved values. Keywords are left alone, so
// callers that change them do so before building, as the shadow caster key hashes them.
void Material::BuildProperties()
{
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    const Lumenkit::RuntimeShader& runtime = *shader->GetRuntimeShader();
    UnshareMaterialData();
    // The sheet is about to be refilled and its layout may change, so buffers prepared from the
    // old one can't be patched.
    DropPreparedValues();
    SharedMaterialData& shared = GetOrCreateSharedData();
    shared.properties.Clear(false);
    if (const ShaderPropertySheet* defaults = runtime.GetPropertyDefaults())
    {
        shared.properties.CopyFrom(*defaults);
        m_SavedProperties.AddMissingFromSheet(*defaults);
    }
    m_SavedProperties.AssignToSheet(shared.properties);
    shared.shader = shader;
    shared.flags |= SharedMaterialData::kPropertiesBuilt;
    // Must come after the built flag is set, because UpdateStateKeys leaves both keys at 0 for an
    // unbuilt state.
    UpdateStateKeys();
}

void Material::ClearProperties()
{
    UnshareMaterialData();
    DropPreparedValues();
    SharedMaterialData& shared = GetOrCreateSharedData();
    shared.properties.Clear(false);
    // With the built flag cleared, the next EnsurePropertiesBuilt refills the sheet, even if the
    // caller's own build attempt returns early.
    shared.flags &= uint8_t(~SharedMaterialData::kPropertiesBuilt);
    shared.flags |= SharedMaterialData::kValuesChanged;
}

// Recomputes both keys from the current sheet, keywords and global properties. They are zeroed
// first, so each early return leaves 0 and not a key of older values, and the stale flag is
// cleared so that the attempt isn't repeated until something changes. It may replace m_Shared, so
// callers must not use references to the state taken before the call.
void Material::UpdateStateKeys()
{
    UnshareMaterialData();
    SharedMaterialData& shared = GetOrCreateSharedData();
    shared.flags &= uint8_t(~SharedMaterialData::kStateKeysStale);
    shared.shadowCasterKey = 0;
    shared.stateKey = 0;
    Shader* shader = ResolveShader();
    if (shader == nullptr || (shared.flags & SharedMaterialData::kPropertiesBuilt) == 0)
        return;
    Lumenkit::RuntimeShader* runtime = shader->GetRuntimeShader();
    if (runtime == nullptr)
        return;
    ShaderPassContext* global = GetGlobalPassContext();
    const ShaderPropertySheet* globals = global != nullptr ? &global->properties : nullptr;
    uint32_t casterIndex = 0;
    if (Lumenkit::Pass* caster = shader->GetShadowCasterPass(shader->GetActiveSubShaderIndex(), casterIndex))
        shared.shadowCasterKey =
            Lumenkit::ComputePassParametersHash(*caster, shared.keywords, &shared.properties, globals, shader);
    shared.stateKey = Lumenkit::ComputeStateKey(runtime->statePropertyNames, &shared.properties, globals);
    // Device states can only be made ahead of time once a device exists; the keys themselves don't
    // need one.
    if (IsGfxDeviceCreated())
        runtime->PrewarmDeviceStates(shared.stateKey, &shared.properties, globals);
}

// Decides whether a changed property feeds the render state. Only then are the keys marked stale,
// to be recomputed once at the next ApplyPass or AcquireSharedMaterialData however many setters
// ran before it.
void Material::MarkStateDirtyIfStateProperty(FastPropertyName name)
{
    Shader* shader = ResolveShader();
    // An unbuilt state needs no mark, since BuildProperties ends by computing the keys.
    if (shader == nullptr || m_Shared == nullptr || (m_Shared->flags & SharedMaterialData::kPropertiesBuilt) == 0)
        return;
    Lumenkit::RuntimeShader* runtime = shader->GetRuntimeShader();
    if (runtime == nullptr)
        return;
    UnshareMaterialData();
    m_Shared->shader = shader;
    bool affects = false;
    uint32_t casterIndex = 0;
    if (Lumenkit::Pass* caster = shader->GetShadowCasterPass(shader->GetActiveSubShaderIndex(), casterIndex))
    {
        const auto& names = caster->GetState().GetStatePropertyNames();
        // This search relies on the pass keeping its names sorted by index. The runtime shader's
        // list below is searched linearly and needs no order.
        affects = std::binary_search(names.begin(), names.end(), name,
                                     [](FastPropertyName a, FastPropertyName b) { return a.index < b.index; });
    }
    if (!affects)
        affects = std::find(runtime->statePropertyNames.begin(), runtime->statePropertyNames.end(), name) !=
                  runtime->statePropertyNames.end();
    if (affects)
        m_Shared->flags |= SharedMaterialData::kStateKeysStale;
}

void Material::DropPreparedValues()
{
    // Clears the contents but keeps the object, which the next ApplyPass uses again.
    if (m_Prepared != nullptr)
        m_Prepared->Clear();
}

void Material::NoteValueWritten(const ShaderPropertySheet& sheet, int countBefore, int type, FastPropertyName name)
{
    if (m_Prepared == nullptr)
        return;
    // An unchanged count means the value was overwritten in place, so the prepared copy can be
    // patched. Going from 12 to 13 properties means the sheet's layout grew, and positions
    // recorded earlier may no longer hold.
    if (sheet.GetPropertyCount() != countBefore)
        m_Prepared->Clear();
    else
        m_Prepared->PatchValue(type, name, sheet);
}

void Material::NoteScaleOffsetWritten(const ShaderPropertySheet& sheet, int countBefore, FastPropertyName name)
{
    if (m_Prepared == nullptr)
        return;
    const int32_t offset = sheet.FindTextureProperty(name);
    const TexturePropertyValue* record = offset >= 0 ? sheet.GetTextureAt(offset) : nullptr;
    // Without a texture record there is no position to patch, so the buffers are cleared in that
    // case as well.
    if (sheet.GetPropertyCount() != countBefore || record == nullptr)
        m_Prepared->Clear();
    else
        m_Prepared->PatchOffset(record->scaleOffsetOffset, sheet);
}

ShaderPropertySheet* Material::SheetForChange()
{
    // The build comes first because it may create the state that is then unshared and flagged.
    EnsurePropertiesBuilt();
    if (m_Shared == nullptr)
        return nullptr;
    UnshareMaterialData();
    m_Shared->flags |= SharedMaterialData::kValuesChanged;
    return &m_Shared->properties;
}

void Material::SetFloat(FastPropertyName name, float value)
{
    // The saved value is changed before the sheet is requested, because SheetForChange may build
    // the sheet from the saved values. A name without a saved entry gets none here. The other
    // setters follow the same order.
    if (auto it = m_SavedProperties.m_Floats.find(name.index); it != m_SavedProperties.m_Floats.end())
        it->second = value;
    if (ShaderPropertySheet* sheet = SheetForChange())
    {
        const int count = sheet->GetPropertyCount();
        sheet->SetFloat(name, value, false);
        NoteValueWritten(*sheet, count, kShaderPropFloat, name);
    }
    // Runs after the write: a first build inside SheetForChange clears the stale flag, and before
    // that build this call would return without marking anything.
    MarkStateDirtyIfStateProperty(name);
}

void Material::SetColor(FastPropertyName name, const ColorRGBA& value)
{
    if (auto it = m_SavedProperties.m_Colors.find(name.index); it != m_SavedProperties.m_Colors.end())
        it->second = value;
    if (ShaderPropertySheet* sheet = SheetForChange())
    {
        const int count = sheet->GetPropertyCount();
        sheet->SetVector(name, Vector4f{value.r, value.g, value.b, value.a}, false);
        NoteValueWritten(*sheet, count, kShaderPropVector, name);
    }
    MarkStateDirtyIfStateProperty(name);
}

void Material::SetColorComponent(FastPropertyName name, int component, float value)
{
    // Rejects indices that would fall outside the four-entry channel table below.
    if (component < 0 || component > 3)
        return;
    if (auto it = m_SavedProperties.m_Colors.find(name.index); it != m_SavedProperties.m_Colors.end())
    {
        ColorRGBA& c = it->second;
        // The order r, g, b, a matches the x, y, z, w order in which SetColor fills the vector, so
        // one component number selects the same channel in both places.
        float* const channels[4] = {&c.r, &c.g, &c.b, &c.a};
        *channels[component] = value;
    }
    if (ShaderPropertySheet* sheet = SheetForChange())
    {
        const int count = sheet->GetPropertyCount();
        sheet->SetVectorComponent(name, component, Vector4f{0.0f, 0.0f, 0.0f, 0.0f}, false, value);
        NoteValueWritten(*sheet, count, kShaderPropVector, name);
    }
    MarkStateDirtyIfStateProperty(name);
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    if (auto it = m_SavedProperties.m_TexEnvs.find(name.index); it != m_SavedProperties.m_TexEnvs.end())
        it->second.m_Texture = texture;
    Shader* shader = ResolveShader();
    // Tests the material's own shader, not the error shader. Without it only the saved entry
    // changes, and a later build with a real shader picks the texture up from there.
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
        if (ShaderPropertySheet* sheet = SheetForChange())
        {
            sheet->SetTexture(name, static_cast<const ShaderTextureSource*>(texture));
            // A new texture clears the prepared values as a whole; unlike numbers, it isn't
            // patched in place.
            DropPreparedValues();
        }
    MarkStateDirtyIfStateProperty(name);
}

void Material::SetTextureScaleAndOffset(FastPropertyName name, Vector2f scale, Vector2f offset)
{
    if (auto it = m_SavedProperties.m_TexEnvs.find(name.index); it != m_SavedProperties.m_TexEnvs.end())
    {
        it->second.m_Scale = scale;
        it->second.m_Offset = offset;
    }
    if (ShaderPropertySheet* sheet = SheetForChange())
    {
        const int count = sheet->GetPropertyCount();
        sheet->SetTextureScaleOffset(name, scale, offset);
        NoteScaleOffsetWritten(*sheet, count, name);
    }
    MarkStateDirtyIfStateProperty(name);
}

void Material::SetTextureScaleAndOffsetComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    if (auto it = m_SavedProperties.m_TexEnvs.find(name.index); it != m_SavedProperties.m_TexEnvs.end())
    {
        // Component 3 gives the offset, since 3 is not below 2, and then y, since 3 % 2 is 1;
        // component 0 gives the scale's x.
        Vector2f& pair = component < 2 ? it->second.m_Scale : it->second.m_Offset;
        (component % 2 == 0 ? pair.x : pair.y) = value;
    }
    if (ShaderPropertySheet* sheet = SheetForChange())
    {
        const int count = sheet->GetPropertyCount();
        sheet->SetTextureScaleOffsetComponent(name, component, value);
        NoteScaleOffsetWritten(*sheet, count, name);
    }
    MarkStateDirtyIfStateProperty(name);
}

float Material::GetFloat(FastPropertyName name)
{
    EnsurePropertiesBuilt();
    if (m_Shared == nullptr)
        return 0.0f;
    const int index = m_Shared->properties.FindIndex(kShaderPropFloat, name);
    // An unknown property reads as 0, the same as one set to 0; HasProperty tells the two apart.
    return index < 0 ? 0.0f : m_Shared->properties.GetFloatGammaSpace(index);
}

ColorRGBA Material::GetColor(FastPropertyName name)
{
    EnsurePropertiesBuilt();
    if (m_Shared == nullptr)
        return ColorRGBA{};
    const int index = m_Shared->properties.FindIndex(kShaderPropVector, name);
    if (index < 0)
        return ColorRGBA{};
    const Vector4f v = m_Shared->properties.GetVectorGammaSpace(index);
    return ColorRGBA{v.x, v.y, v.z, v.w};
}

bool Material::HasProperty(FastPropertyName name)
{
    EnsurePropertiesBuilt();
    return m_Shared != nullptr && m_Shared->properties.HasProperty(name);
}

Texture* Material::GetTexture(FastPropertyName name)
{
    EnsurePropertiesBuilt();
    // The texture is read from the saved values, not the sheet. The build above matters all the
    // same, because it adds entries for the shader's defaults.
    const auto it = m_SavedProperties.m_TexEnvs.find(name.index);
    return it == m_SavedProperties.m_TexEnvs.end() ? nullptr : static_cast<Texture*>(it->second.m_Texture);
}

Vector4f Material::GetTextureScaleAndOffset(FastPropertyName name)
{
    EnsurePropertiesBuilt();
    if (m_Shared != nullptr)
    {
        // The sheet is asked first. A texture it knows but that has no scale and offset slot
        // yields the identity at once; the saved values are consulted only when the sheet doesn't
        // know the name.
        const ShaderPropertySheet& sheet = m_Shared->properties;
        const int32_t offset = sheet.FindTextureProperty(name);
        if (offset >= 0)
        {
            const TexturePropertyValue* record = sheet.GetTextureAt(offset);
            if (record != nullptr && record->scaleOffsetOffset >= 0)
                return sheet.GetVectorAt(record->scaleOffsetOffset);
            return Vector4f{1.0f, 1.0f, 0.0f, 0.0f};
        }
    }
    const auto it = m_SavedProperties.m_TexEnvs.find(name.index);
    if (it != m_SavedProperties.m_TexEnvs.end())
        return Vector4f{it->second.m_Scale.x, it->second.m_Scale.y, it->second.m_Offset.x, it->second.m_Offset.y};
    return Vector4f{1.0f, 1.0f, 0.0f, 0.0f};
}

void Material::SetKeyword(const std::string& name, bool enabled)
{
    // Must precede taking the reference to the keyword set, which would otherwise belong to the
    // state other holders see.
    UnshareMaterialData();
    const ShaderKeyword keyword = GetOrCreateShaderKeyword(name.c_str());
    ShaderKeywordSet& set = GetOrCreateSharedData().keywords;
    if (set.IsEnabled(keyword) == enabled)
        return;
    if (enabled)
        set.Enable(keyword);
    else
        set.Disable(keyword);
    // The string is the stored form of the set, and AwakeAfterLoad and Reset parse it back, so it
    // has to follow each change. The keys depend on the keywords too, hence the stale mark.
    ShaderKeywordSetToString(set, m_ShaderKeywords);
    m_Shared->flags |= SharedMaterialData::kStateKeysStale;
}

void Material::EnableKeyword(const std::string& name)
{
    SetKeyword(name, true);
}

void Material::DisableKeyword(const std::string& name)
{
    SetKeyword(name, false);
}

const ShaderKeywordSet& Material::GetKeywordSet()
{
    return GetOrCreateSharedData().keywords;
}

int32_t Material::GetTag(int32_t tag) const
{
    const auto it = m_StringTagMap.find(tag);
    return it == m_StringTagMap.end() ? -1 : it->second;
}

int Material::GetRenderQueue() const
{
    // Zero counts as a custom queue; only a negative value defers to the shader. SetShader writes
    // the shader's queue into this field, so it usually decides after that call.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Shader* shader = GetShader();
    return shader != nullptr ? shader->GetRenderQueue() : 2000;
}

int Material::GetPassCount() const
{
    const Shader* shader = GetShader();
    return shader != nullptr ? shader->GetPassCount(shader->GetActiveSubShaderIndex()) : 0;
}

const VertexChannelMap* Material::SetPass(int pass, ShaderPassContext& context, int subShader)
{
    Shader* shader = GetShader();
    Lumenkit::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // Indices run from 0 to count - 1: with 2 sub-shaders, 0 and 1 pass and 2 returns null. The
    // pass index gets the same check below.
    if (runtime == nullptr || subShader < 0 || subShader >= runtime->GetSubShaderCount())
        return nullptr;
    const Lumenkit::SubShader& sub = runtime->GetSubShader(subShader);
    if (pass < 0 || pass >= sub.GetPassCount())
        return nullptr;
    return ApplyPass(sub.GetPass(pass), context, shader, pass);
}

const VertexChannelMap* Material::ApplyPass(Lumenkit::Pass* pass, ShaderPassContext& context, Shader* shader,
                                            int passIndex)
{
    (void)passIndex;
    // The material's keywords apply to this pass only. They are merged into the caller's set and
    // the saved set is put back at the end; the early return below happens before the merge and so
    // has nothing to restore.
    const ShaderKeywordSet saved = context.keywords;
    EnsurePropertiesBuilt();
    if (m_Shared == nullptr)
        return nullptr;
    context.keywords.Merge(m_Shared->keywords);
    // Setters only mark the keys, so they are brought up to date here, before Apply looks up
    // device state by stateKey.
    if ((m_Shared->flags & SharedMaterialData::kStateKeysStale) != 0)
        UpdateStateKeys();
    m_Shared->flags &= uint8_t(~SharedMaterialData::kValuesChanged);
    const VertexChannelMap* channels = nullptr;
    if (IsGfxDeviceCreated())
    {
        GetGfxDevice().AddSetPassStats();
        if (pass != nullptr && pass->GetType() == Lumenkit::kPassNormal)
        {
            // Made on first use and kept between calls, so that setters can patch single values
            // and Apply need not start afresh each time.
            if (m_Prepared == nullptr)
                m_Prepared = QUARN_NEW(Lumenkit::PreparedPassValues, kMemMaterial)();
            channels = pass->GetState().Apply(m_Shared->stateKey, &m_Shared->properties, context, shader, pass,
                                              m_Prepared);
        }
    }
    context.keywords = saved;
    return channels;
}

SharedMaterialData* Material::AcquireSharedMaterialData()
{
    EnsurePropertiesBuilt();
    SharedMaterialData& shared = GetOrCreateSharedData();
    if ((shared.flags & SharedMaterialData::kStateKeysStale) != 0)
        UpdateStateKeys();
    // From here on m_Shared is used and not `shared`, because UpdateStateKeys may have replaced
    // the object that reference names.
    m_Shared->flags &= uint8_t(~SharedMaterialData::kValuesChanged);
    // The extra reference freezes the values for the caller: the count goes from 1 to 2, so the
    // next setter makes the material copy the state first, and the caller keeps the old object
    // until releasing it.
    m_Shared->AddRef();
    // The reference is published with a full barrier; the thread sanitizer models no fences (and refuses
    // them), so its builds go without.
#if !defined(__SANITIZE_THREAD__)
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
    // A state that was never built may have no shader recorded. ResolveShader can leave it null
    // too, so holders must allow for that.
    if (m_Shared->shader == nullptr)
        m_Shared->shader = ResolveShader();
    return m_Shared;
}

void Material::SetShader(Shader* shader)
{
    if (shader == nullptr)
    {
        m_Shader = PPtr<Shader>();
        UnshareMaterialData();
        GetOrCreateSharedData().shader = nullptr;
        return;
    }
    // Set before BuildProperties, which finds its shader through m_Shader and not through the
    // working state.
    m_Shader = shader;
    UnshareMaterialData();
    GetOrCreateSharedData().shader = shader;
    BuildProperties();
    const Lumenkit::RuntimeShader* runtime = shader->GetRuntimeShader();
    // Overwrites any custom queue, so a caller wanting its own sets it after the shader. With no
    // runtime shader, -1 hands the choice back to GetRenderQueue.
    m_CustomRenderQueue = runtime != nullptr ? runtime->renderQueue : -1;
    m_Shared->flags &= uint8_t(~SharedMaterialData::kValuesChanged);
}

void Material::Reset()
{
    NamedObject::Reset();
    m_CustomRenderQueue = -1;
    ClearProperties();
    m_SavedProperties.Clear();
    UnshareMaterialData();
    Shader* shader = ResolveShader();
    GetOrCreateSharedData().shader = shader;
    // With neither an own nor an error shader there is nothing to build from; the state stays
    // empty and unbuilt.
    if (shader == nullptr && GetErrorShader() == nullptr)
        return;
    // The keyword string itself survives a reset. The set is parsed from it before the build, so
    // that the shadow caster key is hashed with the right keywords.
    ShaderKeywordSetFromString(m_ShaderKeywords, m_Shared->keywords);
    BuildProperties();
}

// Turns freshly read fields into a working state. Keywords are parsed before the build because the
// keys depend on them, and clearing first makes sure no value from before the load remains if the
// build can't run.
void Material::AwakeAfterLoad(int32_t mode)
{
    NamedObject::AwakeAfterLoad(mode);
    UnshareMaterialData();
    ShaderKeywordSetFromString(m_ShaderKeywords, GetOrCreateSharedData().keywords);
    ClearProperties();
    BuildProperties();
}

int64_t Material::GetMemoryUsage() const
{
    int64_t size = int64_t(sizeof(Material));
    // Counts the sheet only when built: a flat size of 400 adds 400 + 176 = 576 bytes to the
    // object's own size.
    if (m_Shared != nullptr && (m_Shared->flags & SharedMaterialData::kPropertiesBuilt) != 0)
        size += int64_t(m_Shared->properties.GetFlatSize()) + kSharedDataOverhead;
    return size;
}

// Copies everything but the shader, the property values and the name, which callers handle
// themselves. A source without a working state yields an empty keyword set.
void Material::CopySettingsFrom(const Material& source)
{
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    if (&source != this)
        m_StringTagMap = source.m_StringTagMap;
    m_LightmapFlags = source.m_LightmapFlags;
    UnshareMaterialData();
    GetOrCreateSharedData().keywords =
        source.m_Shared != nullptr ? source.m_Shared->keywords : ShaderKeywordSet{};
}

Material* Material::CreateMaterial(Shader* shader, uint32_t hideFlags)
{
    Material* material = NewEmptyMaterial();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    material->m_Shader = shader;
    material->GetOrCreateSharedData().shader = shader;
    // The build done in NewEmptyMaterial ran without this shader, so the sheet has to be filled
    // again now that it is assigned.
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterialCopy(const Material& source, uint32_t hideFlags)
{
    Material* material = NewEmptyMaterial();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    Shader* shader = source.m_Shader;
    material->m_Shader = source.m_Shader;
    material->GetOrCreateSharedData().shader = shader;
    // The source's saved values must arrive before the build, which writes them over the shader's
    // defaults.
    material->m_SavedProperties.AddMissingFrom(source.m_SavedProperties);
    material->BuildProperties();
    material->CopySettingsFrom(source);
    return material;
}

// If renderer 42 passes a shared material, it gets a new copy owned by 42; passing that copy back
// returns it unchanged, while renderer 43 would get a further copy. Callers must therefore store
// the result, since the original keeps no link to it. Renderer 0 means no owner and gets a new
// copy on each call.
Material* Material::GetInstantiatedMaterial(Material* material, InstanceID renderer)
{
    if (material == nullptr)
        material = GetDefaultMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_OwnerRenderer == renderer && renderer != 0)
        return material;
    // Built first so that the cloned state carries a filled sheet and the saved values include the
    // shader's defaults.
    material->EnsurePropertiesBuilt();
    Material* copy = NewEmptyMaterial();
    if (copy == nullptr)
        return nullptr;
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_OwnerRenderer = renderer;
    copy->DropPreparedValues();
    // NewEmptyMaterial gave the copy a state of its own, whose reference must be released before
    // the pointer is overwritten.
    if (copy->m_Shared != nullptr)
        copy->m_Shared->Release(kMemMaterial);
    // The clone is made at once and not shared by reference, so the two materials can change
    // independently from the start.
    copy->m_Shared = material->m_Shared != nullptr ? QUARN_NEW(SharedMaterialData, kMemMaterial)(*material->m_Shared)
                                                   : nullptr;
    copy->CopySettingsFrom(*material);
    // Replaces the saved values outright, including any that the copy's first build took from the
    // error shader.
    copy->m_SavedProperties = material->m_SavedProperties;
    return copy;
}
} // namespace Quarn

Quarn::Material* GetDefaultMaterial()
{
    if (gDefaultMaterial == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Standard") : nullptr;
        // CreateMaterial accepts null, so a missing error shader still gives a material, only an
        // unnamed one without a shader.
        if (shader == nullptr)
            shader = GetErrorShader();
        gDefaultMaterial = Quarn::Material::CreateMaterial(shader, kProcessMaterialHideFlags);
    }
    return gDefaultMaterial;
}

Quarn::Material* GetFallbackMaterial()
{
    if (gFallbackMaterial == nullptr)
    {
        gFallbackMaterial = NewEmptyMaterial();
        if (gFallbackMaterial != nullptr)
            gFallbackMaterial->SetHideFlags(kProcessMaterialHideFlags);
    }
    return gFallbackMaterial;
}

// Only drops the pointers; the material objects themselves are not destroyed here.
void CleanupMaterialClass()
{
    gDefaultMaterial = nullptr;
    gFallbackMaterial = nullptr;
}

namespace
{
void CleanupMaterial()
{
    CleanupMaterialClass();
}
} // namespace

// Registers CleanupMaterial as the class's callback, which is how the cached pointers get cleared.
QUARN_REGISTER_CLASS(Quarn::Material, Material, nullptr, nullptr, &CleanupMaterial)
