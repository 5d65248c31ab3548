/*
 * Runs whole shader texts through the parser and checks the result, the error records and the
 * global parse values left behind. Most tests go through a helper that copies what they need into
 * a plain outcome and destroys the parser's result, so no test has to free anything. The caller
 * supplies the error collector, and a fresh one for each parse keeps the record counts separate.
 * The parser keeps its working values in globals, which is why many tests end by checking that
 * these are cleared. The current shader name is the exception: it survives the call until the next
 * parse.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/Lumenkit/ParseShaderText.h"
#include "Runtime/Shaders/Lumenkit/ParseValues.h"
#include "Runtime/Shaders/Lumenkit/ParserShader.h"
#include "Runtime/Shaders/Lumenkit/ShaderErrors.h"

namespace
{
constexpr int32_t kPlatform = 17;

struct ParseOutcome
{
    bool succeeded;
    std::string name;         ///< the result's name when it succeeded
    int32_t blockCount;       ///< the result's nested blocks when it succeeded
    std::string firstMessage; ///< first error record
    int32_t firstLine;
};

// Parses the text and reduces the result to values that stay valid after it is destroyed. The
// errors stay with the caller, who can inspect every record and not just the first one copied
// here.
ParseOutcome Parse(const std::string& text, ShaderErrors& errors)
{
    Lumenkit::ParserShader* result = Lumenkit::ParseShaderText(text.data(), text.size(), kPlatform, &errors);
    ParseOutcome outcome{result != nullptr, "", 0, "", 0};
    if (result != nullptr)
    {
        outcome.name = result->name.c_str();
        outcome.blockCount = result->blockCount;
    }
    if (!errors.GetRecords().empty())
    {
        outcome.firstMessage = errors.GetRecords().begin()->message.c_str();
        outcome.firstLine = errors.GetRecords().begin()->line;
    }
    // Reached on success and failure alike, and only after the name and block count have been
    // copied out of the result.
    Lumenkit::DestroyParserShader(result);
    return outcome;
}

/// Nothing of a parse may outlive the call but the result, the records and the shader name.
void ExpectParseValuesCleared()
{
    // A nonzero count would mean that a block's state was left allocated, for example after an
    // error inside an open block.
    EXPECT_EQ(GetParserShaderStateCount(), 0);
    EXPECT_EQ(Lumenkit::gParseResult, nullptr);
    EXPECT_EQ(Lumenkit::gParseErrors, nullptr);
    EXPECT_EQ(Lumenkit::gParseStrings, nullptr);
}

// The three bytes of the UTF-8 byte order mark.
const std::string kBom = "\xEF\xBB\xBF";
} // namespace

TEST(ParseShaderText, SuccessfulParseSetsTheCurrentShaderName)
{
    ShaderErrors errors;
    const ParseOutcome outcome = Parse(
        "// a shader\nShader \"Custom/Water\" {\n  Properties { _Color 1.5 }\n  SubShader { Pass { } }\n}\n", errors);
    ASSERT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.name, "Custom/Water");
    // Properties, SubShader and Pass make 3; the shader's own braces are not counted.
    EXPECT_EQ(outcome.blockCount, 3);
    EXPECT_TRUE(errors.GetRecords().empty());
    EXPECT_EQ(std::string(Lumenkit::GetCurrentShaderName().c_str()), "Custom/Water");
    // The name's room is trimmed to its content after the parse.
    EXPECT_LT(Lumenkit::GetCurrentShaderName().capacity(), 99u);
    EXPECT_EQ(Lumenkit::gParseTargetPlatform, kPlatform);
    ExpectParseValuesCleared();
}

TEST(ParseShaderText, ByteOrderMarkIsSkippedOnlyWhenWhole)
{
    struct Case
    {
        std::string text;
        std::string same; ///< parses exactly like this text
    };
    // One text that parses, one that fails and one that is empty once the mark is gone. The
    // failing one shows that skipping the mark changes neither the message nor the line.
    const Case cases[] = {
        {kBom + "Shader \"A\" { }", "Shader \"A\" { }"},
        {kBom + "Shader \"A\" { {", "Shader \"A\" { {"},
        {kBom, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.same);
        ShaderErrors withMark;
        ShaderErrors without;
        const ParseOutcome a = Parse(c.text, withMark);
        const ParseOutcome b = Parse(c.same, without);
        EXPECT_EQ(a.succeeded, b.succeeded);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.firstMessage, b.firstMessage);
        EXPECT_EQ(a.firstLine, b.firstLine);
        EXPECT_EQ(withMark.GetRecords().size(), without.GetRecords().size());
        ExpectParseValuesCleared();
    }

    // Only one mark is skipped: a second one reaches the scanner.
    ShaderErrors twice;
    EXPECT_FALSE(Parse(kBom + kBom + "Shader \"A\" { }", twice).succeeded);
    EXPECT_EQ(twice.GetRecords().size(), 1u);

    // Two mark bytes are passed on unchanged: the scanner meets a byte no token starts with.
    ShaderErrors errors;
    const ParseOutcome partial = Parse("\xEF\xBB", errors);
    EXPECT_FALSE(partial.succeeded);
    EXPECT_EQ(partial.firstMessage, "syntax error, unexpected invalid token, expecting Shader");
}

TEST(ParseShaderText, FailedParseReturnsNullAndLeavesOnlyTheRecords)
{
    struct Case
    {
        const char* text;
        const char* message;
        int32_t line;
    };
    const Case cases[] = {
        {"", "syntax error, unexpected end of file, expecting Shader", 1},
        {"Pass { }", "syntax error, unexpected identifier, expecting Shader", 1},
        {"Shader Water { }", "syntax error, unexpected identifier, expecting string", 1},
        {"Shader \"W\"\n\n}", "syntax error, unexpected '}', expecting '{'", 3},
        {"Shader \"W\" { }\n{", "syntax error, unexpected '{', expecting end of file", 2},
        {"Shader \"W\" {\n SubShader {\n Pass {\n", "syntax error, unexpected end of file, expecting '}'", 4},
        {"Shader \"W\" { Tags { \"Queue\n\" } }", "syntax error, unexpected invalid token, expecting '}'", 1},
        {"Shader \"unterminated {", "syntax error, unexpected invalid token, expecting string", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ShaderErrors errors;
        const ParseOutcome outcome = Parse(c.text, errors);
        EXPECT_FALSE(outcome.succeeded);
        // Exactly one record: parsing stops at the first syntax error and does not go on to report
        // others.
        ASSERT_EQ(errors.GetRecords().size(), 1u);
        EXPECT_TRUE(errors.HasErrors());
        const ShaderErrorRecord& record = *errors.GetRecords().begin();
        EXPECT_EQ(std::string(record.message.c_str()), c.message);
        EXPECT_EQ(record.line, c.line);
        EXPECT_EQ(record.platform, kPlatform);
        EXPECT_FALSE(record.warning);
        // Open nested blocks left states on the stack; the entry freed them all.
        ExpectParseValuesCleared();
    }
}

TEST(ParseShaderText, NameReadBeforeAFailureIsKept)
{
    ShaderErrors errors;
    // Three blocks are opened and one is closed, so the failure comes at the end of the text, long
    // after the name was read.
    EXPECT_FALSE(Parse("Shader \"Broken\" { Pass { { }", errors).succeeded);
    EXPECT_EQ(std::string(Lumenkit::GetCurrentShaderName().c_str()), "Broken");
    // The next parse starts from an empty name.
    ShaderErrors more;
    EXPECT_FALSE(Parse("Pass", more).succeeded);
    EXPECT_TRUE(Lumenkit::GetCurrentShaderName().empty());
}

TEST(ParseShaderText, TokenTextBeyondTheArenaOverflowsAndIsReleased)
{
    // Strings well past the 32 KiB arena, some of them live together with a nested block's.
    const std::string big(40000, 'n');
    // Each big string is 40000 bytes against an arena of 32768, so none of them can fit in it. The
    // shader's name must survive while the nested block's name and content are read.
    std::string text = "Shader \"" + big + "\" { \"" + big + "\" { " + big + " } ";
    // These strings would each fit, but together they hold over 60000 characters, so the arena
    // also runs out by accumulation.
    for (int i = 0; i < 200; ++i)
        text += "Name" + std::to_string(i) + " \"" + std::string(300, 'v') + "\" ";
    text += "}";
    ShaderErrors errors;
    const ParseOutcome outcome = Parse(text, errors);
    ASSERT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.name, big);
    // Only the block named by the second big string counts; the name and value pairs after it open
    // none.
    EXPECT_EQ(outcome.blockCount, 1);
    ExpectParseValuesCleared();
}

TEST(ParseShaderText, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    std::string text = "Shader \"Deep\" { ";
    // None of these braces is closed, so a parser that read to the end would report an unexpected
    // end of file. The expected message shows that the depth limit stops it earlier.
    for (int i = 0; i < 100000; ++i)
        text += "{";
    ShaderErrors errors;
    const ParseOutcome outcome = Parse(text, errors);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.firstMessage, "blocks nested too deeply");
    ExpectParseValuesCleared();

    // Nesting within the limit parses.
    std::string nested = "Shader \"Nested\" { ";
    for (int i = 0; i < 200; ++i)
        nested += "{ ";
    // Closes the 200 inner blocks; the shader's own brace is closed separately below, giving 201
    // in all, of which 200 are counted.
    for (int i = 0; i < 200; ++i)
        nested += "} ";
    nested += "}";
    ShaderErrors none;
    const ParseOutcome ok = Parse(nested, none);
    EXPECT_TRUE(ok.succeeded);
    EXPECT_EQ(ok.blockCount, 200);
}

TEST(ParseShaderText, NullTextParsesAsEmpty)
{
    ShaderErrors errors;
    // The length of 12 must be ignored when the pointer is null, since there is nothing to read.
    EXPECT_EQ(Lumenkit::ParseShaderText(nullptr, 12, kPlatform, &errors), nullptr);
    ASSERT_EQ(errors.GetRecords().size(), 1u);
    EXPECT_EQ(std::string(errors.GetRecords().begin()->message.c_str()),
              "syntax error, unexpected end of file, expecting Shader");
    ExpectParseValuesCleared();
}

TEST(ParserShaderState, ConstructionPreparesAndSetDefaultsCompletes)
{
    // Used directly, without a parse, to separate what the constructor sets from what SetDefaults
    // adds.
    Lumenkit::ParserShaderState state;
    EXPECT_TRUE(state.name.empty());
    EXPECT_EQ(state.cull.value, 0.0f);
    EXPECT_EQ(state.cull.property, -1);
    EXPECT_EQ(state.colorMask.property, -1);
    EXPECT_EQ(state.fogColorProperty, -1);
    EXPECT_EQ(state.fogModeProperty, -1);
    for (uint8_t byte : state.blendBlock)
        EXPECT_EQ(byte, 0xFF);
    EXPECT_EQ(state.blendWord, 0u);
    EXPECT_TRUE(state.tags.empty());
    state.SetDefaults();
    // Depth writing is on by default, and setting the value leaves the property index at -1.
    EXPECT_EQ(state.zWrite.value, 1.0f);
    EXPECT_EQ(state.zWrite.property, -1);
}
