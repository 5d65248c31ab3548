// Shader: construction, the serialized form with its checked program blob, and class registration.
#include "Runtime/Shaders/Assets/Shader.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/Compression/CompressionFactory.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Scripting/Core/TextAssetTransfer.h"
#include "Runtime/Shaders/Core/Binary/BinaryShaderData.h"

// Loads and saves a shader, and unpacks its program blob while reading. A new shader starts on the
// shared default runtime form, which it does not own. Transfer reads the packed bytes into a
// temporary array and hands them to DecompressProgramBlob, which leaves either a blob of exactly
// the stated size or an empty one. GetCompressedProgram then looks up single entries in that blob.
Shader::Shader(MemoryLabel label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_Runtime(GetDefaultRuntimeShader()), m_ProgramBlob(kMemDynamicArray),
      m_Dependencies(label)
{
}

template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    TextAsset::Transfer(transfer);
    if constexpr (TransferFunction::kIsRemapping)
    {
        // After the base class's share, the dependencies are the only references left to remap.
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
            // Written as true whatever m_ShaderIsBaked holds, so a shader read back treats its
            // stored dependency list as final.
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
    // Checked before allocating, so a corrupt size cannot ask for a huge buffer: 100 stored bytes
    // allow at most 25,500. The product is 64-bit because 20 million bytes times 255 already
    // exceeds 32 bits.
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
    // Both sizes are passed as variables because the decompressor reports back through them;
    // outputSize is compared below, so short output counts as failure.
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
    // Cleared first, so a failed lookup never leaves the caller with an earlier entry's pointer or
    // length.
    data = nullptr;
    length = 0;
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    if (!LocateBinarySubProgram(m_ProgramBlob.data(), m_ProgramBlob.size(), index, begin, end))
        return false;
    data = begin;
    length = uint32_t(end - begin);
    return true;
}

QUARN_REGISTER_CLASS(Shader, Shader, nullptr, nullptr, nullptr)
