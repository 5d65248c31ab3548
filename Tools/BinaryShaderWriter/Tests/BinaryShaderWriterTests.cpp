#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Shaders/Core/Binary/BinaryShaderData.h"
#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Rendering/SubProgram.h"
#include "Runtime/Shaders/Rendering/SubProgramFromParsed.h"
#include "Tools/BinaryShaderWriter/BinaryShaderWriter.h"

namespace
{
ParsedSubProgram Sample(int32_t type, const std::string& code)
{
    ParsedSubProgram p;
    p.programType = type;
    p.code.assign(reinterpret_cast<const uint8_t*>(code.data()),
                  reinterpret_cast<const uint8_t*>(code.data()) + code.size());
    ShaderKeywordSetFromString("FOG_LINEAR MY_VARIANT", p.keywords);
    p.bindings.Bind(0, 0);
    p.bindings.Bind(3, 2);
    p.bindings.sourceMask |= 1u << 6;
    p.vectors.push_back({"_Color", 0, 0, 4});
    p.matrices.push_back({"_Object2World", 0, 4, 4});
    p.constantBuffers.push_back({"Globals", {{"_Tint", 0, 16, 3}}, {{"_Proj", 0, 32, 4}}, 100});
    p.textures.push_back({"_MainTex", 0, -1, 2});
    p.textures.push_back({"_Env", 1, 3, 4});
    p.constantBufferBindings.push_back({"Globals", 2});
    p.buffers.push_back({"_Particles", 5});
    return p;
}

std::vector<uint8_t> Record(const ParsedSubProgram& p)
{
    std::vector<uint8_t> out;
    WriteBinarySubProgram(p, out);
    return out;
}

void ExpectSame(const ParsedSubProgram& a, const ParsedSubProgram& b)
{
    EXPECT_EQ(a.programType, b.programType);
    EXPECT_EQ(std::string(a.code.begin(), a.code.end()), std::string(b.code.begin(), b.code.end()));
    EXPECT_EQ(a.keywords, b.keywords);
    for (int t = 0; t < kChannelBindingTargetCount; ++t)
        EXPECT_EQ(a.bindings.channels[t], b.bindings.channels[t]) << t;
    EXPECT_EQ(a.bindings.targetMask, b.bindings.targetMask);
    EXPECT_EQ(a.bindings.sourceMask, b.bindings.sourceMask);
    ASSERT_EQ(a.vectors.size(), b.vectors.size());
    EXPECT_EQ(a.vectors[0].name, b.vectors[0].name);
    EXPECT_EQ(a.vectors[0].columns, b.vectors[0].columns);
    ASSERT_EQ(a.matrices.size(), b.matrices.size());
    EXPECT_EQ(a.matrices[0].index, b.matrices[0].index);
    EXPECT_EQ(a.matrices[0].rows, b.matrices[0].rows);
    ASSERT_EQ(a.constantBuffers.size(), b.constantBuffers.size());
    EXPECT_EQ(a.constantBuffers[0].name, b.constantBuffers[0].name);
    EXPECT_EQ(a.constantBuffers[0].size, b.constantBuffers[0].size);
    ASSERT_EQ(a.constantBuffers[0].vectors.size(), b.constantBuffers[0].vectors.size());
    EXPECT_EQ(a.constantBuffers[0].vectors[0].index, b.constantBuffers[0].vectors[0].index);
    ASSERT_EQ(a.constantBuffers[0].matrices.size(), b.constantBuffers[0].matrices.size());
    EXPECT_EQ(a.constantBuffers[0].matrices[0].name, b.constantBuffers[0].matrices[0].name);
    ASSERT_EQ(a.textures.size(), b.textures.size());
    for (size_t i = 0; i < a.textures.size(); ++i)
    {
        EXPECT_EQ(a.textures[i].name, b.textures[i].name);
        EXPECT_EQ(a.textures[i].index, b.textures[i].index);
        EXPECT_EQ(a.textures[i].sampler, b.textures[i].sampler);
        EXPECT_EQ(a.textures[i].dimension, b.textures[i].dimension);
    }
    ASSERT_EQ(a.constantBufferBindings.size(), b.constantBufferBindings.size());
    EXPECT_EQ(a.constantBufferBindings[0].bindPoint, b.constantBufferBindings[0].bindPoint);
    ASSERT_EQ(a.buffers.size(), b.buffers.size());
    EXPECT_EQ(a.buffers[0].index, b.buffers[0].index);
}
} // namespace

