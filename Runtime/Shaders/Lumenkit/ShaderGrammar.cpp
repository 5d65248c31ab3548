// A recursive-descent reading of the shader grammar: the shader keyword, its quoted name and a block
// whose nested blocks open and close parse states.
#include "Runtime/Shaders/Lumenkit/ShaderGrammar.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Shaders/Lumenkit/ParseValues.h"
#include "Runtime/Shaders/Lumenkit/ParserShader.h"
#include "Runtime/Shaders/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Lumenkit/ShaderScanner.h"

namespace
{
/// Deeper nesting is refused as an error rather than run the parser off its thread's stack.
constexpr int32_t kMaxBlockDepth = 256;

// Gives the wording used for the unexpected token in syntax errors. Kinds without a case of their
// own, kShaderTokenInvalid among them, read as "invalid token".
const char* TokenDescription(ShaderTokenKind kind)
{
    switch (kind)
    {
    case kShaderTokenEnd:
        return "end of file";
    case kShaderTokenOpenBrace:
        return "'{'";
    case kShaderTokenCloseBrace:
        return "'}'";
    case kShaderTokenIdentifier:
        return "identifier";
    case kShaderTokenString:
        return "string";
    case kShaderTokenNumber:
        return "number";
    default:
        return "invalid token";
    }
}

// Without an error set the message is dropped, and the caller's return value alone signals the
// failure. Only the token's kind and line are read, so callers may release its text first.
void ReportSyntaxError(const ShaderToken& token, const char* expecting)
{
    if (Lumenkit::gParseErrors == nullptr)
        return;
    const std::string message =
        FormatString("syntax error, unexpected %s, expecting %s", TokenDescription(token.kind), expecting);
    Lumenkit::gParseErrors->AddError(message.c_str(), "", token.line, Lumenkit::gParseTargetPlatform, false);
}

/// Gives the token's string back to the arena.
void Release(ShaderToken& token)
{
    ReleaseShaderTokenString(token.text);
    // Clearing the pointer makes a second release harmless. The kind and line stay intact, which
    // is why callers can still test and report a token after releasing it.
    token.text = nullptr;
}

/// Reads block contents up to and including the closing brace; 0 on success.
int32_t ParseBlockBody(int32_t depth)
{
    for (;;)
    {
        ShaderToken token = NextShaderToken();
        switch (token.kind)
        {
        case kShaderTokenCloseBrace:
            return 0;
        // Words, strings and numbers inside a block are read and dropped; only braces change the
        // parse state here.
        case kShaderTokenIdentifier:
        case kShaderTokenString:
        case kShaderTokenNumber:
            Release(token);
            break;
        case kShaderTokenOpenBrace:
        {
            // The outermost body runs at depth 0, so 256 levels can be nested inside it. An
            // opening brace met at depth 256 would start level 257 and is refused before any state
            // is pushed.
            if (depth >= kMaxBlockDepth)
            {
                if (Lumenkit::gParseErrors != nullptr)
                    Lumenkit::gParseErrors->AddError("blocks nested too deeply", "", token.line,
                                                     Lumenkit::gParseTargetPlatform, false);
                return 1;
            }
            Lumenkit::ParserShaderState* top = TopParserShaderState();
            Lumenkit::ParserShaderState* nested = nullptr;
            try
            {
                // Copying the enclosing state lets a nested block inherit its settings. With an
                // empty stack the block starts from a freshly constructed state.
                nested = top != nullptr ? new Lumenkit::ParserShaderState(*top) : new Lumenkit::ParserShaderState();
            }
            catch (const std::bad_alloc&)
            {
                nested = nullptr;
            }
            // Until the push succeeds the new state belongs to this function, so a failed push has
            // to delete it. Deleting null covers the case where the allocation itself failed.
            if (nested == nullptr || !PushParserShaderState(nested))
            {
                delete nested;
                if (Lumenkit::gParseErrors != nullptr)
                    Lumenkit::gParseErrors->AddError("out of memory", "", token.line, Lumenkit::gParseTargetPlatform,
                                                     false);
                return 1;
            }
            // Counts a block once its state is on the stack. The outermost block is opened by
            // ParseShaderGrammar and not counted: Shader "A" { B { C { } } D { } } gives 3.
            if (Lumenkit::gParseResult != nullptr)
                ++Lumenkit::gParseResult->blockCount;
            if (ParseBlockBody(depth + 1) != 0)
                return 1;
            // Popping hands the state back to this function, which must delete it. The enclosing
            // block's state is then on top again for whatever follows.
            delete PopParserShaderState();
            break;
        }
        // Reached by the end of the text, meaning a closing brace is missing, and by invalid
        // tokens, which include those whose string could not be copied.
        default:
            Release(token);
            ReportSyntaxError(token, "'}'");
            return 1;
        }
    }
}
} // namespace

int32_t ParseShaderGrammar()
{
    ShaderToken keyword = NextShaderToken();
    // The kind is tested first because only string-carrying tokens have text to compare. The
    // comparison is case-sensitive, so "shader" is rejected. It must also come before the release
    // below.
    const bool isShader = keyword.kind == kShaderTokenIdentifier && std::strcmp(keyword.text, "Shader") == 0;
    Release(keyword);
    if (!isShader)
    {
        ReportSyntaxError(keyword, "Shader");
        return 1;
    }

    ShaderToken name = NextShaderToken();
    if (name.kind != kShaderTokenString)
    {
        Release(name);
        ReportSyntaxError(name, "string");
        return 1;
    }
    try
    {
        // The token's text has to stay alive through both assignments, so it is released only
        // after them, or in the handler if one of them throws.
        Lumenkit::GetCurrentShaderName() = name.text;
        if (Lumenkit::gParseResult != nullptr)
            Lumenkit::gParseResult->name = name.text;
    }
    catch (const std::bad_alloc&)
    {
        Release(name);
        return 1;
    }
    Release(name);

    ShaderToken open = NextShaderToken();
    Release(open);
    if (open.kind != kShaderTokenOpenBrace)
    {
        ReportSyntaxError(open, "'{'");
        return 1;
    }
    if (ParseBlockBody(0) != 0)
        return 1;

    // The text must hold exactly one shader: after the outermost closing brace only whitespace and
    // line comments may follow.
    ShaderToken end = NextShaderToken();
    Release(end);
    if (end.kind != kShaderTokenEnd)
    {
        ReportSyntaxError(end, "end of file");
        return 1;
    }
    return 0;
}
