// Shader: the asset that carries one shader as Lumenkit text, with the compressed blob of its precompiled GPU
// programs and the shaders it depends on.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Scripting/Core/TextAsset.h"

class ShaderPropertySheet;
namespace Lumenkit
{
class Pass;
class RuntimeShader;
} // namespace Lumenkit

class Shader : public TextAsset
{
    QUARN_DECLARE_CLASS(Shader, TextAsset)

public:
    /// LZ4 expands at most this many times; a stored size past it is refused.
    static constexpr uint64_t kMaxDecompressionRatio = 255;

    Shader(MemoryLabel label, ObjectCreationMode mode);
    ~Shader() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

    // The runtime form.
    void ReleaseBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void AwakeOnLoadingThread() override;
    /// Replaces the text and parses it; whether the result is supported.
    bool SetScriptText(std::string_view text) override;
    /// Parses the text and converts it; an unsupported result uses the error shader's runtime form.
    void Parse();
    void ParseIfNeeded();
    /// The runtime form is the shader's own, not the error shader's.
    bool IsSupported() const;
    /// The runtime form: the error shader's when unsupported; null only while there is no error shader.
    Lumenkit::RuntimeShader* GetRuntimeShader() const { return m_Runtime; }
    /// Answers as an empty shader while the runtime form is null.
    int GetActiveSubShaderIndex() const;
    int GetPassCount(int subShader) const;
    int32_t GetRenderQueue() const;
    int FindSubShaderWithTagValue(int32_t tag, int32_t value) const;
    bool IsBatchingDisabled(float lodFade) const;
    /// A new sheet of the property defaults (empty for an empty shader), its arrays under `label`.
    ShaderPropertySheet* CopyDefaultProperties(MemoryLabel label) const;
    /// The shadow-caster pass of sub-shader `subShader` (null when it casts none), with its index.
    Lumenkit::Pass* GetShadowCasterPass(int subShader, uint32_t& passIndex) const;
    void UpdateShadowCasterPass();
    /// Drops the own runtime form for the default one.
    void UseDefaultRuntimeShader();

    /// Entry `index` of the decompressed program blob: false (data null, length 0) when the blob is empty,
    /// the index is past its count, or the entry does not lie inside the blob.
    bool GetCompressedProgram(uint32_t index, const uint8_t*& data, uint32_t& length) const;
    /// The decompressed program blob; empty when the stored one was missing or did not decompress.
    const dynamic_array<uint8_t>& GetProgramBlob() const { return m_ProgramBlob; }

    using Dependencies = dynamic_array<PPtr<Shader>>;
    Dependencies& GetDependencies() { return m_Dependencies; }
    const Dependencies& GetDependencies() const { return m_Dependencies; }
    /// The dependency list is final: the conversion only searches it.
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }

    /// The name the text gives the shader (set by parsing).
    const LabelledString& GetShaderName() const { return m_ShaderName; }

private:
    friend void CleanupDefaultShader();

    /// Fills the program blob from the stored bytes, or leaves it empty (logged) when they cannot be right.
    void DecompressProgramBlob(const dynamic_array<uint8_t>& compressed, uint32_t decompressedSize);

    Lumenkit::Pass* FindShadowCasterPass(uint32_t& index) const;
    void DestroyOwnRuntime();

    Lumenkit::RuntimeShader* m_Runtime = nullptr;
    Lumenkit::Pass* m_ShadowCasterPass = nullptr;
    uint32_t m_ShadowCasterPassIndex = 0;
    dynamic_array<uint8_t> m_ProgramBlob;
    Dependencies m_Dependencies;
    LabelledString m_ShaderName;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParse = false;
};

/// The built-in error shader, loaded on first use; its runtime form becomes every unsupported shader's. Null
/// while it cannot be loaded.
Shader* GetErrorShader();
Shader* GetClearShader();
/// Makes `runtime` (owned by the caller) the form unsupported shaders use; for tests and the error shader.
void SetDefaultRuntimeShader(Lumenkit::RuntimeShader* runtime);
Lumenkit::RuntimeShader* GetDefaultRuntimeShader();
void QueueShaderForErrorFallback(const Shader* shader);
void QueueShaderForStateRefresh(const Shader* shader);
/// Refreshes the queued shaders' sub-shaders, then switches the fall-back ones to the default form.
void ProcessPendingShaderChanges();
/// Destroys the default form; at shutdown. Shaders still on it are left without a runtime form.
void CleanupDefaultShader();
