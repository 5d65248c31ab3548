// The built-in name tables and their sorted lookup arrays.
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

namespace
{
// In this and the next three tables a name's position is its index, so inserting or reordering
// entries renumbers the built-ins behind it.
const char* const kInstanceMatrixNames[kBuiltinInstanceMatrixCount] = {
    "glstate_matrix_mvp",          "glstate_matrix_modelview0",           "_Object2World",
    "_World2Object",               "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0"};

// kMatrixAliases points into this table by number: _World2Shadow must stay at 5 and its three
// numbered followers at 6 to 8.
const char* const kMatrixNames[kBuiltinMatrixCount] = {
    "quarn_MatrixV",         "glstate_matrix_projection", "quarn_MatrixVP",         "_WorldToCamera",
    "_CameraToWorld",        "_World2Shadow",             "_World2Shadow1",         "_World2Shadow2",
    "_World2Shadow3",        "quarn_LightmapMatrix",      "_Projector",             "_ProjectorDistance",
    "_ProjectorClip",        "_GUIClipTextureMatrix",     "_LightMatrix0",          "quarn_CameraProjection",
    "quarn_CameraInvProjection"};

// kVectorAliases relies on the groups of eight at the start: light colours from 0, positions from
// 8, spot directions from 16 and attenuations from 24.
const char* const kVectorNames[kBuiltinVectorCount] = {
    "quarn_LightColor0", "quarn_LightColor1", "quarn_LightColor2", "quarn_LightColor3", "quarn_LightColor4",
    "quarn_LightColor5", "quarn_LightColor6", "quarn_LightColor7", "quarn_LightPosition0", "quarn_LightPosition1",
    "quarn_LightPosition2", "quarn_LightPosition3", "quarn_LightPosition4", "quarn_LightPosition5",
    "quarn_LightPosition6", "quarn_LightPosition7", "quarn_SpotDirection0", "quarn_SpotDirection1",
    "quarn_SpotDirection2", "quarn_SpotDirection3", "quarn_SpotDirection4", "quarn_SpotDirection5",
    "quarn_SpotDirection6", "quarn_SpotDirection7", "quarn_LightAtten0", "quarn_LightAtten1", "quarn_LightAtten2",
    "quarn_LightAtten3", "quarn_LightAtten4", "quarn_LightAtten5", "quarn_LightAtten6", "quarn_LightAtten7",
    "quarn_VertexLightParams", "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0",
    "_WorldSpaceCameraPos", "quarn_WorldTransformParams", "_ProjectionParams", "_ScreenParams", "_ZBufferParams",
    "quarn_OrthoParams", "_LightPositionRange", "quarn_Ambient", "quarn_LightmapFade", "_ShadowOffsets0",
    "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3", "_LightShadowData", "quarn_LightShadowBias",
    "_LightSplitsNear", "_LightSplitsFar", "quarn_ShadowSplitSpheres0", "quarn_ShadowSplitSpheres1",
    "quarn_ShadowSplitSpheres2", "quarn_ShadowSplitSpheres3", "quarn_ShadowSplitSqRadii",
    "quarn_ShadowCascadeScales", "quarn_ShadowFadeCenterAndType", "quarn_LODFade", "quarn_LightmapST",
    "quarn_DynamicLightmapST", "quarn_SHAr", "quarn_SHAg", "quarn_SHAb", "quarn_SHBr", "quarn_SHBg", "quarn_SHBb",
    "quarn_SHC", "_Time", "_SinTime", "_CosTime", "_PiTime", "quarn_DeltaTime", "quarn_4LightPosX0",
    "quarn_4LightPosY0", "quarn_4LightPosZ0", "quarn_4LightAtten0", "quarn_FogStart", "quarn_FogEnd",
    "quarn_FogDensity", "quarn_FogColor", "quarn_FogParams", "quarn_ColorSpaceGrey", "quarn_ColorSpaceDouble",
    "quarn_ColorSpaceLuminance", "quarn_NPOTScale", "quarn_CameraWorldClipPlanes0", "quarn_CameraWorldClipPlanes1",
    "quarn_CameraWorldClipPlanes2", "quarn_CameraWorldClipPlanes3", "quarn_CameraWorldClipPlanes4",
    "quarn_CameraWorldClipPlanes5", "quarn_AmbientSky", "quarn_AmbientEquator", "quarn_AmbientGround",
    "quarn_ColorSpaceDielectricSpec", "_PlanarReflection0", "_PlanarReflection1", "_PlanarReflection2",
    "_PlanarReflectionTangent0", "_PlanarReflectionTangent1", "_PlanarReflectionTangent2",
    "_PlanarReflectionBiTangent0", "_PlanarReflectionBiTangent1", "_PlanarReflectionBiTangent2",
    "quarn_SpecCube0_HDR", "quarn_SpecCube0_BoxMax", "quarn_SpecCube0_BoxMin", "quarn_SpecCube0_ProbePosition",
    "quarn_SpecCube1_HDR", "quarn_SpecCube1_BoxMax", "quarn_SpecCube1_BoxMin", "quarn_SpecCube1_ProbePosition",
    "quarn_BillboardNormal", "quarn_BillboardTangent", "quarn_BillboardCameraParams"};

// Spelling variants are entries of their own here, not aliases: "gray" is 3 and "grey" is 4.
const char* const kTextureNames[kBuiltinTextureCount] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "blackCube", "lightmap",
    "quarn_Lightmap", "quarn_LightmapInd", "quarn_DynamicLightmap", "quarn_DynamicDirectionality",
    "quarn_DynamicNormal", "_DitherMaskLOD", "_DitherMaskLOD2D", "quarn_RandomRotation16", "quarn_NHxRoughness",
    "quarn_SpecCube0", "quarn_SpecCube1", "_PlanarReflectionTex0", "_PlanarReflectionTex1",
    "_PlanarReflectionTex2"};

