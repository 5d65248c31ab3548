// Lumenkit::RuntimeShader: the runtime form of a shader: its sub-shaders (its own, then its fallback's copies),
// the sub-shader chosen per render path, and the queue, projector and batching settings of the active one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Rendering/ShaderLightModes.h"

class ShaderErrors;
class ShaderPropertySheet;

namespace Lumenkit
{
class SubShader;

/// Looks a shader up by name for fallbacks and dependencies: true when it exists, with `runtime` set to its
/// runtime form (null when it has none).
using ShaderDependencyLookup = std::function<bool(const std::string& name, const class RuntimeShader*& runtime)>;

/// Batching modes.
enum : int32_t
{
    kBatchingAllowed = 0,
    kBatchingDisabled = 1,
    kBatchingDisabledLodFading = 2,
};

/// Made with QUARN_NEW under label Shader.
class RuntimeShader
{
public:
    RuntimeShader();
    /// Releases the defaults sheet and destroys every sub-shader.
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    /// Takes ownership of `subShader`.
    void AddSubShader(SubShader* subShader);
    /// Appends copies of the fallback shader's sub-shaders (messages when it is missing or has no runtime form).
    void AddFallbackSubShaders(const ShaderDependencyLookup& lookup);
    /// Reports missing dependencies, removes unsupported sub-shaders, collects the state property names.
    void PrepareAfterConversion(const ShaderDependencyLookup& lookup, ShaderErrors* errors);
    void RemoveUnsupportedSubShaders();
    void PostLoad();
    /// The value of tag `key` in the active sub-shader, or in the first that has it; -1 when none.
    int32_t GetTag(int32_t key, bool activeOnly) const;
    int32_t GetSubShaderRenderQueue(int index) const;
    /// A new sheet (reference count 1, label Shader) copied from the defaults.
    ShaderPropertySheet* CreatePropertySheet(MemoryLabel label) const;
    /// Makes the device states of `key` for every pass.
    void PrewarmDeviceStates(int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* context);

    int GetSubShaderCount() const { return int(m_SubShaders.size()); }
    SubShader& GetSubShader(int index) const { return *m_SubShaders[size_t(index)]; }
    /// The active sub-shader, or null when there is none.
    SubShader* GetActiveSubShader() const;
    /// Takes over one reference of `sheet` (null: none), releasing the previous one.
    void SetPropertyDefaults(ShaderPropertySheet* sheet);
    const ShaderPropertySheet* GetPropertyDefaults() const { return m_PropertyDefaults; }

    int32_t renderPathChoice[kRenderPathCount] = {-1, -1, -1, -1, -1};
    int32_t activeSubShader = -1;
    int32_t renderQueue = 2000;
    int32_t maximumLOD = -1; ///< -1: the global maximum LOD
    bool ignoreProjector = false;
    int32_t batchingMode = kBatchingAllowed;
    bool litPaths = false;
    dynamic_array<FastPropertyName> statePropertyNames{kMemShader};
    std::string customEditorName;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies; ///< {dependency name, shader name}

private:
    std::vector<SubShader*> m_SubShaders;
    ShaderPropertySheet* m_PropertyDefaults = nullptr;
};
} // namespace Lumenkit
