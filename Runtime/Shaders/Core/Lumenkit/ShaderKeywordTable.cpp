// The keyword tables of the shader text scanner, hashed once on first use.
#include "Runtime/Shaders/Core/Lumenkit/ShaderKeywordTable.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Shaders/Core/Lumenkit/ShaderTokens.h"

namespace
{
// Maps an upper-case word and a scan condition to a keyword entry holding a token, a value and a
// next condition, where -1 stands for no change. The constant arrays are copied into one list per
// condition, and each list is then hashed into its own table. The first lookup triggers that
// build, and later lookups read the same finished tables. A lookup tries the table of its own
// condition first; conditions from 5 up then fall back to condition 0, so a word can mean
// different things in different places.
constexpr int8_t kKeep = -1;

// A word's position here becomes its value, so ADD is 0, MIN is 3 and MULTIPLY is 21. Inserting or
// reordering words renumbers all that follow.
const char* const kBlendOperations[] = {
    "ADD", "SUB", "REVSUB", "MIN", "MAX", "LOGICALCLEAR", "LOGICALSET", "LOGICALCOPY", "LOGICALCOPYINVERTED",
    "LOGICALNOOP", "LOGICALINVERT", "LOGICALAND", "LOGICALNAND", "LOGICALOR", "LOGICALNOR", "LOGICALXOR",
    "LOGICALEQUIV", "LOGICALANDREVERSE", "LOGICALANDINVERTED", "LOGICALORREVERSE", "LOGICALORINVERTED", "MULTIPLY",
    "SCREEN", "OVERLAY", "DARKEN", "LIGHTEN", "COLORDODGE", "COLORBURN", "HARDLIGHT", "SOFTLIGHT", "DIFFERENCE",
    "EXCLUSION", "HSLHUE", "HSLSATURATION", "HSLCOLOR", "HSLLUMINOSITY"};

// Used for two conditions: 4 takes these entries as they are, while 7 takes copies whose next
// condition is 0.
const ScanKeyword kCompareFunctions[] = {
    {"NEVER", kTokCompareFunction, 1, kKeep},   {"LESS", kTokCompareFunction, 2, kKeep},
    {"EQUAL", kTokCompareFunction, 3, kKeep},   {"LEQUAL", kTokCompareFunction, 4, kKeep},
    {"GREATER", kTokCompareFunction, 5, kKeep}, {"NOTEQUAL", kTokCompareFunction, 6, kKeep},
    {"GEQUAL", kTokCompareFunction, 7, kKeep},  {"ALWAYS", kTokCompareFunction, 8, kKeep},
};

// RECT carries the same token and value as 2D, so only the entry's text tells them apart.
const ScanKeyword kTextureDimensions[] = {
    {"2D", kTokTextureDimension, 2, 1},   {"RECT", kTokTextureDimension, 2, 1}, {"3D", kTokTextureDimension, 3, 1},
    {"CUBE", kTokTextureDimension, 4, 1}, {"ANY", kTokTextureDimension, 5, 1},
};

// Appended to conditions 0 and 1 alike, because 1 has no fallback to 0. The token alone identifies
// the statement, so the values stay 0.
const ScanKeyword kSubProgramStatements[] = {
    {"MATRIX", kTokMatrix, 0, kKeep},
    {"MATRIXHALF", kTokMatrixHalf, 0, kKeep},
    {"KEYWORDS", kTokKeywords, 0, kKeep},
    {"CONSTBUFFER", kTokConstBuffer, 0, kKeep},
    {"BINDCB", kTokBindCB, 0, kKeep},
    {"SETBUFFER", kTokSetBuffer, 0, kKeep},
    {"GPUPROGRAMINDEX", kTokGpuProgramIndex, 0, kKeep},
    {"VECTORINT", kTokVectorInt, 0, kKeep},
    {"SCALARINT", kTokScalarInt, 0, kKeep},
    {"VECTORBOOL", kTokVectorBool, 0, kKeep},
    {"SCALARBOOL", kTokScalarBool, 0, kKeep},
    {"VECTORHALF", kTokVectorHalf, 0, kKeep},
    {"SCALARHALF", kTokScalarHalf, 0, kKeep},
    {"VECTORSHORT", kTokVectorShort, 0, kKeep},
    {"SCALARSHORT", kTokScalarShort, 0, kKeep},
};

// The last number of an entry is an index into the per-condition lists: FOG leads to 2, where kFog
// is loaded, and STENCIL to 4, where kStencil is. Renumbering a list means changing these entries
// too.
const ScanKeyword kInitial[] = {
    {"SHADER", kTokShader, 0, kKeep},
    {"PROPERTIES", kTokProperties, 0, kKeep},
    {"SUBSHADER", kTokSubShader, 0, kKeep},
    {"CATEGORY", kTokCategory, 0, kKeep},
    {"PASS", kTokPass, 0, 0},
    {"GRABPASS", kTokGrabPass, 0, 0},
    {"USEPASS", kTokUsePass, 0, 0},
    {"FALLBACK", kTokFallback, 0, kKeep},
    {"DEPENDENCY", kTokDependency, 0, kKeep},
    {"CUSTOMEDITOR", kTokCustomEditor, 0, kKeep},
    {"TAGS", kTokTags, 0, kKeep},
    {"LOD", kTokLod, 0, kKeep},
    {"NAME", kTokName, 0, kKeep},
    {"PROGRAM", kTokProgram, 0, 0},
    {"SUBPROGRAM", kTokSubProgram, 0, 0},
    {"GPUPROGRAMID", kTokGpuProgramId, 0, kKeep},
    {"RANGE", kTokRange, 0, kKeep},
    {"COLOR", kTokColor, 0, kKeep},
    {"FLOAT", kTokFloat, 0, kKeep},
    {"INT", kTokInt, 0, kKeep},
    {"VECTOR", kTokVector, 0, kKeep},
    {"ZWRITE", kTokZWrite, 0, kKeep},
    {"ZTEST", kTokZTest, 0, 7},
    {"ALPHATEST", kTokAlphaTest, 0, 7},
    {"CULL", kTokCull, 0, kKeep},
    {"OFFSET", kTokOffset, 0, kKeep},
    {"BLEND", kTokBlend, 0, 0},
    {"BLENDOP", kTokBlendOp, 0, 0},
    {"COLORMASK", kTokColorMask, 0, 8},
    {"ALPHATOMASK", kTokAlphaToMask, 0, kKeep},
    {"STENCIL", kTokStencil, 0, 4},
    {"FOG", kTokFog, 0, 2},
    {"LIGHTING", kTokLighting, 0, kKeep},
    {"SEPARATESPECULAR", kTokSeparateSpecular, 0, kKeep},
    {"MATERIAL", kTokMaterial, 0, kKeep},
    {"AMBIENT", kTokAmbient, 0, kKeep},
    {"DIFFUSE", kTokDiffuse, 0, kKeep},
    {"SPECULAR", kTokSpecular, 0, kKeep},
    {"EMISSION", kTokEmission, 0, kKeep},
    {"SHININESS", kTokShininess, 0, kKeep},
    {"COLORMATERIAL", kTokColorMaterial, 0, 3},
    {"BINDCHANNELS", kTokBindChannels, 0, kKeep},
    {"BIND", kTokBind, 0, 6},
    {"SETTEXTURE", kTokSetTexture, 0, 1},
    {"ON", kTokOn, 1, kKeep},
    {"TRUE", kTokOn, 1, kKeep},
    {"OFF", kTokOff, 0, kKeep},
    {"FALSE", kTokOff, 0, kKeep},
    {"FRONT", kTokCullFace, 1, kKeep},
    {"BACK", kTokCullFace, 2, kKeep},
    {"ZERO", kTokBlendFactor, 0, kKeep},
    {"ONE", kTokBlendFactor, 1, kKeep},
    {"DSTCOLOR", kTokBlendFactor, 2, kKeep},
    {"SRCCOLOR", kTokBlendFactor, 3, kKeep},
    {"ONEMINUSDSTCOLOR", kTokBlendFactor, 4, kKeep},
    {"SRCALPHA", kTokBlendFactor, 5, kKeep},
    {"ONEMINUSSRCCOLOR", kTokBlendFactor, 6, kKeep},
    {"DSTALPHA", kTokBlendFactor, 7, kKeep},
    {"ONEMINUSDSTALPHA", kTokBlendFactor, 8, kKeep},
    {"SRCALPHASATURATE", kTokBlendFactor, 9, kKeep},
    {"ONEMINUSSRCALPHA", kTokBlendFactor, 10, kKeep},
    {"CONSTANTCOLOR", kTokBlendFactor, 1, kKeep},
    {"CONSTANTALPHA", kTokBlendFactor, 1, kKeep},
    {"ONEMINUSCONSTANTCOLOR", kTokBlendFactor, 0, kKeep},
    {"ONEMINUSCONSTANTALPHA", kTokBlendFactor, 0, kKeep},
};

// ONE is a plain token here but a blend factor in condition 0. FLOAT, VECTOR and INT are repeated
// from kInitial because condition 1 does not fall back. The sources ending in ALPHA contain one
// space, so a lookup matches them only if its word holds that same single space.
const ScanKeyword kTextureStage[] = {
    {"BIND", kTokBind, 0, kKeep},
    {"SETTEXTURE", kTokSetTexture, 0, 1},
    {"CONSTANTCOLOR", kTokConstantColor, 0, kKeep},
    {"COMBINE", kTokCombine, 0, kKeep},
    {"ONE", kTokOne, 0, kKeep},
    {"QUAD", kTokQuad, 0, kKeep},
    {"DOUBLE", kTokDouble, 0, kKeep},
    {"LERP", kTokLerp, 0, kKeep},
    {"DOT3", kTokDot3, 0, kKeep},
    {"DOT3RGBA", kTokDot3Rgba, 0, kKeep},
    {"LIGHTMAPMODE", kTokLightmapMode, 0, kKeep},
    {"TEXGEN", kTokTexGen, 0, 5},
    {"PREVIOUS", kTokCombinerSource, 0, kKeep},
    {"TEXTURE", kTokCombinerSource, 1, kKeep},
    {"CONSTANT", kTokCombinerSource, 2, kKeep},
    {"PRIMARY", kTokCombinerSource, 3, kKeep},
    {"PREVIOUS ALPHA", kTokCombinerSource, 4, kKeep},
    {"TEXTURE ALPHA", kTokCombinerSource, 5, kKeep},
    {"CONSTANT ALPHA", kTokCombinerSource, 6, kKeep},
    {"PRIMARY ALPHA", kTokCombinerSource, 7, kKeep},
    {"FLOAT", kTokFloat, 0, kKeep},
    {"VECTOR", kTokVector, 0, kKeep},
    {"INT", kTokInt, 0, kKeep},
};

// OFF gives fog mode 0 here, but the general kTokOff in condition 0. GLOBAL has the value -1, so a
// fog mode can be negative.
const ScanKeyword kFog[] = {
    {"COLOR", kTokColor, 0, kKeep},     {"MODE", kTokMode, 0, kKeep},     {"DENSITY", kTokDensity, 0, kKeep},
    {"RANGE", kTokRange, 0, kKeep},     {"OFF", kTokFogMode, 0, kKeep},   {"LINEAR", kTokFogMode, 1, kKeep},
    {"EXP", kTokFogMode, 2, kKeep},     {"EXP2", kTokFogMode, 3, kKeep},  {"GLOBAL", kTokFogMode, -1, kKeep},
};

// Condition 3 knows these two words and nothing else. Either one leads back to condition 0, where
// EMISSION is again an ordinary token.
const ScanKeyword kColorMaterial[] = {
    {"EMISSION", kTokColorMaterialMode, 1, 0},
    {"AMBIENTANDDIFFUSE", kTokColorMaterialMode, 2, 0},
};

// PASS and ZERO have other meanings in condition 0. Here PASS keeps the condition, and ZERO is
// stencil operation 1 rather than blend factor 0.
const ScanKeyword kStencil[] = {
    {"REF", kTokRef, 0, kKeep},
    {"READMASK", kTokReadMask, 0, kKeep},
    {"WRITEMASK", kTokWriteMask, 0, kKeep},
    {"COMP", kTokComp, 0, kKeep},
    {"COMPFRONT", kTokCompFront, 0, kKeep},
    {"COMPBACK", kTokCompBack, 0, kKeep},
    {"PASS", kTokPass, 0, kKeep},
    {"FAIL", kTokFail, 0, kKeep},
    {"ZFAIL", kTokZFail, 0, kKeep},
    {"PASSFRONT", kTokPassFront, 0, kKeep},
    {"FAILFRONT", kTokFailFront, 0, kKeep},
    {"ZFAILFRONT", kTokZFailFront, 0, kKeep},
    {"PASSBACK", kTokPassBack, 0, kKeep},
    {"FAILBACK", kTokFailBack, 0, kKeep},
    {"ZFAILBACK", kTokZFailBack, 0, kKeep},
    {"KEEP", kTokStencilOperation, 0, kKeep},
    {"ZERO", kTokStencilOperation, 1, kKeep},
    {"REPLACE", kTokStencilOperation, 2, kKeep},
    {"INCRSAT", kTokStencilOperation, 3, kKeep},
    {"DECRSAT", kTokStencilOperation, 4, kKeep},
    {"INVERT", kTokStencilOperation, 5, kKeep},
    {"INCRWRAP", kTokStencilOperation, 6, kKeep},
    {"DECRWRAP", kTokStencilOperation, 7, kKeep},
};

// Each mode leads back to condition 1, the one whose list contains TEXGEN.
const ScanKeyword kTexGen[] = {
    {"SPHEREMAP", kTokTexGenMode, 0, 1},    {"EYELINEAR", kTokTexGenMode, 0, 1},
    {"CUBEREFLECT", kTokTexGenMode, 0, 1},  {"CUBENORMAL", kTokTexGenMode, 0, 1},
    {"OBJECTLINEAR", kTokTexGenMode, 0, 1},
};

/// The keywords of one condition before they are hashed.
using KeywordList = std::vector<ScanKeyword>;

template <size_t N> void Append(KeywordList& to, const ScanKeyword (&from)[N])
{
    // Entries are copied but their text pointers are shared, so the text must outlive the tables.
    // String literals and g_InputWords both do.
    for (const ScanKeyword& keyword : from)
        to.push_back(keyword);
}

/// The generated vertex input words ("TEXCOORD0" to "TEXCOORD7", "ATTR0" to "ATTR15").
char g_InputWords[24][20];

/// The word `upper` (already in capitals) as the tables hold it; false when it is too long to be a keyword.
bool MakeWord(const char* upper, size_t length, ScanWord& word)
{
    // FindScanKeyword refuses the same lengths, so a word that cannot be stored is never searched
    // for either.
    if (length == 0 || length > kMaxScanKeywordLength)
        return false;
    // Clears the bytes beyond the new text. HashWord and SameWord read whole parts, so leftovers
    // would make equal words differ.
    word = ScanWord();
    std::memcpy(word.parts, upper, length);
    word.length = length;
    return true;
}

/// Independent multiplies of the three parts, so a lookup does not wait on a byte-by-byte chain.
uint32_t HashWord(const ScanWord& word)
{
    uint64_t hash = word.parts[0] * 0x9E3779B97F4A7C15ull;
    hash ^= word.parts[1] * 0xC2B2AE3D27D4EB4Full;
    hash ^= word.parts[2] * 0x165667B19E3779F9ull;
    hash ^= word.length;
    // Carries in a multiply only move upwards, so the low bits of a product depend on the low bits
    // of its input alone. Folding the upper half down lets the remaining characters affect the
    // slot, which is taken from the low bits.
    return static_cast<uint32_t>(hash >> 32) ^ static_cast<uint32_t>(hash);
}

bool SameWord(const ScanWord& a, const ScanWord& b)
{
    return a.length == b.length && a.parts[0] == b.parts[0] && a.parts[1] == b.parts[1] && a.parts[2] == b.parts[2];
}

/// One condition's keywords in an open-addressed table keyed by the word's hash, at most half full, so a
/// lookup costs one hash and usually one comparison.
struct HashedKeywords
{
    struct Slot
    {
        ScanWord word;
        // Null marks a free slot, which is also what ends a probe.
        const ScanKeyword* keyword = nullptr;
    };
    std::vector<Slot> slots;
    // One less than the slot count. That count is a power of two, so an AND with the mask wraps an
    // index around.
    uint32_t mask = 0;
};

// The slots in `hashed` point at elements of `lists`, so a list must not grow or be reallocated
// once it has been hashed.
struct Tables
{
    KeywordList lists[kScanConditionCount];
    HashedKeywords hashed[kScanConditionCount];
};

void Hash(const KeywordList& list, HashedKeywords& out)
{
    // Doubles until at least half the slots are free: the 121 words of condition 0 need 242, which
    // gives 256 slots, and an empty list still gets 16. Search depends on those free slots to
    // stop.
    uint32_t size = 16;
    while (size < list.size() * 2)
        size *= 2;
    out.slots.assign(size, HashedKeywords::Slot());
    out.mask = size - 1;
    for (const ScanKeyword& keyword : list)
    {
        ScanWord word;
        if (!MakeWord(keyword.upper, std::strlen(keyword.upper), word))
            continue;
        uint32_t slot = HashWord(word) & out.mask;
        // A word listed twice in one condition keeps its first entry.
        while (out.slots[slot].keyword != nullptr && !SameWord(out.slots[slot].word, word))
            slot = (slot + 1) & out.mask;
        // The probe stops at a free slot or at the same word; writing only to a free one is what
        // drops the later duplicate.
        if (out.slots[slot].keyword == nullptr)
            out.slots[slot] = {word, &keyword};
    }
}

Tables* BuildTables()
{
    auto* tables = new Tables();
    KeywordList& initial = tables->lists[0];
    Append(initial, kInitial);
    Append(initial, kTextureDimensions);
    Append(initial, kSubProgramStatements);
    // The bound must match the length of kBlendOperations, since the index serves as both array
    // position and stored value.
    for (int i = 0; i < 36; ++i)
        initial.push_back({kBlendOperations[i], kTokBlendOperation, i, kKeep});

    Append(tables->lists[1], kTextureStage);
    Append(tables->lists[1], kTextureDimensions);
    Append(tables->lists[1], kSubProgramStatements);
    Append(tables->lists[2], kFog);
    Append(tables->lists[3], kColorMaterial);
    Append(tables->lists[4], kStencil);
    Append(tables->lists[4], kCompareFunctions);
    Append(tables->lists[5], kTexGen);

    // All inputs lead back to condition 0, so each BIND covers a single input word. COLOR and
    // COLOR0 share the value 1.
    KeywordList& inputs = tables->lists[6];
    inputs.push_back({"VERTEX", kTokVertexInput, 0, 0});
    inputs.push_back({"COLOR", kTokVertexInput, 1, 0});
    inputs.push_back({"COLOR0", kTokVertexInput, 1, 0});
    inputs.push_back({"NORMAL", kTokVertexInput, 2, 0});
    inputs.push_back({"TEXCOORD", kTokVertexInput, 3, 0});
    for (int i = 0; i < 24; ++i)
    {
        char* word = g_InputWords[i];
        if (i < 8)
            std::snprintf(word, sizeof(g_InputWords[i]), "TEXCOORD%d", i);
        else
            std::snprintf(word, sizeof(g_InputWords[i]), "ATTR%d", i - 8);
        // Values continue after the four fixed inputs: TEXCOORD0 to TEXCOORD7 get 4 to 11 and
        // ATTR0 to ATTR15 get 12 to 27. For ATTR3, i is 11 and the value 15. Plain TEXCOORD stays
        // apart from TEXCOORD0, with 3.
        inputs.push_back({word, kTokVertexInput, 4 + i, 0});
    }

    // LESS therefore has the value 2 in both conditions, but ends condition 7 while leaving
    // condition 4 in place.
    for (const ScanKeyword& compare : kCompareFunctions)
        tables->lists[7].push_back({compare.upper, compare.token, compare.value, 0});

    // Hashing comes last because the slots keep pointers into the lists, and a further push_back
    // could move the entries.
    for (int condition = 0; condition < kScanConditionCount; ++condition)
        Hash(tables->lists[condition], tables->hashed[condition]);
    return tables;
}

const ScanKeyword* Search(const HashedKeywords& table, const ScanWord& word, uint32_t hash)
{
    // Must probe exactly as Hash does, from the masked hash and one slot at a time, or stored
    // words would be missed.
    for (uint32_t slot = hash & table.mask;; slot = (slot + 1) & table.mask)
    {
        const HashedKeywords::Slot& entry = table.slots[slot];
        // A free slot holds null, so this one return serves both a match and a miss.
        if (entry.keyword == nullptr || SameWord(entry.word, word))
            return entry.keyword;
    }
}

const Tables& GetTables()
{
    // Built once and kept for the process: the scanner runs from static initialisers' shaders too.
    static const Tables* tables = BuildTables();
    return *tables;
}
} // namespace

// Returns null for a word that is no keyword in this condition. The comparison is exact, so the
// word must already be in capitals. The entry stays valid for the life of the process, as the
// tables are never freed.
const ScanKeyword* FindScanKeyword(int32_t condition, const ScanWord& word)
{
    if (condition < 0 || condition >= kScanConditionCount || word.length == 0 || word.length > kMaxScanKeywordLength)
        return nullptr;
    const Tables& tables = GetTables();
    // The hash does not depend on table size, as Search applies each table's own mask, so one
    // value serves both searches.
    const uint32_t hash = HashWord(word);
    // The condition's own entry has to win: in condition 6, COLOR is vertex input 1, although
    // condition 0 also lists it as kTokColor.
    if (const ScanKeyword* own = Search(tables.hashed[condition], word, hash))
        return own;
    // Conditions 1 to 4 are closed sets, so COLOR is no keyword in condition 1. From 5 up, a
    // general word such as PASS is still found, with the entry of condition 0.
    if (condition >= 5)
        return Search(tables.hashed[0], word, hash);
    return nullptr;
}