// Pairs a name with its index. The name is a borrowed pointer: table entries point to string
// literals, which live as long as the program, and Find wraps the caller's string for the length
// of a search.
struct NamedIndex
{
    const char* name;
    int index;
};

// Further names for entries of kVectorNames. "glstate_light1_position" finds 9, the index of
// quarn_LightPosition1, while GetBuiltinVectorName(9) gives back the main name and never the
// alias.
const NamedIndex kVectorAliases[] = {
    {"glstate_light0_diffuse", 0},       {"glstate_light1_diffuse", 1},       {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},       {"glstate_light0_position", 8},      {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},     {"glstate_light3_position", 11},     {"glstate_light0_attenuation", 24},
    {"glstate_light1_attenuation", 25},  {"glstate_light2_attenuation", 26},  {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17}, {"glstate_light2_spotDirection", 18},
    {"glstate_light3_spotDirection", 19}};

// Two aliases share index 5, so the shadow matrix of the first slot is found with or without the
// trailing 0.
const NamedIndex kMatrixAliases[] = {{"quarn_World2Shadow", 5},
                                     {"quarn_World2Shadow0", 5},
                                     {"quarn_World2Shadow1", 6},
                                     {"quarn_World2Shadow2", 7},
                                     {"quarn_World2Shadow3", 8}};

// Indexes the arrays of Registry; kTableCount must stay last, as it sets how many there are.
enum Table
{
    kInstanceTable,
    kMatrixTable,
    kVectorTable,
    kTextureTable,
    kTableCount
};

struct Registry
{
    std::vector<NamedIndex> arrays[kTableCount];
};

// Guards g_Registry and the arrays behind it. Find holds it through the whole search, so
// CleanupBuiltinParamRegistry cannot free an array while it is being read.
std::mutex g_Lock;
// Null until the first lookup or InitializeBuiltinParamRegistry, and null again after the cleanup.
Registry* g_Registry = nullptr;

// Orders by bytes, so lookups are case-sensitive. Sorting and searching must use this same order,
// or the binary search misses entries.
bool NameLess(const NamedIndex& a, const NamedIndex& b)
{
    return std::strcmp(a.name, b.name) < 0;
}

// Collects a table's names with their positions, adds the aliases with the indices they carry, and
// sorts the lot for Find. A name should occur once per table: std::sort does not keep equal
// entries in order, so which duplicate would be found is not fixed.
void Fill(std::vector<NamedIndex>& array, const char* const* names, int count, const NamedIndex* aliases,
          size_t aliasCount)
{
    for (int i = 0; i < count; ++i)
        array.push_back({names[i], i});
    for (size_t i = 0; i < aliasCount; ++i)
        array.push_back(aliases[i]);
    std::sort(array.begin(), array.end(), NameLess);
}

