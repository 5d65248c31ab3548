// The program blob the data builder makes of a shader text's inline sub-programs: one record per block in
// text order, typed by the block's API, and the text indexing them; texts it cannot index are refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/Shaders/Core/Binary/BinaryShaderData.h"
#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Tools/DataBuilder/ShaderProgramBlob.h"

namespace
{
// Built from the range, so the code needs no terminating zero and may have any length, including
// none.
std::string Code(const ParsedSubProgram& program)
{
    return std::string(program.code.begin(), program.code.end());
}

class ShaderProgramBlobTest : public ::testing::Test
{
protected:
    // Runs before each test, so both calls must bear being repeated within one process. The texts
    // name properties such as _Color and _MainTex.
    void SetUp() override
    {
        InitPropertyNameRegistry();
        InitShaderKeywords();
    }
};
} // namespace

// The index is the block's place in the text, whatever its program kind: the "fp" block gets 0,
// then the two "vp" blocks get 1 and 2. Each record is then read back by that index and compared
// with its block.
TEST_F(ShaderProgramBlobTest, EachBlockBecomesTheRecordItsIndexNames)
{
    // The fragment block comes first in the text, and a comment and a string name a block that is none.
    const std::string text = "Shader \"T\" { SubShader { Pass {\n"
                             "  // SubProgram \"gles \" { }\n"
                             "  Program \"fp\" { SubProgram \"gles3 \" { \"\" } }\n"
                             "  Program \"vp\" {\n"
                             "    SubProgram \"gles \" { Vector 0 [_Color] \"es2 SubProgram {\" }\n"
                             "    subprogram \"gles3 \" { SetTexture 0 [_MainTex] 2D 0 \"es3\" }\n"
                             "  }\n"
                             "} } }";
    ShaderProgramBlob built;
    std::string error;
    ASSERT_TRUE(BuildShaderProgramBlob(text, built, error)) << error;
    EXPECT_EQ(built.name, "T");
    // The index goes in right after the opening brace, and the rest of the block follows
    // unchanged. The next check shows that a keyword in lower case is recognised as well and keeps
    // its spelling.
    EXPECT_NE(built.text.find("SubProgram \"gles3 \" { GpuProgramIndex 0 \"\" }"), std::string::npos);
    EXPECT_NE(built.text.find("subprogram \"gles3 \" { GpuProgramIndex 2 SetTexture"), std::string::npos);
    EXPECT_NE(built.text.find("// SubProgram \"gles \" { }\n"), std::string::npos) << "comments stay as they are";

    struct Expected
    {
        int32_t type;
        const char* code;
        size_t vectors;
        size_t textures;
    };
    // In text order: "gles3 " is stored as type 4 and "gles " as type 5. The second record's code
    // holds the word SubProgram and a brace, which must stay plain code and not open a block.
    const Expected expected[] = {{4, "", 0, 0}, {5, "es2 SubProgram {", 1, 0}, {4, "es3", 0, 1}};
    for (uint32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // The caller owns the loaded record, so the unique_ptr frees it.
        std::unique_ptr<ParsedSubProgram> record(LoadBinarySubProgram(built.blob.data(), built.blob.size(), int32_t(i), "T"));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->programType, expected[i].type);
        EXPECT_EQ(record->vectors.size(), expected[i].vectors);
        EXPECT_EQ(record->textures.size(), expected[i].textures);
        EXPECT_EQ(Code(*record), expected[i].code);
    }
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    // Index 3 is one past the last record. Had the commented block or the one inside the string
    // been counted, there would be a record here.
    EXPECT_FALSE(LocateBinarySubProgram(built.blob.data(), built.blob.size(), 3, begin, end));

    // The blob survives its compression.
    EXPECT_FALSE(CompressShaderProgramBlob(built.blob).empty());
}

// Success and an empty error must go together, as must refusal and a message. A text without
// programs is no failure: it is accepted and leaves the blob empty.
TEST_F(ShaderProgramBlobTest, TextsWithoutBlocksOrThatCannotBeIndexedAreHandled)
{
    struct Case
    {
        const char* label;
        const char* text;
        bool built;
    };
    const Case cases[] = {
        {"no programs", "Shader \"T\" { SubShader { Pass { } } }", true},
        {"an API without a GLSL device", "Shader \"T\" { SubShader { Pass { Program \"vp\" { SubProgram \"metal \" { \"x\" } } } } }", false},
        {"a block without its API", "Shader \"T\" { SubShader { Pass { Program \"vp\" { SubProgram { \"x\" } } } } }", false},
        {"a block already indexed", "Shader \"T\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { \"x\" GpuProgramIndex 4 } } } } }", false},
        {"a text that does not parse", "Shader \"T\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { \"x\" } } }", false},
        {"an open comment", "Shader \"T\" { } /* SubProgram \"gles \" {", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ShaderProgramBlob built;
        std::string error;
        EXPECT_EQ(BuildShaderProgramBlob(c.text, built, error), c.built);
        EXPECT_EQ(error.empty(), c.built);
        if (c.built)
        {
            EXPECT_TRUE(built.blob.empty());
        }
    }
    // An empty blob compresses to nothing, so a shader without programs needs no special case
    // before this call.
    EXPECT_TRUE(CompressShaderProgramBlob({}).empty());
}
