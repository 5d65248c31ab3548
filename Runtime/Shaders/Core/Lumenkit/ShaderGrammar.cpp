// The shader grammar as a hand-written parser with one token of look-ahead. It stops at the first token no
// rule accepts, as a table parser would, and keeps nested categories on an explicit count rather than the
// call stack, so the nesting depth of a text cannot exhaust the thread's stack.
#include "Runtime/Shaders/Core/Lumenkit/ShaderGrammar.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseValues.h"
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ParserState.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderScanner.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Shaders/Core/Lumenkit/SubProgramApi.h"

namespace Lumenkit
{
namespace
{
/// Stack entries a table parser holds for the shader's own frame and for each open category.
constexpr int32_t kBaseDepth = 32;
// Each open category adds 5 to the base of 32, so the first one needs a depth of 37 and the second
// 42; ShaderItems compares this sum with the limit before it pushes a level.
constexpr int32_t kCategoryDepth = 5;

// Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. The range checks come before the cast
// because converting a NaN or an out-of-range float to an integer is undefined in C++.
int32_t ToInt(float value)
{
    // NaN is the one value that doesn't equal itself; it becomes 0.
    if (!(value == value))
        return 0;
    // As a float this constant rounds up to 2147483648, so every float that passes the test fits
    // in an int32_t.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Changes ASCII letters only and doesn't depend on the locale; other bytes, such as those of UTF-8
// sequences, pass through unchanged.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Adds a message without stopping the parse, unlike Grammar::Fail. A problem recorded here as an
// error therefore doesn't change the result of Run. Without an error set the message is dropped.
void Record(const std::string& message, int32_t line, bool warning)
{
    if (gParseErrors != nullptr)
        gParseErrors->AddError(message.c_str(), "", line, gParseTargetPlatform, warning);
}

/// The combiner arguments packed for the tree: source in bits 0-2, one-minus in bit 3.
struct CombinerArg
{
    int32_t source = 1;
    bool oneMinus = false;
    // The mask keeps the source inside its three bits so that it can't spill into the one-minus
    // bit. Source 5 with one-minus packs to 5 | 8 = 13, and the result always fits the four bits
    // Combiner reserves per argument.
    uint32_t Pack() const { return static_cast<uint32_t>(source & 7) | (oneMinus ? 8u : 0u); }
};

// Operation codes as Combiner stores them from bit 12 of the packed word upward.
enum CombinerOp : uint32_t
{
    kCombineReplace = 0,
    kCombineMultiply = 1,
    kCombineAdd = 2,
    kCombineSubtract = 3,
    kCombineLerp = 4,
    kCombineMultiplyAdd = 5,
};

// Recursive-descent parser over one look-ahead token. Each rule looks at the current token,
// consumes what it accepts through Expect or a Take helper, and returns false once something
// failed. State commands write to the top of the parser state stack; Category, SubShader and Pass
// push a copy and pop it when they close, so settings reach inward but not outward. Programs
// gather in the grammar until the enclosing pass takes them, and finished nodes are attached to
// the tree in the global parse result.
class Grammar
{
public:
    Grammar() = default;
    Grammar(const Grammar&) = delete;
    Grammar& operator=(const Grammar&) = delete;
    // Cleans up what a stopped parse still holds: the look-ahead's text, program lists no pass has
    // taken, and a sub-program not yet in a list. The records are in the tree's arena, so they are
    // destroyed in place and not deleted; the tree must still exist when this runs.
    ~Grammar()
    {
        if (IsTextToken(m_Token))
            ReleaseShaderTokenText(m_Value.text);
        ClearPrograms();
        if (m_SubProgram != nullptr)
            m_SubProgram->~ParsedSubProgram();
    }
    int32_t Run();

private:
    // Starts as a token without text, so the first Advance has nothing to release.
    int32_t m_Token = kTokEnd;
    ShaderTokenValue m_Value{};
    // Set by the first failure and never reset; from then on Is answers false for every token,
    // which makes the open rules unwind.
    bool m_Failed = false;
    // Number of Category blocks now open. ShaderItems uses it to tell a category's closing brace
    // from the shader's.
    int32_t m_Categories = 0;
    // Lists read so far, indexed by program type and owned here until Pass moves them into its
    // node.
    ParsedProgramList* m_Programs[kParsedProgramTypeCount] = {};
    // The record being filled and not yet in a list. Null while a sub-program is being skipped,
    // which the statement rules use as their test.
    ParsedSubProgram* m_SubProgram = nullptr;
    ParsedSubProgram m_Discarded;
    /// The keys the tag list being read added to its target; storage kept for the next list.
    std::vector<int32_t> m_AddedTags;
    /// The keyword names of the sub-program being read, registered when it is complete.
    std::vector<std::string> m_PendingKeywords;
    // Tells a Keywords block with no names, which still sets an empty keyword set, from a
    // sub-program with no such block.
    bool m_HasPendingKeywords = false;
    std::string m_TagKey;

    // Valid only while a parse result is set; ParseShaderGrammar checks this before it creates the
    // grammar.
    ParsedShader& Tree() { return *gParseResult; }
    ParseTreeArena& Arena() { return gParseResult->arena; }
    ParserState& Top() { return *TopParserState(); }

    // The old token's text is released before the next token overwrites m_Value, so a pointer from
    // RawText must be copied or used up before this call.
    void Advance()
    {
        if (IsTextToken(m_Token))
            ReleaseShaderTokenText(m_Value.text);
        m_Token = ShaderLexer(&m_Value);
    }
    static bool IsTextToken(int32_t token)
    {
        return token == kTokIdentifier || token == kTokString || token == kTokPropertyReference;
    }
    std::string Text() const { return std::string(RawText()); }
    /// The current token's text in the arena, valid until the next Advance; "" for other tokens.
    const char* RawText() const
    {
        return IsTextToken(m_Token) && m_Value.text != nullptr ? m_Value.text : "";
    }

    // Reports only the first failure. Callers further out often call Fail again while unwinding,
    // and those calls just return false.
    bool Fail(const char* what = "syntax error")
    {
        if (!m_Failed)
            ReportParseError(what);
        m_Failed = true;
        return false;
    }
    // False for any token after a failure, so loops written as "while not the closing brace" must
    // test m_Failed as well or they would never end.
    bool Is(int32_t token) const { return !m_Failed && m_Token == token; }
    bool Expect(int32_t token)
    {
        if (!Is(token))
            return Fail();
        Advance();
        return true;
    }
    bool TakeText(int32_t token, std::string& out)
    {
        if (!Is(token))
            return Fail();
        // The text is copied before Advance releases it.
        out.assign(RawText());
        Advance();
        return true;
    }
    bool TakeNumber(float& out)
    {
        if (!Is(kTokNumber))
            return Fail();
        out = m_Value.number;
        Advance();
        return true;
    }
    bool TakeCode(int32_t token, int32_t& out)
    {
        if (!Is(token))
            return Fail();
        out = m_Value.code;
        Advance();
        return true;
    }
    /// A keyword value or a PropertyReference of a state value.
    bool TakeValue(int32_t token, StateValue& out)
    {
        // A reference is accepted wherever a keyword value is. It is stored as a property index to
        // be read at run time, while a keyword's code is stored as a literal float.
        if (Is(kTokPropertyReference))
        {
            out = PropertyStateValue(FastPropertyName::IndexOf(RawText()));
            Advance();
            return true;
        }
        int32_t code = 0;
        if (!TakeCode(token, code))
            return false;
        out = LiteralStateValue(static_cast<float>(code));
        return true;
    }
    // The numeric counterpart of TakeValue: takes a number or a property reference. On failure the
    // target isn't written.
    bool TakeFloatValue(StateValue& out)
    {
        if (Is(kTokPropertyReference))
            return TakeValue(kTokPropertyReference, out);
        float number = 0.0f;
        if (!TakeNumber(number))
            return false;
        out = LiteralStateValue(number);
        return true;
    }

    bool ShaderItems();
    bool SubShader();
    bool Pass(ParsedSubShader& subShader);
    bool GrabPass(ParsedSubShader& subShader);
    bool Properties();
    bool Property();
    bool VectorLiteral(float out[4]);
    bool TextureOptions();
    bool StateCommands();
    bool StateCommand();
    bool TagList(ParsedTagMap& target);
    bool BindChannels();
    bool MaterialBlock();
    bool FogBlock();
    bool StencilBlock();
    bool ColorValue(ParsedColor& color);
    bool Program();
    bool SubProgramItems();
    bool SubProgramStatement();
    bool TextureStages(TreeVector<ParsedTextureStage>& stages);
    bool StageItems(ParsedTextureStage& stage);
    bool Combiner(uint32_t& packed, bool alpha);
    bool Arg(CombinerArg& arg);
    void ClearPrograms();
    /// Empties the thrown-away record, keeping its storage for the next skipped sub-program.
    void ForgetDiscarded()
    {
        m_Discarded.code.clear();
        m_Discarded.vectors.clear();
        m_Discarded.matrices.clear();
        m_Discarded.textures.clear();
        m_Discarded.buffers.clear();
        m_Discarded.constantBuffers.clear();
        m_Discarded.constantBufferBindings.clear();
    }
};

// Decides where a run of state commands ends. It must agree with the switch in StateCommand: a
// token listed only here would fail there, and a case missing here would never be reached.
// SetTexture is left out on purpose of the grammar, since it opens the texture stages that follow
// a pass's state.
bool IsStateCommandStart(int32_t token)
{
    switch (token)
    {
    case kTokLod:
    case kTokName:
    case kTokTags:
    case kTokBindChannels:
    case kTokMaterial:
    case kTokFog:
    case kTokColor:
    case kTokLighting:
    case kTokAlphaToMask:
    case kTokZTest:
    case kTokZWrite:
    case kTokColorMaterial:
    case kTokColorMask:
    case kTokAlphaTest:
    case kTokCull:
    case kTokBlend:
    case kTokBlendOp:
    case kTokStencil:
    case kTokSeparateSpecular:
    case kTokOffset:
    case kTokGpuProgramId:
    case kTokProgram:
        return true;
    default:
        return false;
    }
}

void Grammar::ClearPrograms()
{
    for (ParsedProgramList*& list : m_Programs)
    {
        // The slot is cleared after the list is destroyed so that a later call or the destructor
        // can't destroy it again.
        DestroyProgramList(list);
        list = nullptr;
    }
}

// Parses one whole shader text and returns 0 on success or 1 at the first token no rule accepts.
// What was attached to the tree before a failure stays there.
int32_t Grammar::Run()
{
    Advance();
    std::string name;
    if (!Expect(kTokShader) || !TakeText(kTokString, name))
        return 1;
    GetCurrentShaderName() = name.c_str();
    Tree().name = name.c_str();
    if (!Expect('{'))
        return 1;
    // Properties are optional and accepted only here, ahead of all other items; ShaderItems has no
    // case for them.
    if (Is(kTokProperties) && !Properties())
        return 1;
    if (!ShaderItems() || !Expect('}'))
        return 1;
    // Text after the shader's closing brace is a syntax error.
    if (!Is(kTokEnd))
        Fail();
    return m_Failed ? 1 : 0;
}

// Reads the items of the shader and of all nested categories in one loop. Opening a category
// pushes a state level and closing it pops one, so no recursion is needed. The loop ends with
// success only at the shader's own closing brace, which it leaves for Run to consume.
bool Grammar::ShaderItems()
{
    while (!m_Failed)
    {
        switch (m_Token)
        {
        case kTokCategory:
            Advance();
            if (!Expect('{'))
                return false;
            // Checked before the push and the count, using the depth this category would bring.
            if (kBaseDepth + kCategoryDepth * (m_Categories + 1) > kMaxShaderGrammarDepth)
                return Fail("memory exhausted");
            if (!PushParserState())
                return Fail("memory exhausted");
            ++m_Categories;
            // A category's state commands must come straight after its opening brace; once an item
            // has been read, the loop accepts only further items or the closing brace.
            if (!StateCommands())
                return false;
            break;
        case kTokSubShader:
            if (!SubShader())
                return false;
            break;
        case kTokFallback:
        {
            Advance();
            if (Is(kTokOff))
            {
                // Off sets a flag and leaves the fallback name as it was.
                Tree().fallbackOff = true;
                Advance();
                break;
            }
            if (!TakeText(kTokString, Tree().fallback))
                return false;
            if (Is(','))
            {
                Advance();
                // A number after the fallback name is part of the syntax, but its value isn't
                // kept.
                float ignored = 0.0f;
                if (!TakeNumber(ignored))
                    return false;
            }
            break;
        }
        case kTokDependency:
        {
            Advance();
            std::string key, value;
            if (!TakeText(kTokString, key) || !Expect('=') || !TakeText(kTokString, value))
                return false;
            // Dependencies are kept in text order, and a repeated key gets a second entry.
            Tree().dependencies.emplace_back(std::move(key), std::move(value));
            break;
        }
        case kTokCustomEditor:
            Advance();
            if (!TakeText(kTokString, Tree().customEditor))
                return false;
            break;
        case '}':
            // With no category open this brace belongs to the shader, so it is not consumed here.
            if (m_Categories == 0)
                return true;
            PopParserState();
            --m_Categories;
            Advance();
            break;
        default:
            return Fail();
        }
    }
    return false;
}

// Reads a sub-shader on its own state level. Its commands and passes alternate on that level, so a
// command between two passes affects the later pass but not the earlier one, whose state has
// already been copied.
bool Grammar::SubShader()
{
    Advance();
    if (!Expect('{'))
        return false;
    if (!PushParserState())
        return Fail("memory exhausted");
    ParsedSubShader* subShader = Arena().New<ParsedSubShader>(Arena());
    bool ok = true;
    // The body runs at least once, so a sub-shader needs a pass, and state commands after the last
    // pass fail because another pass must follow them.
    do
    {
        ok = StateCommands() && Pass(*subShader);
    } while (ok && !Is('}'));
    if (ok)
        ok = Expect('}');
    if (!ok)
    {
        // The node isn't in the tree yet, so nothing else would run its destructor; its memory
        // stays with the arena.
        subShader->~ParsedSubShader();
        return false;
    }
    // Read after all passes and before the pop, so that tags and LOD set anywhere at this level
    // count, including values inherited from categories.
    subShader->tags = Top().tags;
    subShader->lod = Top().lod;
    PopParserState();
    Tree().subShaders.push_back(subShader);
    return true;
}

// Reads one of the three pass forms. An ordinary pass is assembled from its state level, its
// texture stages and the program lists, and its node is created only after the closing brace was
// accepted.
bool Grammar::Pass(ParsedSubShader& subShader)
{
    if (Is(kTokUsePass))
    {
        Advance();
        auto* use = Arena().New<ParserUsePass>();
        // The node joins the sub-shader before its text is read, so on failure it already has an
        // owner.
        subShader.passes.push_back(use);
        return TakeText(kTokString, use->reference);
    }
    if (Is(kTokGrabPass))
        return GrabPass(subShader);
    if (!Expect(kTokPass) || !Expect('{'))
        return false;
    if (!PushParserState())
        return Fail("memory exhausted");
    // Program is also a state command, so lists may have been read outside any pass; they are
    // dropped here, and the pass gets only the programs written inside it.
    ClearPrograms();
    TreeVector<ParsedTextureStage> stages{TreeAllocator<ParsedTextureStage>(&Arena())};
    if (!StateCommands() || !TextureStages(stages) || !Expect('}'))
        return false;
    auto* pass = Arena().New<ParserPass>(Arena());
    // A copy, so the stack's state keeps its storage for the next push.
    pass->state = Top();
    pass->stages = std::move(stages);
    for (int i = 0; i < kParsedProgramTypeCount; ++i)
    {
        // Ownership passes to the node. Without clearing the slot, the next ClearPrograms or the
        // grammar's destructor would destroy lists the pass still uses.
        pass->programs[i] = m_Programs[i];
        m_Programs[i] = nullptr;
    }
    subShader.passes.push_back(pass);
    PopParserState();
    return true;
}

// Accepts tags, a name and a bare string in any order and number. The bare string is the texture
// name; a repeated name or texture name replaces the one before.
bool Grammar::GrabPass(ParsedSubShader& subShader)
{
    Advance();
    if (!Expect('{'))
        return false;
    auto* grab = Arena().New<ParserGrabPass>(Arena());
    // Attached before its contents are read, so a syntax error inside the braces leaves the node
    // owned by the sub-shader.
    subShader.passes.push_back(grab);
    while (!m_Failed && !Is('}'))
    {
        if (Is(kTokTags))
        {
            Advance();
            if (!Expect('{') || !TagList(grab->tags) || !Expect('}'))
                return false;
        }
        else if (Is(kTokName))
        {
            Advance();
            std::string name;
            if (!TakeText(kTokString, name))
                return false;
            grab->passName = Upper(name);
        }
        else if (!TakeText(kTokString, grab->textureName))
            return false;
    }
    return Expect('}');
}

bool Grammar::Properties()
{
    Advance();
    if (!Expect('{'))
        return false;
    while (!m_Failed && !Is('}'))
        if (!Property())
            return false;
    return Expect('}');
}

// Takes three or four numbers in parentheses. The fourth is 1 when left out, so (0.5, 0, 0) gives
// 0.5, 0, 0, 1. The numbers are written as they are read, so a failure can leave the output partly
// filled.
bool Grammar::VectorLiteral(float out[4])
{
    if (!Expect('('))
        return false;
    out[3] = 1.0f;
    for (int i = 0; i < 3; ++i)
        if ((i > 0 && !Expect(',')) || !TakeNumber(out[i]))
            return false;
    if (Is(','))
    {
        Advance();
        if (!TakeNumber(out[3]))
            return false;
    }
    return Expect(')');
}

// Reads attributes, then name, description, type and default value. The property is built in a
// local and joins the tree only when complete, so a failed one is never added.
bool Grammar::Property()
{
    static const struct
    {
        const char* name;
        uint32_t flag;
    } kFlags[] = {{"HideInInspector", kPropertyFlagHideInInspector},
                  {"PerRendererData", kPropertyFlagPerRendererData},
                  {"NoScaleOffset", kPropertyFlagNoScaleOffset},
                  {"Normal", kPropertyFlagNormal},
                  {"HDR", kPropertyFlagHDR},
                  {"Gamma", kPropertyFlagGamma},
                  {"sRGB", kPropertyFlagGamma}};

    ParsedProperty property;
    // Attributes arrive as property reference tokens and are matched without regard to case. Known
    // ones set a bit, with sRGB and Gamma sharing the same one; unknown ones are kept as text in
    // their order.
    while (Is(kTokPropertyReference))
    {
        const std::string attribute = Text();
        uint32_t flag = 0;
        for (const auto& known : kFlags)
            if (Upper(attribute) == Upper(known.name))
                flag = known.flag;
        if (flag != 0)
            property.flags |= flag;
        else
            property.extraAttributes.push_back(attribute);
        Advance();
    }
    if (!TakeText(kTokIdentifier, property.name) || !Expect('(') || !TakeText(kTokString, property.description) ||
        !Expect(','))
        return false;

    const int32_t kind = m_Token;
    switch (kind)
    {
    case kTokColor:
    case kTokVector:
        Advance();
        property.type = kind == kTokColor ? kParsedPropertyColor : kParsedPropertyVector;
        if (!Expect(')') || !Expect('=') || !VectorLiteral(property.defaultVector))
            return false;
        break;
    case kTokFloat:
    case kTokInt:
        Advance();
        if (!Expect(')') || !Expect('='))
            return false;
        // The default value decides the type: a parenthesis after Float or Int makes the property
        // a vector, a plain number makes it a float.
        if (Is('('))
        {
            property.type = kParsedPropertyVector;
            if (!VectorLiteral(property.defaultVector))
                return false;
        }
        else
        {
            property.type = kParsedPropertyFloat;
            if (!TakeNumber(property.defaultVector[0]))
                return false;
        }
        break;
    case kTokRange:
        Advance();
        property.type = kParsedPropertyRange;
        // The default goes to element 0 and the limits to elements 1 and 2: Range(2, 10) = 5 is
        // stored as 5, 2, 10, 0. The limits are neither ordered nor applied to the default here.
        if (!Expect('(') || !TakeNumber(property.defaultVector[1]) || !Expect(',') ||
            !TakeNumber(property.defaultVector[2]) || !Expect(')') || !Expect(')') || !Expect('=') ||
            !TakeNumber(property.defaultVector[0]))
            return false;
        break;
    case kTokTextureDimension:
        property.type = kParsedPropertyTexture;
        // The dimension is the token's code, so it must be read before Advance replaces the
        // token's value.
        property.textureDimension = m_Value.code;
        Advance();
        if (!Expect(')') || !Expect('=') || !TakeText(kTokString, property.defaultTexture))
            return false;
        if (Is('{'))
        {
            Advance();
            if (!TextureOptions() || !Expect('}'))
                return false;
        }
        break;
    default:
        return Fail();
    }
    if (property.type != kParsedPropertyTexture)
        property.textureDimension = 5;
    Tree().properties.push_back(std::move(property));
    return true;
}

// Options are checked for syntax but store nothing in the property; TexGen and Matrix also leave a
// warning.
bool Grammar::TextureOptions()
{
    while (!m_Failed && !Is('}'))
    {
        if (Is(kTokTextureDimension) || Is(kTokLightmapMode))
            Advance();
        else if (Is(kTokTexGen))
        {
            // Taken before the look-ahead moves on, since the mode may stand on a later line than
            // TexGen.
            const int32_t line = GetShaderScanLine();
            Advance();
            int32_t mode = 0;
            if (!TakeCode(kTokTexGenMode, mode))
                return false;
            Record("Fixed function TexGen used; it doesn't do anything now", line, true);
        }
        else if (Is(kTokMatrix))
        {
            Advance();
            std::string name;
            if (!TakeText(kTokPropertyReference, name))
                return false;
            Record(FormatString("Fixed function texture matrix '%s' used; they don't do anything now", name.c_str()),
                   GetShaderScanLine(), true);
        }
        else
            return Fail();
    }
    return !m_Failed;
}

// Reads as many commands as follow, possibly none, and stops without an error at the first token
// that doesn't start one.
bool Grammar::StateCommands()
{
    while (!m_Failed && IsStateCommandStart(m_Token))
        if (!StateCommand())
            return false;
    return !m_Failed;
}

// Shared by state tags and grab-pass tags. Because a state level starts as a copy of the one
// outside it, an inherited tag counts as already present in the target and isn't overwritten.
bool Grammar::TagList(ParsedTagMap& target)
{
    // The list's entries join the target: a key the target had before keeps its value, a key the list
    // repeats takes its last value.
    m_AddedTags.clear();
    while (Is(kTokIdentifier) || Is(kTokString))
    {
        const int32_t kind = m_Token;
        // Key and value must be of the same kind, both identifiers or both strings; a mix is a
        // syntax error.
        if (!TakeText(kind, m_TagKey) || !Expect('=') || !Is(kind))
            return Fail();
        // The value is still the current token here, so its text must be used before Advance
        // releases it.
        const int32_t value = GetOrCreateShaderTag(RawText());
        const int32_t key = GetOrCreateShaderTag(m_TagKey.c_str());
        Advance();
        const auto [entry, added] = target.try_emplace(key, value);
        if (added)
            m_AddedTags.push_back(key);
        else if (std::find(m_AddedTags.begin(), m_AddedTags.end(), key) != m_AddedTags.end())
            entry->second = value;
    }
    return !m_Failed;
}

// Reads either one reference for the whole colour or a parenthesised list whose components may
// each be a number or a reference. The target changes only when the value was read completely.
bool Grammar::ColorValue(ParsedColor& color)
{
    if (Is(kTokPropertyReference))
    {
        // Resets the components too, so nothing of an earlier literal colour remains beside the
        // reference.
        color = ParsedColor();
        color.name = Text();
        color.property = FastPropertyName::IndexOf(color.name.c_str());
        Advance();
        return true;
    }
    ParsedColor parsed;
    StateValue* parts[4] = {&parsed.r, &parsed.g, &parsed.b, &parsed.a};
    if (!Expect('('))
        return false;
    for (int i = 0; i < 3; ++i)
        if ((i > 0 && !Expect(',')) || !TakeFloatValue(*parts[i]))
            return false;
    parsed.a = LiteralStateValue(1.0f);
    if (Is(','))
    {
        Advance();
        if (!TakeFloatValue(parsed.a))
            return false;
    }
    if (!Expect(')'))
        return false;
    // Replaces the whole record, so a reference held before, such as the default fog colour's
    // property, is gone and property is -1 again.
    color = parsed;
    return true;
}

// Runs one command against the current state level. The command token is consumed first, so each
// case starts at the first argument. Later commands of the same kind overwrite earlier ones on
// that level.
bool Grammar::StateCommand()
{
    ParserState& state = Top();
    const int32_t command = m_Token;
    Advance();
    switch (command)
    {
    case kTokLod:
    {
        float lod = 0.0f;
        if (!TakeNumber(lod))
            return false;
        state.lod = ToInt(lod);
        return true;
    }
    case kTokName:
    {
        std::string name;
        if (!TakeText(kTokString, name))
            return false;
        state.name = Upper(name);
        return true;
    }
    case kTokTags:
    {
        if (!Expect('{') || !TagList(state.tags) || !Expect('}'))
            return false;
        return true;
    }
    case kTokBindChannels:
        return BindChannels();
    case kTokMaterial:
        return MaterialBlock();
    case kTokFog:
        return FogBlock();
    case kTokStencil:
        return StencilBlock();
    case kTokColor:
        return ColorValue(state.color);
    case kTokLighting:
    case kTokSeparateSpecular:
    {
        // Remembered before Advance, after which Is would test the next token.
        const bool on = Is(kTokOn);
        if (!Is(kTokOn) && !Is(kTokOff))
            return Fail();
        Advance();
        (command == kTokLighting ? state.lighting : state.separateSpecular) = on;
        return true;
    }
    case kTokAlphaToMask:
    case kTokZWrite:
    {
        StateValue& target = command == kTokZWrite ? state.zWrite : state.alphaToMask;
        if (Is(kTokOn) || Is(kTokOff))
        {
            target = LiteralStateValue(Is(kTokOn) ? 1.0f : 0.0f);
            Advance();
            return true;
        }
        // Only a property reference can succeed here; any other token falls through to TakeCode
        // and fails.
        return TakeValue(kTokPropertyReference, target);
    }
    case kTokZTest:
        if (Is(kTokOn) || Is(kTokOff))
        {
            // On is stored as 4 and Off as 0; the named comparison functions take the other branch
            // with the code from their token.
            state.zTest = LiteralStateValue(Is(kTokOn) ? 4.0f : 0.0f);
            Advance();
            return true;
        }
        return TakeValue(kTokCompareFunction, state.zTest);
    case kTokColorMaterial:
        return TakeCode(kTokColorMaterialMode, state.colorMaterial);
    case kTokColorMask:
        if (Is(kTokOff))
        {
            state.colorMask = LiteralStateValue(0.0f);
            Advance();
            return true;
        }
        return TakeValue(kTokColorMaskLetters, state.colorMask);
    case kTokAlphaTest:
    {
        if (Is(kTokOff))
        {
            state.alphaTestFunction = 0;
            Advance();
            return true;
        }
        StateValue function;
        if (Is(kTokOn))
        {
            function = LiteralStateValue(4.0f);
            Advance();
        }
        else if (!TakeValue(kTokCompareFunction, function))
            return false;
        if (!TakeFloatValue(state.alphaTestRef))
            return false;
        // The field is a plain integer, so only a literal function can be stored. A property
        // reference gives 0, the same value as Off.
        state.alphaTestFunction = function.IsConstant() ? ToInt(function.value) : 0;
        return true;
    }
    case kTokCull:
        if (Is(kTokOff))
        {
            state.cull = LiteralStateValue(0.0f);
            Advance();
            return true;
        }
        return TakeValue(kTokCullFace, state.cull);
    case kTokBlend:
    {
        if (Is(kTokOff))
        {
            Advance();
            // Blend Off writes all four factors, so nothing from an outer level's blend remains;
            // the blend operations are separate and stay as they were.
            state.blendSource = state.blendSourceAlpha = LiteralStateValue(1.0f);
            state.blendDestination = state.blendDestinationAlpha = LiteralStateValue(0.0f);
            return true;
        }
        // Factors are read into locals so that a failure halfway leaves the state's blend
        // unchanged.
        StateValue source, destination;
        if (!TakeValue(kTokBlendFactor, source) || !TakeValue(kTokBlendFactor, destination))
            return false;
        // Without a second pair after a comma, alpha uses the colour factors. BlendOp follows the
        // same rule.
        StateValue sourceAlpha = source, destinationAlpha = destination;
        if (Is(','))
        {
            Advance();
            if (!TakeValue(kTokBlendFactor, sourceAlpha) || !TakeValue(kTokBlendFactor, destinationAlpha))
                return false;
        }
        state.blendSource = source;
        state.blendDestination = destination;
        state.blendSourceAlpha = sourceAlpha;
        state.blendDestinationAlpha = destinationAlpha;
        return true;
    }
    case kTokBlendOp:
    {
        StateValue color;
        if (!TakeValue(kTokBlendOperation, color))
            return false;
        StateValue alpha = color;
        if (Is(','))
        {
            Advance();
            if (!TakeValue(kTokBlendOperation, alpha))
                return false;
        }
        state.blendOpColor = color;
        state.blendOpAlpha = alpha;
        return true;
    }
    case kTokOffset:
    {
        StateValue factor, units;
        if (!TakeFloatValue(factor) || !Expect(',') || !TakeFloatValue(units))
            return false;
        state.offsetFactor = factor;
        state.offsetUnits = units;
        return true;
    }
    case kTokGpuProgramId:
    {
        float id = 0.0f;
        if (!TakeNumber(id))
            return false;
        state.gpuProgramID = ToInt(id);
        return true;
    }
    case kTokProgram:
        return Program();
    default:
        return Fail();
    }
}

// Reads one or more Bind entries into a local set, then lays it over the bindings inherited from
// outside. An entry with a pairing that isn't allowed is recorded as an error and left out, but
// the block and the parse go on.
bool Grammar::BindChannels()
{
    if (!Expect('{'))
        return false;
    ChannelBindings bindings;
    do
    {
        std::string source;
        int32_t input = 0;
        if (!Expect(kTokBind) || !TakeText(kTokString, source) || !Expect(',') || !TakeCode(kTokVertexInput, input))
            return false;
        const int32_t channel = GetShaderChannelFromName(source);
        // Channel 0 goes to input 0, channels 1 and 2 cross over to inputs 2 and 1, and channels 3
        // to 7 go to inputs 3 to 11. Input -1 and inputs 12 to 27 accept any channel. So channel 1
        // to input 2 passes, while channel 1 to input 1 is rejected.
        const bool valid = (channel == 0 && input == 0) || input == -1 || (input >= 12 && input <= 27) ||
                           (channel == 1 && input == 2) || (channel == 2 && input == 1) ||
                           (channel >= 3 && channel <= 7 && input >= 3 && input <= 11);
        if (valid)
            AddChannelBinding(bindings, channel, input);
        else
            Record(FormatString("Invalid channel binding (%d to %d)", channel, input), 0, false);
    } while (Is(kTokBind));
    if (!Expect('}'))
        return false;
    ChannelBindings& target = Top().channels;
    // Inputs this block didn't bind hold -1 and keep the inherited channel.
    for (int32_t input = 0; input < kChannelBindingTargetCount; ++input)
        if (bindings.channels[input] != -1)
            target.channels[input] = bindings.channels[input];
    target.targetMask |= bindings.targetMask;
    target.sourceMask |= bindings.sourceMask;
    return true;
}

// Items may come in any order; those not named keep the value inherited from the outer level, and
// a repeated item takes the last value.
bool Grammar::MaterialBlock()
{
    if (!Expect('{'))
        return false;
    ParserState& state = Top();
    while (!m_Failed && !Is('}'))
    {
        const int32_t item = m_Token;
        Advance();
        switch (item)
        {
        case kTokAmbient:
            if (!ColorValue(state.ambient))
                return false;
            break;
        case kTokDiffuse:
            if (!ColorValue(state.diffuse))
                return false;
            break;
        case kTokSpecular:
            if (!ColorValue(state.specular))
                return false;
            break;
        case kTokEmission:
            if (!ColorValue(state.emission))
                return false;
            break;
        case kTokShininess:
            if (!TakeFloatValue(state.shininess))
                return false;
            break;
        default:
            return Fail();
        }
    }
    return Expect('}');
}

// Each item changes only its own field, so a block that gives just a density leaves the inherited
// mode, colour and range alone. Range sets start and end together.
bool Grammar::FogBlock()
{
    if (!Expect('{'))
        return false;
    ParserState& state = Top();
    while (!m_Failed && !Is('}'))
    {
        const int32_t item = m_Token;
        Advance();
        switch (item)
        {
        case kTokColor:
            if (!ColorValue(state.fogColor))
                return false;
            break;
        case kTokMode:
            if (!TakeCode(kTokFogMode, state.fogMode))
                return false;
            break;
        case kTokDensity:
            if (!TakeFloatValue(state.fogDensity))
                return false;
            break;
        case kTokRange:
            if (!TakeFloatValue(state.fogStart) || !Expect(',') || !TakeFloatValue(state.fogEnd))
                return false;
            break;
        default:
            return Fail();
        }
    }
    return Expect('}');
}

// General, front and back settings are stored in separate groups, and an item writes to its own
// group only: Comp doesn't touch the front and back comparisons. How the groups combine isn't
// decided here.
bool Grammar::StencilBlock()
{
    if (!Expect('{'))
        return false;
    ParserState& state = Top();
    while (!m_Failed && !Is('}'))
    {
        const int32_t item = m_Token;
        Advance();
        StencilGroup& general = state.stencil[0];
        StencilGroup& front = state.stencil[1];
        StencilGroup& back = state.stencil[2];
        bool ok = false;
        switch (item)
        {
        case kTokRef:
            ok = TakeFloatValue(state.stencilRef);
            break;
        case kTokReadMask:
            ok = TakeFloatValue(state.stencilReadMask);
            break;
        case kTokWriteMask:
            ok = TakeFloatValue(state.stencilWriteMask);
            break;
        case kTokComp:
            ok = TakeValue(kTokCompareFunction, general.comparison);
            break;
        case kTokCompFront:
            ok = TakeValue(kTokCompareFunction, front.comparison);
            break;
        case kTokCompBack:
            ok = TakeValue(kTokCompareFunction, back.comparison);
            break;
        case kTokPass:
            ok = TakeValue(kTokStencilOperation, general.pass);
            break;
        case kTokFail:
            ok = TakeValue(kTokStencilOperation, general.fail);
            break;
        case kTokZFail:
            ok = TakeValue(kTokStencilOperation, general.zFail);
            break;
        case kTokPassFront:
            ok = TakeValue(kTokStencilOperation, front.pass);
            break;
        case kTokFailFront:
            ok = TakeValue(kTokStencilOperation, front.fail);
            break;
        case kTokZFailFront:
            ok = TakeValue(kTokStencilOperation, front.zFail);
            break;
        case kTokPassBack:
            ok = TakeValue(kTokStencilOperation, back.pass);
            break;
        case kTokFailBack:
            ok = TakeValue(kTokStencilOperation, back.fail);
            break;
        case kTokZFailBack:
            ok = TakeValue(kTokStencilOperation, back.zFail);
            break;
        default:
            return Fail();
        }
        if (!ok)
            return false;
    }
    return Expect('}');
}

// Reads all sub-programs of one program type into a list and files it under that type for the
// enclosing pass. Syntax errors stop the parse, while an unknown or repeated type is only
// recorded. While a sub-program is being read it belongs to m_SubProgram, not to the list.
bool Grammar::Program()
{
    std::string type;
    if (!TakeText(kTokString, type) || !Expect('{'))
        return false;
    auto* list = Arena().New<ParsedProgramList>(TreeAllocator<ParsedSubProgram*>(&Arena()));
    while (Is(kTokSubProgram))
    {
        Advance();
        bool skip = false;
        if (Is(kTokString))
        {
            // The API name is tested while its token is still current. A sub-program without a
            // name is never skipped.
            skip = IsSubProgramForOtherApi(gParseTargetPlatform, RawText());
            Advance();
        }
        if (!Expect('{'))
            break;
        // When skipping, m_SubProgram stays null from the previous round, which sends the
        // statements to the discarded record.
        if (!skip)
            m_SubProgram = Arena().New<ParsedSubProgram>(&Arena());
        m_PendingKeywords.clear();
        m_HasPendingKeywords = false;
        // Leaving the loop on a failure is enough: the Expect after it fails too and destroys the
        // list, and the grammar's destructor takes care of the unfinished record.
        if (!SubProgramItems() || !Expect('}'))
            break;
        if (m_SubProgram != nullptr && m_HasPendingKeywords)
        {
            ShaderKeywordSet keywords;
            for (const std::string& keyword : m_PendingKeywords)
                keywords.Enable(GetOrCreateShaderKeyword(keyword.c_str()));
            SetSubProgramKeywords(*m_SubProgram, keywords);
        }
        if (m_SubProgram != nullptr)
            list->push_back(m_SubProgram);
        else
            ForgetDiscarded();
        m_SubProgram = nullptr;
    }
    // Also reached after a failure inside the loop, where Expect returns false whatever the token
    // is.
    if (!Expect('}'))
    {
        DestroyProgramList(list);
        return false;
    }

    // The position in the table plus one is the program type: "vp" gives 1 and "dp" gives 5. Index
    // 0 means that no name matched.
    int32_t index = 0;
    static const char* const kTypes[] = {"vp", "fp", "gp", "hp", "dp"};
    for (int i = 0; i < 5; ++i)
        if (type == kTypes[i])
            index = i + 1;
    const int32_t line = GetShaderScanLine();
    // The block was well formed, so parsing goes on without it; only the error record shows that a
    // program was dropped.
    if (index == 0)
    {
        Record("Shader program had errors", line, false);
        DestroyProgramList(list);
        return true;
    }
    for (ParsedSubProgram* program : *list)
        program->programType = index;
    // The later program wins: the earlier list is destroyed before its slot is taken over, and an
    // error is recorded.
    if (m_Programs[index] != nullptr)
    {
        Record(FormatString("Shader program of type '%s' already exists", type.c_str()), line, false);
        DestroyProgramList(m_Programs[index]);
    }
    m_Programs[index] = list;
    return true;
}

bool Grammar::SubProgramItems()
{
    while (!m_Failed && !Is('}'))
        if (!SubProgramStatement())
            return false;
    return !m_Failed;
}

// Reads one statement into the current record. Skipped sub-programs go through the same rules, so
// a syntax error in one still stops the parse, even though its contents aren't kept.
bool Grammar::SubProgramStatement()
{
    // A skipped sub-program's statements are read into a record that is thrown away.
    ParsedSubProgram& program = m_SubProgram != nullptr ? *m_SubProgram : m_Discarded;
    if (Is(kTokString))
    {
        // The program text is copied into the tree's arena and viewed from the record; a skipped
        // sub-program keeps no text.
        if (m_SubProgram != nullptr)
        {
            const char* text = RawText();
            const size_t length = std::strlen(text);
            auto* copy = static_cast<uint8_t*>(Arena().Allocate(length + 1, 1));
            std::memcpy(copy, text, length);
            program.code.assign_view(copy, copy + length);
        }
        Advance();
        return true;
    }
    const int32_t statement = m_Token;
    Advance();
    float index = 0.0f;
    float count = 0.0f;
    std::string name;
    switch (statement)
    {
    case kTokGpuProgramIndex:
        if (!TakeNumber(index))
            return false;
        program.binaryIndex = ToInt(index);
        return true;
    case kTokBind:
    {
        int32_t input = 0;
        if (!TakeText(kTokString, name) || !TakeCode(kTokVertexInput, input))
            return false;
        AddChannelBinding(program.bindings, GetShaderChannelFromName(name), input);
        return true;
    }
    case kTokFloat:
    case kTokInt:
    case kTokScalarInt:
    case kTokScalarBool:
    case kTokScalarHalf:
    case kTokScalarShort:
    case kTokVector:
    case kTokVectorInt:
    case kTokVectorBool:
    case kTokVectorHalf:
    case kTokVectorShort:
    {
        if (!TakeNumber(index) || !TakeText(kTokPropertyReference, name))
            return false;
        int32_t columns = 1;
        // Plain vectors may leave out the column count and then have 4; the typed vector forms
        // must state it, and scalars have 1.
        if (statement == kTokVector)
        {
            columns = 4;
            if (Is(kTokNumber))
            {
                columns = ToInt(m_Value.number);
                Advance();
            }
        }
        else if (statement == kTokVectorInt || statement == kTokVectorBool || statement == kTokVectorHalf ||
                 statement == kTokVectorShort)
        {
            if (!TakeNumber(count))
                return false;
            columns = ToInt(count);
        }
        // The element type depends on the keyword alone: 0 for the plain forms, then 1 int, 2
        // bool, 3 half, 4 short. VectorHalf with index 2 and count 3 adds a parameter at index 2
        // with 3 columns and type 3.
        int32_t type = 0;
        if (statement == kTokScalarInt || statement == kTokVectorInt)
            type = 1;
        else if (statement == kTokScalarBool || statement == kTokVectorBool)
            type = 2;
        else if (statement == kTokScalarHalf || statement == kTokVectorHalf)
            type = 3;
        else if (statement == kTokScalarShort || statement == kTokVectorShort)
            type = 4;
        AddSubProgramValueParam(program, name.c_str(), ToInt(index), columns, type);
        return true;
    }
    case kTokMatrix:
    case kTokMatrixHalf:
    {
        if (!TakeNumber(index) || !TakeText(kTokPropertyReference, name))
            return false;
        // The row count is optional and 4 when absent. The half form passes type 3, the same code
        // value parameters use.
        int32_t rows = 4;
        if (Is(kTokNumber))
        {
            rows = ToInt(m_Value.number);
            Advance();
        }
        AddSubProgramMatrixParam(program, name.c_str(), ToInt(index), rows, statement == kTokMatrix ? 0 : 3);
        return true;
    }
    case kTokSetTexture:
    {
        int32_t dimension = 0;
        // Two forms are accepted. Without a leading number, the unit and the sampler are both the
        // number of textures already in the record, so the first such texture gets 0 and the next
        // 1.
        if (Is(kTokPropertyReference))
        {
            name = Text();
            Advance();
            if (!TakeCode(kTokTextureDimension, dimension))
                return false;
            const int32_t unit = static_cast<int32_t>(program.textures.size());
            AddSubProgramTextureParam(program, name.c_str(), unit, unit, dimension);
            return true;
        }
        if (!TakeNumber(index) || !TakeText(kTokPropertyReference, name) ||
            !TakeCode(kTokTextureDimension, dimension))
            return false;
        // The sampler is the texture's own index unless a number follows the dimension: index 2
        // alone gives unit 2 and sampler 2, and a trailing 5 gives unit 2 and sampler 5.
        int32_t sampler = ToInt(index);
        if (Is(kTokNumber))
        {
            sampler = ToInt(m_Value.number);
            Advance();
        }
        AddSubProgramTextureParam(program, name.c_str(), ToInt(index), sampler, dimension);
        return true;
    }
    case kTokKeywords:
    {
        if (!Expect('{'))
            return false;
        // The names are registered once the whole sub-program is read (Program): a skipped or broken one
        // takes no slot of the process-wide keyword table.
        m_PendingKeywords.clear();
        m_HasPendingKeywords = m_SubProgram != nullptr;
        while (Is(kTokString))
        {
            if (m_SubProgram != nullptr)
                m_PendingKeywords.emplace_back(RawText());
            // Names of a skipped sub-program are consumed but not stored. A second Keywords block
            // replaces the names of the first, since the list was cleared above.
            Advance();
        }
        if (!Expect('}'))
            return false;
        return true;
    }
    case kTokConstBuffer:
    case kTokBindCB:
        if (!TakeText(kTokString, name) || !TakeNumber(index))
            return false;
        if (statement == kTokConstBuffer)
            AddSubProgramConstantBuffer(program, name.c_str(), ToInt(index));
        else
            AddSubProgramConstantBufferBinding(program, name.c_str(), ToInt(index));
        return true;
    case kTokSetBuffer:
        if (!TakeNumber(index) || !TakeText(kTokPropertyReference, name))
            return false;
        program.buffers.push_back({name, ToInt(index)});
        return true;
    default:
        return Fail();
    }
}

// Reads the SetTexture entries at the end of a pass, possibly none. A stage is added only after
// its optional block was read completely.
bool Grammar::TextureStages(TreeVector<ParsedTextureStage>& stages)
{
    while (Is(kTokSetTexture))
    {
        Advance();
        std::string name;
        if (!TakeText(kTokPropertyReference, name))
            return false;
        ParsedTextureStage stage;
        stage.textureProperty = FastPropertyName::IndexOf(name.c_str());
        // Defaults for a stage without a Combine: colour source 1 and alpha source 5, which is the
        // same source with the alpha bit 4 set.
        stage.colorCombiner = CombinerArg{1, false}.Pack();
        stage.alphaCombiner = CombinerArg{5, false}.Pack();
        if (Is('{'))
        {
            Advance();
            if (!StageItems(stage) || !Expect('}'))
                return false;
        }
        stages.push_back(stage);
    }
    return !m_Failed;
}

// Items may repeat, and the last Combine or constant colour counts. The closing brace is left for
// the caller.
bool Grammar::StageItems(ParsedTextureStage& stage)
{
    while (!m_Failed && !Is('}'))
    {
        const int32_t item = m_Token;
        Advance();
        switch (item)
        {
        case kTokConstantColor:
            if (!ColorValue(stage.constantColor))
                return false;
            stage.hasConstantColor = true;
            break;
        case kTokCombine:
            if (!Combiner(stage.colorCombiner, false))
                return false;
            // Alpha takes the colour combiner as it stands; a second combiner after a comma
            // replaces it.
            stage.alphaCombiner = stage.colorCombiner;
            if (Is(','))
            {
                Advance();
                if (!Combiner(stage.alphaCombiner, true))
                    return false;
            }
            break;
        case kTokMatrix:
        {
            std::string name;
            if (!TakeText(kTokPropertyReference, name))
                return false;
            // Only this matrix has an effect on the stage; any other name is accepted with a
            // warning.
            if (name == "quarn_LightmapMatrix")
                stage.usesLightmapMatrix = true;
            else
                Record(FormatString("Fixed function texture matrix '%s' used; they don't do anything now",
                                    name.c_str()),
                       GetShaderScanLine(), true);
            break;
        }
        default:
            return Fail();
        }
    }
    return !m_Failed;
}

// Reads a source, optionally preceded by "one -". The argument is reset first, so an earlier
// one-minus can't carry over.
bool Grammar::Arg(CombinerArg& arg)
{
    arg = CombinerArg();
    if (Is(kTokOne))
    {
        Advance();
        if (!Expect('-'))
            return false;
        arg.oneMinus = true;
    }
    return TakeCode(kTokCombinerSource, arg.source);
}

// Parses one combiner expression into a single word. The first argument is always present, and the
// token after it selects the operation and how many more arguments are read. Forms no longer
// supported still parse: they are mapped to a remaining operation and leave a warning. The output
// is written only on success.
bool Grammar::Combiner(uint32_t& packed, bool alpha)
{
    CombinerArg args[3];
    uint32_t op = kCombineReplace;
    int32_t used = 1;
    if (!Arg(args[0]))
        return false;
    const auto removed = [](const char* form) {
        Record(FormatString("Support for SetTexture combiner %s has been removed", form), GetShaderScanLine(), true);
    };
    if (Is('*'))
    {
        Advance();
        op = kCombineMultiply;
        used = 2;
        if (!Arg(args[1]))
            return false;
        if (Is('+') || Is('-'))
        {
            const bool minus = Is('-');
            Advance();
            bool plusMinus = false;
            // A minus straight after the plus is the separate "+-" form, so it is consumed before
            // the third argument is read.
            if (!minus && Is('-'))
            {
                Advance();
                plusMinus = true;
            }
            if (minus)
                removed("*-");
            else if (plusMinus)
                removed("*+-");
            // All three sign forms pack as multiply-add; the packed word doesn't record which one
            // was written.
            op = kCombineMultiplyAdd;
            used = 3;
            if (!Arg(args[2]))
                return false;
        }
    }
    else if (Is('+') || Is('-') || Is(kTokDot3) || Is(kTokDot3Rgba) || Is(kTokLerp))
    {
        const int32_t first = m_Token;
        Advance();
        used = 2;
        if (first == '+')
        {
            op = kCombineAdd;
            if (Is('-'))
            {
                Advance();
                removed("+-");
            }
        }
        else if (first == '-')
            op = kCombineSubtract;
        else if (first == kTokDot3 || first == kTokDot3Rgba)
        {
            // Both dot-product forms are stored as a plain add, so the warning is the only trace
            // of what the text said.
            op = kCombineAdd;
            removed(first == kTokDot3 ? "dot3" : "dot3rgba");
        }
        else
        {
            op = kCombineLerp;
            int32_t source = 0;
            if (!Expect('(') || !TakeCode(kTokCombinerSource, source) || !Expect(')'))
                return false;
            // The lerp factor is written between the operands but goes into the third slot, so "a
            // lerp (b) c" fills the slots as a, c, b. It is read as a bare source, without a "one
            // -" prefix.
            args[2].source = source;
        }
        if (!Arg(args[1]))
            return false;
    }
    uint32_t scale = 0;
    if (Is(kTokDouble) || Is(kTokQuad))
    {
        scale = Is(kTokDouble) ? 1 : 2;
        Advance();
    }
    // Bit 2 of a source marks its alpha variant, so source 1 becomes 5; it is set on the arguments
    // counted in used.
    if (alpha)
        for (int i = 0; i < used; ++i)
            args[i].source |= 4;
    // Arguments fill bits 0 to 11 in groups of four, the operation starts at bit 12 and the scale
    // at bit 16. Source 2 times source 1 with Double gives 0x11112; the third slot still holds its
    // default source 1. In the alpha part the same expression gives 0x11156.
    packed = args[0].Pack() | args[1].Pack() << 4 | args[2].Pack() << 8 | op << 12 | scale << 16;
    return true;
}
} // namespace

// Needs a parse result and at least one state level set up beforehand, and returns 1 if either is
// absent. The grammar is a local, so its cleanup runs on return while the result's arena still
// exists.
int32_t ParseShaderGrammar()
{
    if (gParseResult == nullptr || TopParserState() == nullptr)
        return 1;
    Grammar grammar;
    return grammar.Run();
}
} // namespace Lumenkit
