// Lumenkit::PassRenderState: the fixed-function state a pass asks for (constants or material properties), its
// cache of device state objects per combination of property values, and its programs per stage with the
// choice of sub-programs for a draw.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceStates.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"
#include "Runtime/Shaders/Core/Lumenkit/StateValue.h"

class Shader;
class ShaderPropertySheet;
class VertexChannelMap;
struct ShaderPassContext;

namespace Lumenkit
{
class Pass;
class PreparedPassValues;
class Program;
class RuntimeShader;
class SubProgram;

/// Program stages: 0 unused by the parser, 1 vertex, 2 fragment, 3 geometry, 4 hull, 5 domain.
inline constexpr int kPassStageCount = 6;
inline constexpr int kPassStageVertex = 1;
inline constexpr int kPassStageFragment = 2;
/// Refusals of one application before the error shader's programs are used.
inline constexpr int kMaxSubProgramRetries = 10;

struct StencilOpValues
{
    StateValue comparison{8.0f};
    StateValue pass{0.0f};
    StateValue fail{0.0f};
    StateValue depthFail{0.0f};

    /// All four constants, comparison always and the operations keep.
    bool IsDefault() const;
};

struct DeviceStateEntry
{
    int32_t key = 0;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

/// The device states of the error shader and where a shader whose variants keep failing is reported; installed
/// by the shader asset. Until then the error path binds nothing and reports nowhere.
struct PassErrorShaderHooks
{
    const RuntimeShader* (*getErrorShader)() = nullptr;
    void (*queueForStateRefresh)(const Shader* shader) = nullptr;
    void (*queueForErrorFallback)(const Shader* shader) = nullptr;
};
void SetPassErrorShaderHooks(const PassErrorShaderHooks& hooks);

class PassRenderState
{
public:
    enum BlendValue
    {
        kSrcFactor,
        kDstFactor,
        kSrcFactorAlpha,
        kDstFactorAlpha,
        kBlendOp,
        kBlendOpAlpha,
        kColorMask,
        kAlphaToMask,
        kBlendValueCount
    };

    PassRenderState();
    /// Releases each program.
    ~PassRenderState();
    PassRenderState(const PassRenderState&) = delete;
    PassRenderState& operator=(const PassRenderState&) = delete;

    /// The entry of `key`, made (with its four device states) when there is none.
    DeviceStateEntry& GetDeviceStates(int32_t key, const ShaderPropertySheet* material,
                                      const ShaderPropertySheet* context);
    /// Lists the non-built-in properties the values read (adding them to `shaderList` too); a property the
    /// shader's defaults do not hold as a float makes the key per draw.
    void CollectPropertyNames(const ShaderPropertySheet* defaults, dynamic_array<FastPropertyName>& shaderList);
    /// False when broken or when entry 0's blending needs a capability the device lacks.
    bool IsSupportedByCaps() const;
    /// Stores a usable program with one more reference; an unusable one breaks the state. Null does nothing.
    void SetProgram(int stage, Program* program);
    void RemoveFailedVariants();
    bool UsesShadowKeywords() const;
    /// The sub-programs of each stage for the context's keywords, retrying refused variants and falling back to
    /// the error shader's programs.
    void FindSubPrograms(const Shader* shader, const Pass* pass, const ShaderPassContext& context,
                         SubProgram* out[kPassStageCount]);
    /// Binds programs and device states for a draw; the vertex sub-program's channel map, or null. With
    /// `prepared` (the material's kept buffers) a threadable device gets the buffer kept for these variants.
    const VertexChannelMap* Apply(int32_t key, const ShaderPropertySheet* material, const ShaderPassContext& context,
                                  const Shader* shader, const Pass* pass, PreparedPassValues* prepared = nullptr);

    Program* GetProgram(int stage) const { return m_Programs[stage]; }
    const dynamic_array<DeviceStateEntry>& GetDeviceStateEntries() const { return m_DeviceStates; }
    const dynamic_array<ShaderKeywordSet>& GetFailedKeywordSets() const { return m_FailedKeywordSets; }
    const dynamic_array<FastPropertyName>& GetStatePropertyNames() const { return m_StatePropertyNames; }
    bool IsBroken() const { return m_Broken; }
    bool HasPerDrawKey() const { return m_PerDrawKey; }

    StateValue stencilRef{0.0f};
    StateValue blend[kBlendValueCount];
    StateValue depthWrite;
    StateValue depthFunc;
    StateValue cullMode;
    StateValue depthBias;
    StateValue slopeDepthBias;
    StateValue stencilReadMask{255.0f};
    StateValue stencilWriteMask{255.0f};
    StencilOpValues stencilGeneral;
    StencilOpValues stencilFront;
    StencilOpValues stencilBack;
    int32_t lightMode = 0;

private:
    dynamic_array<DeviceStateEntry> m_DeviceStates{kMemShader};
    Program* m_Programs[kPassStageCount] = {};
    dynamic_array<ShaderKeywordSet> m_FailedKeywordSets{kMemShader};
    bool m_Broken = false;
    dynamic_array<FastPropertyName> m_StatePropertyNames{kMemShader};
    bool m_PerDrawKey = false;
    // The last clean choice of sub-programs, for its keywords, while the programs' choices stand.
    bool m_ChoiceValid = false;
    uint32_t m_ChoiceRevision = 0;
    ShaderKeywordSet m_ChoiceKeywords;
    SubProgram* m_Choice[kPassStageCount] = {};
};

/// 0 for no names; otherwise MurmurHash2A (seed 0x9747B28C) of the names' resolved float values.
int32_t ComputeStateKey(const dynamic_array<FastPropertyName>& names, const ShaderPropertySheet* material,
                        const ShaderPropertySheet* context);
/// A hash of the pass, `keywords` and the values the pass's sub-programs for `keywords` would receive.
int32_t ComputePassParametersHash(const Pass& pass, const ShaderKeywordSet& keywords,
                                  const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                                  const Shader* shader);
} // namespace Lumenkit