TEST(BinaryShaderWriter, BlobRecordsReadBackAsWritten)
{
    const ParsedSubProgram first = Sample(4, "#ifdef VERTEX\nvoid main(){}\n#endif\n");
    const ParsedSubProgram second = Sample(6, "odd"); // a code size that needs padding
    const std::vector<uint8_t> blob = WriteBinaryShaderBlob({Record(first), Record(second)});
    const ParsedSubProgram* expected[] = {&first, &second};
    for (uint32_t i = 0; i < 2; ++i)
    {
        const uint8_t* begin = nullptr;
        const uint8_t* end = nullptr;
        ASSERT_TRUE(LocateBinarySubProgram(blob.data(), blob.size(), i, begin, end));
        EXPECT_EQ((begin - blob.data()) % 4, 0);
        EXPECT_EQ(GetBinarySubProgramType(begin, end), expected[i]->programType);
        std::unique_ptr<ParsedSubProgram> read(ReadBinarySubProgram(begin, end));
        ASSERT_NE(read, nullptr);
        ExpectSame(*read, *expected[i]);
    }
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    EXPECT_FALSE(LocateBinarySubProgram(blob.data(), blob.size(), 2, begin, end));
}

TEST(BinaryShaderWriter, EveryCutOfAWrittenRecordFails)
{
    const std::vector<uint8_t> record = Record(Sample(5, "void main(){}"));
    for (size_t length = 0; length < record.size(); ++length)
    {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[length + 1]);
        std::copy(record.begin(), record.begin() + ptrdiff_t(length), copy.get());
        EXPECT_EQ(std::unique_ptr<ParsedSubProgram>(ReadBinarySubProgram(copy.get(), copy.get() + length)), nullptr)
            << "cut at " << length;
    }
}

TEST(BinaryShaderWriter, AWrittenRecordBecomesARuntimeSubProgram)
{
    InitPropertyNameRegistry();
    NullGfxDevice device;
    SetGfxDevice(&device);
    ParsedSubProgram source = Sample(4, "void main(){}");
    source.constantBuffers[0].size = 20; // rounded up to 32
    const std::vector<uint8_t> blob = WriteBinaryShaderBlob({Record(source)});
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    ASSERT_TRUE(LocateBinarySubProgram(blob.data(), blob.size(), 0, begin, end));
    std::unique_ptr<ParsedSubProgram> parsed(ReadBinarySubProgram(begin, end));
    ASSERT_NE(parsed, nullptr);

    GpuProgramParameters::NameList names;
    Lumenkit::SubProgram* sub = Lumenkit::CreateSubProgramFromParsed(*parsed, "Test/Blob", &names);
    EXPECT_EQ(sub->GetProgramType(), 4);
    EXPECT_EQ(std::string(sub->GetCode().begin(), sub->GetCode().end()), "void main(){}");
    EXPECT_EQ(sub->GetKeywords(), source.keywords);
    EXPECT_EQ(sub->GetChannels().sources[0], 0);
    EXPECT_EQ(sub->GetChannels().sources[2], 3);
    EXPECT_EQ(sub->GetChannels().targetMask, (1u << 0) | (1u << 2));
    const GpuProgramParameters& params = sub->GetParams();
    ASSERT_EQ(params.GetConstantBuffers().size(), 1u);
    EXPECT_EQ(params.GetConstantBuffers()[0].size, 32);
    EXPECT_EQ(params.GetConstantBuffers()[0].bindPoint, 2);
    EXPECT_EQ(params.GetConstantBuffers()[0].values.size(), 2u); // a vector and a matrix
    EXPECT_EQ(params.GetTextures().size(), 2u);
    EXPECT_EQ(params.GetTextures()[1].samplerUnit, 3);
    EXPECT_FALSE(names.empty());
    QuarnDelete(sub, kMemShader);

    ParsedSubProgram unbound;
    Lumenkit::SubProgram* positionOnly = Lumenkit::CreateSubProgramFromParsed(unbound, "", nullptr);
    EXPECT_EQ(positionOnly->GetChannels().targetMask, 1u); // position bound to target 0
    QuarnDelete(positionOnly, kMemShader);
    SetGfxDevice(nullptr);
}
