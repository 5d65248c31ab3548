// The shader parse tree: the shader, its properties, sub-shaders and their passes, texture stages and
// sub-programs, as the grammar builds them from a shader text. The nodes, their containers and the
// sub-program records live in the tree's arena and go with it at once.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseTreeArena.h"
#include "Runtime/Shaders/Core/Lumenkit/ParserState.h"

namespace Lumenkit
{
enum ParsedPropertyType : int32_t
{
    kParsedPropertyColor = 0,
    kParsedPropertyVector = 1,
    kParsedPropertyFloat = 2,
    kParsedPropertyRange = 3,
    kParsedPropertyTexture = 4,
};

/// Attribute flags of a property.
enum : uint32_t
{
    kPropertyFlagHideInInspector = 1u << 0,
    kPropertyFlagPerRendererData = 1u << 1,
    kPropertyFlagNoScaleOffset = 1u << 2,
    kPropertyFlagNormal = 1u << 3,
    kPropertyFlagHDR = 1u << 4,
    kPropertyFlagGamma = 1u << 5,
};

struct ParsedProperty
{
    std::string name;
    std::string description;
    std::vector<std::string> extraAttributes;
    int32_t type = kParsedPropertyFloat;
    uint32_t flags = 0;
    float defaultVector[4] = {0, 0, 0, 0};
    std::string defaultTexture;
    int32_t textureDimension = 5;
};

/// One fixed-function texture stage; kept in the tree only.
struct ParsedTextureStage
{
    int32_t textureProperty = -1;
    uint32_t colorCombiner = 0;
    uint32_t alphaCombiner = 0;
    ParsedColor constantColor;
    bool hasConstantColor = false;
    bool usesLightmapMatrix = false;
};

/// The sub-programs of one program type, in text order.
using ParsedProgramList = TreeVector<ParsedSubProgram*>;

void AddSubProgramValueParam(ParsedSubProgram& program, const char* name, int32_t index, int32_t columns,
                             int32_t type);
void AddSubProgramMatrixParam(ParsedSubProgram& program, const char* name, int32_t index, int32_t rows, int32_t type);
void AddSubProgramTextureParam(ParsedSubProgram& program, const char* name, int32_t unit, int32_t sampler,
                               int32_t dimension);
void AddSubProgramConstantBuffer(ParsedSubProgram& program, const char* name, int32_t size);
void AddSubProgramConstantBufferBinding(ParsedSubProgram& program, const char* name, int32_t index);
void SetSubProgramKeywords(ParsedSubProgram& program, const ShaderKeywordSet& keywords);
void AddChannelBinding(ChannelBindings& bindings, int32_t channel, int32_t input);
/// Destroys a program list and its sub-programs, all made in a tree's arena; null is ignored.
void DestroyProgramList(ParsedProgramList* list);

enum ParserPassKind : int32_t
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2,
};

/// Passes are made in the tree's arena and destroyed through their virtual destructor, never deleted.
struct ParserBasePass
{
    int32_t kind;
    explicit ParserBasePass(int32_t k) : kind(k) {}
    virtual ~ParserBasePass() = default;
};

inline constexpr int kParsedProgramTypeCount = 6;

struct ParserPass final : ParserBasePass
{
    ParserState state;
    TreeVector<ParsedTextureStage> stages;
    /// By program type (1 "vp", 2 "fp", 3 "gp", 4 "hp", 5 "dp"; 0 unused); null when absent.
    std::array<ParsedProgramList*, kParsedProgramTypeCount> programs{};

    explicit ParserPass(ParseTreeArena& arena)
        : ParserBasePass(kParserPassNormal), state(&arena), stages(TreeAllocator<ParsedTextureStage>(&arena))
    {
    }
    ~ParserPass() override;
};

struct ParserUsePass final : ParserBasePass
{
    std::string reference; ///< shader name, "/", pass name
    ParserUsePass() : ParserBasePass(kParserPassUse) {}
};

struct ParserGrabPass final : ParserBasePass
{
    std::string passName; ///< upper-cased
    std::string textureName;
    ParsedTagMap tags;
    explicit ParserGrabPass(ParseTreeArena& arena)
        : ParserBasePass(kParserPassGrab), tags(TreeAllocator<std::pair<const int32_t, int32_t>>(&arena))
    {
    }
};

struct ParsedSubShader
{
    TreeVector<ParserBasePass*> passes;
    ParsedTagMap tags;
    int32_t lod = 0;

    explicit ParsedSubShader(ParseTreeArena& arena)
        : passes(TreeAllocator<ParserBasePass*>(&arena)), tags(TreeAllocator<std::pair<const int32_t, int32_t>>(&arena))
    {
    }
    ParsedSubShader(const ParsedSubShader&) = delete;
    ParsedSubShader& operator=(const ParsedSubShader&) = delete;
    ~ParsedSubShader();
};

/// The root of the tree; allocated under label 19 ("Shader") by the parse entry. Owns the arena of the
/// rest of the tree.
struct ParsedShader
{
    ParseTreeArena arena; ///< first, so it goes last
    LabelledString name;
    TreeVector<ParsedSubShader*> subShaders{TreeAllocator<ParsedSubShader*>(&arena)};
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    std::vector<ParsedProperty> properties;
    bool fallbackOff = false;

    ParsedShader() = default;
    ParsedShader(const ParsedShader&) = delete;
    ParsedShader& operator=(const ParsedShader&) = delete;
    ~ParsedShader();
};
} // namespace Lumenkit
