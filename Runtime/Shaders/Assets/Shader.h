// Shader: the asset that carries one shader as Lumenkit text, with the compressed blob of its precompiled GPU
// programs and the shaders it depends on.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Scripting/TextAsset.h"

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

    void TransferWrite(StreamBinaryWriter& writer) override;
    void TransferRead(StreamBinaryReader& reader) override;
    void TransferRemapReferences(ReferenceRemapper& remapper) override;
    void TransferTypeTree(TypeTreeBuilder& builder) override;
    void TransferSwappedRead(SwappedStreamBinaryReader& reader) override;
    void TransferTolerantRead(TolerantBinaryReader& reader) override;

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
    /// Fills the program blob from the stored bytes, or leaves it empty (logged) when they cannot be right.
    void DecompressProgramBlob(const dynamic_array<uint8_t>& compressed, uint32_t decompressedSize);

    dynamic_array<uint8_t> m_ProgramBlob;
    Dependencies m_Dependencies;
    LabelledString m_ShaderName;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParse = false;
};
