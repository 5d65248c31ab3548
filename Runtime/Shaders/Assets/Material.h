// Material: the asset that pairs a shader with saved property values, keywords, a render queue and tags, and
// the reference-counted working state renderers hold while they draw with it (copied before a change).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Shaders/Assets/MaterialPropertySheet.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

class Shader;
struct ShaderPassContext;
class VertexChannelMap;
namespace Lumenkit
{
class Pass;
class PreparedPassValues;
}

/// The working state of a material: made under label Material, destroyed by the last Release.
class SharedMaterialData : public ThreadSharedObject
{
public:
    enum Flags : uint8_t
    {
        kValuesChanged = 1,
        kPropertiesBuilt = 2,
        kStateKeysStale = 4,
    };

    SharedMaterialData();
    /// A deep copy with its own reference count of 1.
    explicit SharedMaterialData(const SharedMaterialData& other);

    Shader* shader = nullptr;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    int32_t shadowCasterKey = 0;
    int32_t stateKey = 0;
    uint8_t flags = 0;
};

namespace Quarn
{
class Material : public NamedObject
{
    QUARN_DECLARE_CLASS(Material, NamedObject)

public:
    Material(MemoryLabel label, ObjectCreationMode mode);
    ~Material() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void ReleaseBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    int64_t GetMemoryUsage() const override;

    /// The shader, or the error shader when there is none.
    Shader* GetShader() const;
    /// Rebuilds the working values for `shader` (null: none) and takes its render queue.
    void SetShader(Shader* shader);
    int GetRenderQueue() const;
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    int GetPassCount() const;

    /// Applies pass `pass` of sub-shader `subShader`; nothing for an index outside the shader.
    const VertexChannelMap* SetPass(int pass, ShaderPassContext& context, int subShader);
    const VertexChannelMap* ApplyPass(Lumenkit::Pass* pass, ShaderPassContext& context, Shader* shader, int passIndex);
    /// The up-to-date working state with one more reference for the caller, who releases it (label Material).
    SharedMaterialData* AcquireSharedMaterialData();

    // Properties, by name number. Setters update an existing saved value and the working sheet.
    void SetFloat(FastPropertyName name, float value);
    float GetFloat(FastPropertyName name);
    void SetColor(FastPropertyName name, const ColorRGBA& value);
    ColorRGBA GetColor(FastPropertyName name);
    void SetColorComponent(FastPropertyName name, int component, float value);
    void SetTexture(FastPropertyName name, Texture* texture);
    Texture* GetTexture(FastPropertyName name);
    void SetTextureScaleAndOffset(FastPropertyName name, Vector2f scale, Vector2f offset);
    /// Components 0, 1 are the scale's x, y; 2, 3 the offset's.
    void SetTextureScaleAndOffsetComponent(FastPropertyName name, int component, float value);
    /// Scale x, y, offset x, y; (1, 1, 0, 0) when the property is unknown.
    Vector4f GetTextureScaleAndOffset(FastPropertyName name);
    bool HasProperty(FastPropertyName name);

    void EnableKeyword(const std::string& name);
    void DisableKeyword(const std::string& name);
    const std::string& GetShaderKeywords() const { return m_ShaderKeywords; }
    const ShaderKeywordSet& GetKeywordSet();

    /// The value ID of tag `tag`, or -1.
    int32_t GetTag(int32_t tag) const;
    void SetTag(int32_t tag, int32_t value) { m_StringTagMap[tag] = value; }

    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }
    const QuarnPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    QuarnPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    /// The working state, made empty (count 1, no shader, no keywords, flags clear) on the first request. It
    /// never unshares: a caller that writes unshares first.
    SharedMaterialData& GetOrCreateSharedData();
    /// The working state as it is, or null; for inspection.
    const SharedMaterialData* PeekSharedData() const { return m_Shared; }
    InstanceID GetOwnerRenderer() const { return m_OwnerRenderer; }

    /// A new material of `shader` made from code.
    static Material* CreateMaterial(Shader* shader, uint32_t hideFlags);
    /// A new material with the source's shader, saved values and settings.
    static Material* CreateMaterialCopy(const Material& source, uint32_t hideFlags);
    /// The renderer's own copy of `material` (the default material for null), made on first request.
    static Material* GetInstantiatedMaterial(Material* material, InstanceID renderer);

    /// Rebuilds the working sheet from the shader's defaults and the saved values.
    void BuildProperties();

private:
    /// `m_Shader` resolved; the pointer found last is kept while no object has been deleted since.
    Shader* ResolveShader() const;
    void UnshareMaterialData();
    void EnsurePropertiesBuilt();
    void ClearProperties();
    void UpdateStateKeys();
    void MarkStateDirtyIfStateProperty(FastPropertyName name);
    /// Unshares, marks the values changed and returns the sheet to write; null when it cannot be built.
    ShaderPropertySheet* SheetForChange();
    void SetKeyword(const std::string& name, bool enabled);
    /// After a setter wrote the sheet: writes the value into the kept pass buffers, or drops them when the
    /// sheet gained a property (`countBefore` is its property count before the write).
    void NoteValueWritten(const ShaderPropertySheet& sheet, int countBefore, int type, FastPropertyName name);
    /// As NoteValueWritten for the scale and offset of texture `name`.
    void NoteScaleOffsetWritten(const ShaderPropertySheet& sheet, int countBefore, FastPropertyName name);
    void DropPreparedValues();
    void CopySettingsFrom(const Material& source);

    PPtr<Shader> m_Shader;
    int32_t m_CustomRenderQueue = -1;
    InstanceID m_OwnerRenderer = 0;
    QuarnPropertySheet m_SavedProperties;
    std::string m_ShaderKeywords;
    uint32_t m_LightmapFlags = 5;
    SharedMaterialData* m_Shared = nullptr;
    std::map<int32_t, int32_t> m_StringTagMap;
    Lumenkit::PreparedPassValues* m_Prepared = nullptr;
    mutable Shader* m_ResolvedShader = nullptr;
    mutable InstanceID m_ResolvedShaderID = kInstanceIDNone;
    mutable uint32_t m_ResolvedShaderDeletions = 0;
};
} // namespace Quarn

/// The material of shader "Standard" (else the error shader), made on first use with hide flags 61.
Quarn::Material* GetDefaultMaterial();
/// A material without a shader for empty renderer slots, made on first use with hide flags 61.
Quarn::Material* GetFallbackMaterial();
/// Forgets both cached materials; at shutdown.
void CleanupMaterialClass();