// Builds the four arrays on first use and returns the same registry afterwards. The caller must
// hold g_Lock; taking it in here would lock a non-recursive mutex twice on one thread.
Registry& BuildLocked()
{
    if (g_Registry == nullptr)
    {
        g_Registry = new Registry;
        Fill(g_Registry->arrays[kInstanceTable], kInstanceMatrixNames, kBuiltinInstanceMatrixCount, nullptr, 0);
        Fill(g_Registry->arrays[kMatrixTable], kMatrixNames, kBuiltinMatrixCount, kMatrixAliases,
             std::size(kMatrixAliases));
        Fill(g_Registry->arrays[kVectorTable], kVectorNames, kBuiltinVectorCount, kVectorAliases,
             std::size(kVectorAliases));
        Fill(g_Registry->arrays[kTextureTable], kTextureNames, kBuiltinTextureCount, nullptr, 0);
    }
    return *g_Registry;
}

// Binary search shared by the FindBuiltin functions. The index is written on success alone, and
// may be null when the caller just wants to know whether the name exists.
bool Find(Table table, const char* name, int* index)
{
    if (name == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(g_Lock);
    const std::vector<NamedIndex>& array = BuildLocked().arrays[table];
    const auto found = std::lower_bound(array.begin(), array.end(), NamedIndex{name, 0}, NameLess);
    // lower_bound returns the first entry not less than the name, which need not be equal to it:
    // "blackX" among the textures lands on "bump", so the names are compared again.
    if (found == array.end() || std::strcmp(found->name, name) != 0)
        return false;
    if (index != nullptr)
        *index = found->index;
    return true;
}

// Reads the constant tables directly, so it needs neither the lock nor the registry. An index
// outside the table gives null instead of a read past its end.
const char* Entry(const char* const* names, int count, int index)
{
    return index >= 0 && index < count ? names[index] : nullptr;
}
} // namespace

const char* GetBuiltinInstanceMatrixName(int index)
{
    return Entry(kInstanceMatrixNames, kBuiltinInstanceMatrixCount, index);
}
const char* GetBuiltinMatrixName(int index)
{
    return Entry(kMatrixNames, kBuiltinMatrixCount, index);
}
const char* GetBuiltinVectorName(int index)
{
    return Entry(kVectorNames, kBuiltinVectorCount, index);
}
const char* GetBuiltinTextureName(int index)
{
    return Entry(kTextureNames, kBuiltinTextureCount, index);
}

// The lookups from here on build the registry when it does not exist yet, so they work without a
// prior InitializeBuiltinParamRegistry.
bool FindBuiltinInstanceMatrix(const char* name, int* index)
{
    return Find(kInstanceTable, name, index);
}
bool FindBuiltinMatrix(const char* name, int* index)
{
    return Find(kMatrixTable, name, index);
}
bool FindBuiltinVector(const char* name, int* index)
{
    return Find(kVectorTable, name, index);
}
bool FindBuiltinTexture(const char* name, int* index)
{
    return Find(kTextureTable, name, index);
}
// For callers that want the index as the result: -1 stands for an unknown or null name, as no
// table entry has a negative index.
int GetBuiltinMatrixIndex(const char* name)
{
    int index = -1;
    return FindBuiltinMatrix(name, &index) ? index : -1;
}
int GetBuiltinVectorIndex(const char* name)
{
    int index = -1;
    return FindBuiltinVector(name, &index) ? index : -1;
}

// Builds the arrays ahead of time, so the first lookup does not pay for allocating and sorting
// them. Calling it again changes nothing.
void InitializeBuiltinParamRegistry()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    BuildLocked();
}

// Frees the lookup arrays; without a registry the delete does nothing. A later lookup builds them
// again, and names already returned by the GetBuiltin functions stay valid, because they come from
// the constant tables.
void CleanupBuiltinParamRegistry()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    delete g_Registry;
    // Without this reset BuildLocked would take the freed registry for a live one.
    g_Registry = nullptr;
}
