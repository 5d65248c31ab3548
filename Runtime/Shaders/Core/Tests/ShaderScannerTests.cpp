/*
 * Runs the shader text scanner over short inputs and compares what it reads in readable form. One
 * helper turns the token stream into a line of words, so a whole case is a single string
 * comparison; another follows line numbers and collects the messages of an error set. The scanner
 * keeps its state globally, so each scan is bracketed by a begin and an end call and scans cannot
 * be nested.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "Runtime/Shaders/Core/Lumenkit/ParseValues.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderScanner.h"

namespace
{
// Tokens below kTokFirstNamed are plain characters and print in quotes. A named token missing from
// the table prints as "kw" and its number, which the cases build with std::to_string.
std::string Name(int32_t token)
{
    static const std::map<int32_t, std::string> kNames = {
        {kTokIdentifier, "Id"},          {kTokString, "Str"},
        {kTokPropertyReference, "Ref"},  {kTokNumber, "Num"},
        {kTokCompareFunction, "Cmp"},    {kTokBlendFactor, "Factor"},
        {kTokBlendOperation, "Op"},      {kTokStencilOperation, "StencilOp"},
        {kTokCullFace, "Cull"},          {kTokColorMaskLetters, "Mask"},
        {kTokFogMode, "FogMode"},        {kTokTextureDimension, "Dim"},
        {kTokTexGenMode, "TexGen"},      {kTokVertexInput, "Input"},
        {kTokColorMaterialMode, "CMat"}, {kTokCombinerSource, "Src"},
        {kTokOn, "ON"},                  {kTokOff, "OFF"},
        {kTokSubShader, "SUBSHADER"},    {kTokColorMask, "COLORMASK"},
        {kTokBind, "BIND"},              {kTokSetTexture, "SETTEXTURE"},
        {kTokPass, "PASS"},              {kTokStencil, "STENCIL"},
        {kTokZTest, "ZTEST"},            {kTokBlend, "BLEND"},
        {kTokBlendOp, "BLENDOP"},        {kTokFog, "FOG"},
        {kTokMode, "MODE"},              {kTokColor, "COLOR"},
        {kTokCombine, "COMBINE"},        {kTokColorMaterial, "COLORMATERIAL"},
        {kTokTexGen, "TEXGEN"},          {kTokShader, "SHADER"},
        {kTokConstantColor, "CONSTANTCOLOR"}, {kTokOne, "ONE"},
    };
    if (token < kTokFirstNamed)
        return std::string("'") + static_cast<char>(token) + "'";
    const auto found = kNames.find(token);
    return found != kNames.end() ? found->second : "kw" + std::to_string(token);
}

/// The tokens of `text` as "Name:value" words separated by spaces.
std::string Scan(const std::string& text)
{
    BeginShaderScan(text.data(), text.size());
    std::string out;
    // The limit ends the loop after 100 tokens should the scanner never report the end.
    for (int guard = 0; guard < 100; ++guard)
    {
        ShaderTokenValue value;
        const int32_t token = ShaderLexer(&value);
        if (token == kTokEnd)
            break;
        if (!out.empty())
            out += ' ';
        out += Name(token);
        // These three kinds come with text that the caller has to release, so it is copied into
        // the output first. Tokens from kTokCompareFunction to kTokOff carry a code instead, which
        // relies on their numbers being consecutive.
        if (token == kTokIdentifier || token == kTokString || token == kTokPropertyReference)
        {
            out += ":" + std::string(value.text);
            ReleaseShaderTokenText(value.text);
        }
        else if (token == kTokNumber)
        {
            char number[32];
            std::snprintf(number, sizeof(number), ":%g", value.number);
            out += number;
        }
        else if (token >= kTokCompareFunction && token <= kTokOff)
            out += ":" + std::to_string(value.code);
    }
    EndShaderScan();
    return out;
}

/// Scans `text` whole with an error set installed; returns the line of the first token "X".
int32_t LineOfX(const std::string& text, ShaderErrors& errors)
{
    // The scanner reports through this global, so it is set before the scan and reset afterwards;
    // otherwise it would keep pointing at an error set its caller may have destroyed.
    Lumenkit::gParseErrors = &errors;
    BeginShaderScan(text.data(), text.size());
    int32_t line = -1;
    for (;;)
    {
        ShaderTokenValue value;
        const int32_t token = ShaderLexer(&value);
        if (token == kTokEnd)
            break;
        if (token == kTokIdentifier)
        {
            // The line belongs to the token just read, so it is taken before the next call moves
            // on. The scan then continues to the end, because later errors are part of the result
            // too.
            if (std::string(value.text) == "X" && line == -1)
                line = GetShaderScanLine();
            ReleaseShaderTokenText(value.text);
        }
    }
    EndShaderScan();
    Lumenkit::gParseErrors = nullptr;
    return line;
}

std::string Records(const ShaderErrors& errors)
{
    std::string out;
    for (const ShaderErrorRecord& record : errors.GetRecords())
        out += std::string(record.warning ? "W" : "E") + std::to_string(record.line) + ":" + record.message.c_str() +
               ";";
    return out;
}
} // namespace

TEST(ShaderScanner, TokensAndValuesByStartCondition)
{
    struct Case
    {
        const char* text;
        // The same word can give different tokens depending on where it stands: ConstantColor is a
        // keyword inside a SetTexture block but blend factor 1 after the closing brace, and Off is
        // fog mode 0 after Mode but a plain OFF elsewhere.
        std::string tokens;
    };
    // Some numbers worked out: colour mask RGB is 14 = 8 + 4 + 2 and alpha alone is 1. In a
    // combiner, "previous" is 0 and "previous alpha" is 4, but two spaces between the words split
    // them into source 0 and an identifier. "1e5" reads as the number 1 and the identifier e5.
    const Case cases[] = {
        // Keywords in any case; one more letter makes an identifier.
        {"SUBSHADER SubShader subshader SubShaderX", "SUBSHADER SUBSHADER SUBSHADER Id:SubShaderX"},
        // Numbers: no exponent, no plus.
        {"1e5 -.5 +1 2. 3.25", "Num:1 Id:e5 Num:-0.5 '+' Num:1 Num:2 Num:3.25"},
        {"- x .y", "'-' Id:x '.' Id:y"},
        // Colour masks; an empty run before a brace.
        {"COLORMASK RGB", "COLORMASK Mask:14"},
        {"ColorMask 0 ColorMask a", "COLORMASK Mask:0 COLORMASK Mask:1"},
        {"ColorMask{", "COLORMASK Mask:0 '{'"},
        {"ColorMask Off", "COLORMASK OFF:0"},
        // Vertex inputs only after a Bind of the initial condition.
        {"Bind \"uv\", TEXCOORD Bind \"uv\", TEXCOORD0 TEXCOORD",
         "BIND Str:uv ',' Input:3 BIND Str:uv ',' Input:4 Id:TEXCOORD"},
        {"Bind \"c\", color Bind \"a\", ATTR15", "BIND Str:c ',' Input:1 BIND Str:a ',' Input:27"},
        {"SetTexture TEXCOORD TEXCOORD0", "SETTEXTURE Id:TEXCOORD Id:TEXCOORD0"},
        // Property references.
        {"[_MainTex] [ _MainTex] [Main Tex(2), x.y]", "Ref:_MainTex '[' Id:_MainTex ']' Ref:Main Tex(2), x.y"},
        {"[_Open", "'[' Id:_Open"},
        // Texture stage words and the combiner sources' alpha forms.
        {"SetTexture [_T] { combine texture * previous alpha, one - primary Double }",
         "SETTEXTURE Ref:_T '{' COMBINE Src:1 '*' Src:4 ',' ONE '-' Src:3 kw" + std::to_string(kTokDouble) + " '}'"},
        {"SetTexture [_T] { combine previous  alpha }", "SETTEXTURE Ref:_T '{' COMBINE Src:0 Id:alpha '}'"},
        {"SetTexture [_T] { ConstantColor } ConstantColor", "SETTEXTURE Ref:_T '{' CONSTANTCOLOR '}' Factor:1"},
        // Comparison, blend and stencil words.
        {"ZTest LEqual ZTest [_Z] Less", "ZTEST Cmp:4 ZTEST Ref:_Z Cmp:2"},
        {"Blend SrcAlpha OneMinusSrcAlpha, One Zero", "BLEND Factor:5 Factor:10 ',' Factor:1 Factor:0"},
        {"BlendOp RevSub, HSLLuminosity", "BLENDOP Op:2 ',' Op:35"},
        {"Stencil { Ref 2 Comp always Pass Replace } Pass", "STENCIL '{' kw" + std::to_string(kTokRef) +
                                                                " Num:2 kw" + std::to_string(kTokComp) +
                                                                " Cmp:8 PASS StencilOp:2 '}' PASS"},
        {"Cull Front Cull Back Lighting On Lighting false", "kw" + std::to_string(kTokCull) + " Cull:1 kw" +
                                                                std::to_string(kTokCull) + " Cull:2 kw" +
                                                                std::to_string(kTokLighting) + " ON:1 kw" +
                                                                std::to_string(kTokLighting) + " OFF:0"},
        // Fog block words, then the initial condition again.
        {"Fog { Mode Off Color (1,1,1,1) } Off", "FOG '{' MODE FogMode:0 COLOR '(' Num:1 ',' Num:1 ',' Num:1 ',' "
                                                 "Num:1 ')' '}' OFF:0"},
        {"Fog { Mode Global }", "FOG '{' MODE FogMode:-1 '}'"},
        // Texture dimensions, also those starting with a digit; TexGen modes.
        {"2D 3D Cube Any Rect 2", "Dim:2 Dim:3 Dim:4 Dim:5 Dim:2 Num:2"},
        {"SetTexture [_T] { TexGen CubeReflect combine texture }",
         "SETTEXTURE Ref:_T '{' TEXGEN TexGen:0 COMBINE Src:1 '}'"},
        // The colour-material argument skips everything up to its word.
        {"ColorMaterial ( ? AmbientAndDiffuse X", "COLORMATERIAL CMat:2 Id:X"},
        // Strings keep their bytes; comments vanish; other bytes are tokens of their own.
        {"\"a b\n//c\" // gone\n /* x /* y */ z */ ; @", "Str:a b\n//c ';' '@'"},
        {"\"open", "'\"' Id:open"},
    };
    for (const Case& c : cases)
    {
        // Prints the input with a failure, as all cases share the same check.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Scan(c.text), c.tokens);
    }
    // A NUL byte ends the input even inside the length.
    EXPECT_EQ(Scan(std::string("Shader\0Pass", 11)), "SHADER");
}

