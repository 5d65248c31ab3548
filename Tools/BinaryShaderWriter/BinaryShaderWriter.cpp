#include "Tools/BinaryShaderWriter/BinaryShaderWriter.h"

#include <span>
#include <string>

#include "Runtime/Shaders/Core/Binary/BinaryShaderData.h"
#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"

namespace
{
void Word(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

void Pad(std::vector<uint8_t>& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

void String(std::vector<uint8_t>& out, const std::string& text)
{
    Word(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    Pad(out);
}

void Parameter(std::vector<uint8_t>& out, const std::string& name, int32_t index, int32_t rows, int32_t columns,
               bool isMatrix, int32_t dataType)
{
    String(out, name);
    Word(out, uint32_t(index));
    Word(out, uint32_t(rows));
    Word(out, uint32_t(columns));
    Word(out, isMatrix ? 1 : 0);
    Word(out, 0);
    Word(out, uint32_t(dataType));
}

void Group(std::vector<uint8_t>& out, const std::string& name, int32_t size,
           std::span<const ParsedSubProgram::VectorParam> vectors,
           std::span<const ParsedSubProgram::MatrixParam> matrices)
{
    String(out, name);
    Word(out, uint32_t(size));
    Word(out, uint32_t(vectors.size() + matrices.size()));
    for (const ParsedSubProgram::VectorParam& v : vectors)
        Parameter(out, v.name, v.index, 1, v.columns, false, v.dataType);
    for (const ParsedSubProgram::MatrixParam& m : matrices)
        Parameter(out, m.name, m.index, m.rows, 4, true, m.dataType);
}

void Resource(std::vector<uint8_t>& out, const std::string& name, int32_t kind, int32_t index, uint32_t packed)
{
    String(out, name);
    Word(out, uint32_t(kind));
    Word(out, uint32_t(index));
    Word(out, packed);
}
} // namespace

void WriteBinarySubProgram(const ParsedSubProgram& program, std::vector<uint8_t>& out)
{
    Pad(out);
    Word(out, kShaderBinaryMagic);
    Word(out, uint32_t(program.programType));
    for (int i = 0; i < 3; ++i)
        Word(out, 0);

    std::vector<std::string> keywords;
    ShaderKeywordSetToNames(program.keywords, keywords);
    Word(out, uint32_t(keywords.size()));
    for (const std::string& keyword : keywords)
        String(out, keyword);

    Word(out, uint32_t(program.code.size()));
    out.insert(out.end(), program.code.begin(), program.code.end());
    Pad(out);

    const ChannelBindings& bindings = program.bindings;
    uint32_t boundSources = 0;
    uint32_t bindingCount = 0;
    for (int t = 0; t < kChannelBindingTargetCount; ++t)
        if ((bindings.targetMask >> t & 1) != 0 && bindings.channels[t] >= 0)
        {
            boundSources |= uint32_t(1) << bindings.channels[t];
            ++bindingCount;
        }
    Word(out, bindings.sourceMask & ~boundSources);
    Word(out, bindingCount);
    for (int t = 0; t < kChannelBindingTargetCount; ++t)
        if ((bindings.targetMask >> t & 1) != 0 && bindings.channels[t] >= 0)
        {
            Word(out, uint32_t(bindings.channels[t]));
            Word(out, uint32_t(t));
        }

    Word(out, uint32_t(1 + program.constantBuffers.size()));
    Group(out, "", 0, program.vectors, program.matrices);
    for (const ParsedSubProgram::ConstantBuffer& buffer : program.constantBuffers)
        Group(out, buffer.name, buffer.size, buffer.vectors, buffer.matrices);

    Word(out, uint32_t(program.textures.size() + program.constantBufferBindings.size() + program.buffers.size()));
    for (const ParsedSubProgram::TextureParam& t : program.textures)
        Resource(out, t.name, 0, t.index,
                 uint32_t(t.dimension & 0xFF) | (t.sampler < 0 ? 0xFFFFFFu : uint32_t(t.sampler)) << 8);
    for (const ParsedSubProgram::ConstantBufferBinding& b : program.constantBufferBindings)
        Resource(out, b.name, 1, b.bindPoint, 0);
    for (const ParsedSubProgram::BufferParam& b : program.buffers)
        Resource(out, b.name, 2, b.index, 0);
}

std::vector<uint8_t> WriteBinaryShaderBlob(const std::vector<std::vector<uint8_t>>& records)
{
    std::vector<uint8_t> blob;
    Word(blob, uint32_t(records.size()));
    size_t offset = 4 + records.size() * 8;
    for (const std::vector<uint8_t>& record : records)
    {
        Word(blob, uint32_t(offset));
        Word(blob, uint32_t(record.size()));
        offset = (offset + record.size() + 3) & ~size_t(3);
    }
    for (const std::vector<uint8_t>& record : records)
    {
        blob.insert(blob.end(), record.begin(), record.end());
        Pad(blob);
    }
    return blob;
}
