// Shader: construction, the serialized form with its checked program blob, and class registration.
#include "Runtime/Shaders/Assets/Shader.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/Compression/CompressionFactory.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Scripting/TextAssetTransfer.h"

Shader::Shader(MemoryLabel label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_ProgramBlob(kMemDynamicArray), m_Dependencies(label)
{
}

Shader::~Shader() = default;

template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    TextAsset::Transfer(transfer);
    if constexpr (TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        return;
    }
    else
    {
        uint32_t decompressedSize = 0;
        dynamic_array<uint8_t> compressed(kMemTempAlloc);
        // A written shader carries its text and dependencies, never a program blob.
        transfer.Transfer(decompressedSize, "decompressedSize");
        transfer.Transfer(compressed, "m_SubProgramBlob");
        transfer.Align();
        if constexpr (TransferFunction::kIsReading)
            DecompressProgramBlob(compressed, decompressedSize);
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        if constexpr (TransferFunction::kIsWriting)
        {
            bool baked = true;
            transfer.Transfer(baked, "m_ShaderIsBaked");
        }
        else
            transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
        transfer.Align();
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(Shader)

void Shader::DecompressProgramBlob(const dynamic_array<uint8_t>& compressed, uint32_t decompressedSize)
{
    m_ProgramBlob = dynamic_array<uint8_t>(kMemDynamicArray);
    if (compressed.empty() || decompressedSize == 0)
        return;
    if (uint64_t(decompressedSize) > kMaxDecompressionRatio * uint64_t(compressed.size()))
    {
        ErrorStringObject(FormatString("Shader program blob of %u bytes cannot decompress to %u bytes",
                                       unsigned(compressed.size()), unsigned(decompressedSize))
                              .c_str(),
                          GetInstanceID());
        return;
    }
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    if (decompressor == nullptr)
        return;
    if (!m_ProgramBlob.resize_uninitialized(decompressedSize))
    {
        QuarnDelete(decompressor, kMemTempAlloc);
        return;
    }
    size_t inputSize = compressed.size();
    size_t outputSize = decompressedSize;
    const bool ok = decompressor->Decompress(compressed.data(), inputSize, m_ProgramBlob.data(), outputSize);
    QuarnDelete(decompressor, kMemTempAlloc);
    if (!ok || outputSize != decompressedSize)
    {
        // Every sub-program that needs the blob then reports its data missing.
        ErrorStringObject("Shader program blob did not decompress", GetInstanceID());
        m_ProgramBlob = dynamic_array<uint8_t>(kMemDynamicArray);
    }
}

bool Shader::GetCompressedProgram(uint32_t index, const uint8_t*& data, uint32_t& length) const
{
    data = nullptr;
    length = 0;
    const uint64_t size = m_ProgramBlob.size();
    if (size < 4)
        return false;
    const auto word = [this](uint64_t at) {
        const uint8_t* p = m_ProgramBlob.data() + at;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    const uint32_t count = word(0);
    const uint64_t entry = 4 + uint64_t(index) * 8;
    if (index >= count || entry + 8 > size)
        return false;
    const uint32_t offset = word(entry);
    const uint32_t bytes = word(entry + 4);
    if (uint64_t(offset) + bytes > size)
        return false;
    data = m_ProgramBlob.data() + offset;
    length = bytes;
    return true;
}

QUARN_REGISTER_CLASS(Shader, Shader, nullptr, nullptr, nullptr)
