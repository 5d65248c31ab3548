/*
 * Parses the shader files listed in kBuiltinShaderFiles from disk, first whole and then cut short
 * at each length. The first test parses a file once per renderer level with one API name installed
 * and compares the sub-programs that survive the filter with the number of passes. The second
 * checks that a null tree comes with a parse error and that the parser's global state is cleared
 * after each parse. Both set up the property name registry and the keywords before the first
 * parse.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/Shaders/Core/BuiltinShaders/BuiltinShaderFiles.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseShaderText.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseValues.h"
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Core/Lumenkit/SubProgramApi.h"

namespace
{
std::string ReadBuiltin(const char* file)
{
    // Without the variable the path is relative to the working directory. A file that cannot be
    // opened gives an empty string, not an error, so callers have to check for that.
    const char* root = std::getenv("QUARN_SOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + kBuiltinShaderFolder + "/" + file,
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Sub-programs with text and without keywords that the tree keeps over all passes of all sub-shaders.
int CountKeptSubPrograms(const Lumenkit::ParsedShader& shader)
{
    int count = 0;
    // The kind check has to come before the cast, because passes also holds use and grab passes. A
    // program slot that was never filled is null.
    for (const Lumenkit::ParsedSubShader* subShader : shader.subShaders)
        for (const Lumenkit::ParserBasePass* base : subShader->passes)
            if (base->kind == Lumenkit::kParserPassNormal)
                for (const Lumenkit::ParsedProgramList* list : static_cast<const Lumenkit::ParserPass*>(base)->programs)
                    if (list != nullptr)
                        for (const ParsedSubProgram* program : *list)
                            count += program->code.empty() || !program->keywords.IsEmpty() ? 0 : 1;
    return count;
}
} // namespace

TEST(BuiltinShaders, EachParsesCleanlyAndKeepsProgramsForBothGlesLevels)
{
    InitPropertyNameRegistry();
    InitShaderKeywords();
    struct Level
    {
        int32_t renderer;
        const char* api;
    };
    // The trailing space is part of the name, as in SubProgram "gles3 " in shader text.
    const Level levels[] = {{8, "gles "}, {11, "gles3 "}};
    for (const char* file : kBuiltinShaderFiles)
    {
        SCOPED_TRACE(file);
        const std::string text = ReadBuiltin(file);
        ASSERT_FALSE(text.empty());
        for (const Level& level : levels)
        {
            const char* names[] = {level.api};
            SetDeviceShaderApiNames(names, 1);
            ShaderErrors errors;
            Lumenkit::ParsedShader* shader = Lumenkit::ParseShaderText(text.data(), text.size(), level.renderer, errors);
            // The filter is global, so it is cleared before the first assertion that could leave
            // the test with it still installed.
            SetDeviceShaderApiNames(nullptr, 0);
            ASSERT_NE(shader, nullptr);
            // The streamed part runs only when the check fails, so begin() is not dereferenced on
            // an empty list.
            EXPECT_TRUE(errors.GetRecords().empty()) << errors.GetRecords().begin()->message.c_str();
            EXPECT_FALSE(shader->name.empty());
            ASSERT_FALSE(shader->subShaders.empty());
            // One plain sub-program per pass survives the API filter: the one written for this level (keyword
            // variants beside it are extra).
            int passes = 0;
            for (const Lumenkit::ParsedSubShader* subShader : shader->subShaders)
                passes += static_cast<int>(subShader->passes.size());
            EXPECT_EQ(CountKeptSubPrograms(*shader), passes);
            Lumenkit::DestroyParsedShader(shader);
        }
    }
}

TEST(BuiltinShaders, EveryCutGivesATreeOrAParseErrorAndLeavesNoState)
{
    InitPropertyNameRegistry();
    InitShaderKeywords();
    for (const char* file : kBuiltinShaderFiles)
    {
        SCOPED_TRACE(file);
        const std::string text = ReadBuiltin(file);
        // Starts with the empty text and stops one byte short of the whole file. A cut may still
        // parse, for example when it drops only a final line break, so a tree is accepted too.
        for (size_t length = 0; length < text.size(); ++length)
        {
            ShaderErrors errors;
            Lumenkit::ParsedShader* shader = Lumenkit::ParseShaderText(text.data(), length, 11, errors);
            if (shader == nullptr)
            {
                bool parseError = false;
                for (const ShaderErrorRecord& record : errors.GetRecords())
                    parseError = parseError || std::string(record.message.c_str()).rfind("Parse error: ", 0) == 0;
                ASSERT_TRUE(parseError) << "cut at " << length;
            }
            // Also reached with null after a failed parse.
            Lumenkit::DestroyParsedShader(shader);
            ASSERT_EQ(Lumenkit::GetParserStateCount(), 0);
            ASSERT_EQ(Lumenkit::gParseResult, nullptr);
            ASSERT_EQ(Lumenkit::gParseStrings, nullptr);
        }
    }
}