TEST(ShaderScanner, LinesDirectivesAndComments)
{
    struct Case
    {
        std::string text;
        int32_t line;        ///< line of the token X; -1 when none is read
        const char* records; ///< the error set afterwards
    };
    const Case cases[] = {
        {"a\r\nb\n\rc\rd\nX", 5, ""},
        {"\"one\ntwo\"\nX", 3, ""},
        {"/* a\n /* b\r\r */ c\n */ X", 5, ""},
        {"#LINE 100\nX", 100, ""},
        {"#line\t7 X", 7, ""},
        {"#LINE \nX", 0, ""},
        {"#LINE X", -1, ""},
        // Saturates rather than overflowing.
        {"#LINE 99999999999999999999\nX", 2147483647, ""},
        {"#LINE 2147483647\n\n/*\n*/\"\n\"X", 2147483647, ""},
        {"#LINE 12", -1, "E1:Parse error: EOF in #LINE directive;"},
        {"a\n#warning look here\r\nX", 3, "W2:look here;"},
        {"#error bad\nX", 1, "E1:bad;"},
        {"#warning\nX", -1, "E1:Parse error: #warning not terminated;"},
        {"#error no end", -1, "E1:Parse error: #error not terminated;"},
        {"a\n/* open /* */ X", -1, "E2:Parse error: Block comment not closed (EOF in comment);"},
        {"#LINEX X", 1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A new set for each case, so that messages from one input cannot show up in the next.
        ShaderErrors errors;
        // Has to come before the comparison of the records, because this call fills the error set.
        EXPECT_EQ(LineOfX(c.text, errors), c.line);
        EXPECT_EQ(Records(errors), c.records);
    }
}
