// The culling filters on synthetic node, bounds and light arrays: the layer and LOD test, the planes (a
// touching box kept, none keeping every box, lists compacted in order), the layer distance modes, the
// shadow-caster filters, the sphere visibility bits, the shadow range test, and the per-renderer light lists
// (importances, the lights a renderer is touched by, the renderers forward lighting draws at each render path,
// the ranges of several jobs).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Culling/ActiveLights.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/LightTypes.h"
#include "Runtime/Camera/Rendering/Culling/RendererLightLists.h"
#include "Runtime/Camera/Rendering/Culling/SceneNodeFilters.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCasterFilters.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/ShaderLightModes.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"

namespace
{
/// A renderer placed by translation (a unit box at the origin at first), on a given layer, with given
/// material slots.
class FilterTestRenderer : public BaseRenderer
{
public:
    FilterTestRenderer() : BaseRenderer(kRendererIntermediate)
    {
        // Place writes the matrix and both boxes by hand, so the dirty flags are cleared to mark
        // them as up to date.
        m_TransformDirty = 0;
        m_BoundsDirty = 0;
        Place({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    }
    // Placement is a pure translation, without rotation or scale, so the world box has the same
    // extent as the local one and only its centre moves.
    void Place(const Vector3f& position, const Vector3f& extent)
    {
        m_LocalAABB = AABB{{0, 0, 0}, extent};
        m_WorldMatrix.SetTranslate(position);
        m_WorldAABB = AABB{position, extent};
    }
    uint32_t GetLayer() const override { return layer; }
    int GetMaterialCount() const override { return int(materials.size()); }
    // The index is not checked, so it must stay below GetMaterialCount; a renderer with no slots
    // must not be asked at all.
    InstanceID GetMaterialID(int index) const override { return materials[size_t(index)]; }

    uint32_t layer = 0;
    std::vector<InstanceID> materials;
};

// Copies the first `count` entries. Whatever a filter left behind them is ignored, and `count`
// must not exceed the storage size.
std::vector<int32_t> Indices(const std::vector<int32_t>& storage, int32_t count)
{
    return {storage.begin(), storage.begin() + count};
}

/// Runs a list filter over `indices`; the survivors.
template <class Filter> std::vector<int32_t> Filtered(std::vector<int32_t> indices, Filter filter)
{
    // The list points into the by-value parameter, so the filter compacts this copy in place and
    // the caller's indices stay as they were. The filter lowers list.count to the number kept.
    CullingIndexList list{indices.data(), int32_t(indices.size())};
    filter(list);
    return Indices(indices, list.count);
}

// Each row one node: the layer and LOD test's verdict. Tables 0 and 1 of the LOD bits; table 1 has one group.
TEST(CullingFilters, TheLayerAndLODTestChecksMaskRendererEnabledAndActiveLOD)
{
    // One renderer serves every node. Its own layer stays 0 while the nodes' layers vary, so the
    // verdicts below follow the layer stored in the node.
    FilterTestRenderer renderer;
    // One byte per LOD group, one bit per level: group 0 has level 0 active, group 1 has levels 1
    // and 2, group 2 has none. A node passes when its mask shares a bit with its group's byte, as
    // 0b010 does with 0b110.
    const uint8_t table0[3] = {0b001, 0b110, 0b000};
    const uint8_t table1[1] = {0b100};
    const LODActiveBits tables[2] = {{table0, 3}, {table1, 1}};
    SceneCullingParameters parameters;
    // Layers 0, 1 and 3 pass; layer 2 does not.
    parameters.cullingMask = 0b1011;
    parameters.lodTables = tables;
    parameters.lodTableCount = 2;
    struct Case
    {
        const char* name;
        uint32_t layer;
        bool hasRenderer;
        uint8_t disabled;
        uint16_t table, group;
        uint32_t lodMask;
        bool visible;
    };
    // Layer 35 guards the shift: a count wrapped at 32 would turn it into 3, which is in the mask.
    // The row with LOD mask 0 names table 7 and group 9, both past the end, so it also shows that
    // the tables are not consulted for such a node.
    const Case cases[] = {
        {"plain node", 0, true, 0, 0, 0, 0, true},
        {"layer outside the mask", 2, true, 0, 0, 0, 0, false},
        {"layer 35 (no mask bit)", 35, true, 0, 0, 0, 0, false},
        {"no renderer", 1, false, 0, 0, 0, 0, false},
        {"disabled", 3, true, 1, 0, 0, 0, false},
        {"LOD mask 0 ignores the tables", 3, true, 0, 7, 9, 0, true},
        {"active LOD level", 0, true, 0, 0, 1, 0b010, true},
        {"inactive LOD level", 0, true, 0, 0, 0, 0b010, false},
        {"group with no level active", 0, true, 0, 0, 2, 0b111, false},
        {"second table", 1, true, 0, 1, 0, 0b100, true},
        {"table past the count", 0, true, 0, 2, 0, 0b001, false},
        {"group past the table", 0, true, 0, 1, 1, 0b100, false},
    };
    std::vector<RendererNode> nodes;
    std::vector<int32_t> expected;
    for (const Case& c : cases)
    {
        RendererNode node;
        node.renderer = c.hasRenderer ? &renderer : nullptr;
        node.layer = c.layer;
        node.disabled = c.disabled;
        node.lodDataIndex = c.table;
        node.lodGroupIndex = c.group;
        node.lodMask = c.lodMask;
        EXPECT_EQ(SceneNodeIsVisible(node, parameters), c.visible) << c.name;
        // The size is read before the node is pushed, so it is this node's own index. The passing
        // rows give 0, 5, 6 and 9.
        if (c.visible)
            expected.push_back(int32_t(nodes.size()));
        nodes.push_back(node);
    }
    const int32_t count = int32_t(nodes.size());
    std::vector<int32_t> out(nodes.size());
    // The range form must agree with the single-node test on every row. It writes the survivors to
    // `out` and returns how many there are.
    EXPECT_EQ(Indices(out, FilterRangeByLayerAndLOD(parameters, nodes.data(), 0, count, out.data())), expected);
    // A range starting inside the array writes the absolute indices of its passing nodes.
    EXPECT_EQ(Indices(out, FilterRangeByLayerAndLOD(parameters, nodes.data(), 6, 10, out.data())),
              (std::vector<int32_t>{6, 9}));
    // The list filter keeps them in the list's own order.
    std::vector<AABB> bounds(nodes.size());
    // The layer distances are left at their defaults and the boxes are default ones, so the layer
    // test alone decides: only index 2, the node on layer 35, drops out.
    EXPECT_EQ(Filtered({9, 0, 2, 5, 6}, [&](CullingIndexList& list) {
                  CullListByLayerLODAndDistance(parameters, nodes.data(), bounds.data(), list);
              }),
              (std::vector<int32_t>{9, 0, 5, 6}));
}

TEST(CullingFilters, PlanesKeepTouchingBoxesAndNoPlanesKeepEveryBox)
{
    SceneCullingParameters parameters;
    // x >= 0, y <= 10, z >= -5: five boxes of half-size 1.
    parameters.planes[0] = Plane{{1, 0, 0}, 0};
    // A plane keeps the side where dot(normal, p) + d >= 0, so this one reads 10 - y >= 0. A box
    // is kept when its centre's distance plus its extent along the normal is not negative: the box
    // at y = 11 gives 10 - 11 + 1 = 0 and stays.
    parameters.planes[1] = Plane{{0, -1, 0}, 10};
    parameters.planes[2] = Plane{{0, 0, 1}, 5};
    parameters.planeCount = 3;
    // By the same sum, the second box gives -1.01 + 1 = -0.01 against the first plane and the
    // fourth gives -6.5 + 5 + 1 = -0.5 against the third, so both are culled.
    const std::vector<AABB> bounds = {
        {{-1, 0, 0}, {1, 1, 1}},    // touches x = 0 exactly: kept
        {{-1.01f, 0, 0}, {1, 1, 1}}, // just behind it
        {{5, 11, 0}, {1, 1, 1}},    // touches y = 10
        {{5, 0, -6.5f}, {1, 1, 1}}, // behind z = -5
        {{3, 3, 3}, {1, 1, 1}},
    };
    std::vector<int32_t> out(bounds.size());
    EXPECT_EQ(Indices(out, FilterRangeByPlanes(parameters, bounds.data(), 0, 5, out.data())),
              (std::vector<int32_t>{0, 2, 4}));
    // The same boxes survive as in the range form, but in the order of the incoming list, here
    // descending.
    EXPECT_EQ(Filtered({4, 3, 2, 1, 0},
                       [&](CullingIndexList& list) { CullListByPlanes(parameters, bounds.data(), list); }),
              (std::vector<int32_t>{4, 2, 0}));
    // Six planes take two groups of four: the sixth (z <= 2) culls the last box.
    parameters.planes[3] = Plane{{-1, 0, 0}, 100};
    parameters.planes[4] = Plane{{0, 1, 0}, 100};
    // The last box gives 1.5 - 3 + 1 = -0.5 and is culled. Boxes 0 and 2 lie at z = 0 and give
    // 2.5, and the two planes added before this one are too far off to cull anything.
    parameters.planes[5] = Plane{{0, 0, -1}, 1.5f};
    parameters.planeCount = 6;
    EXPECT_EQ(Indices(out, FilterRangeByPlanes(parameters, bounds.data(), 0, 5, out.data())),
              (std::vector<int32_t>{0, 2}));
    // The six planes stay in the array; the count alone decides how many are tested.
    parameters.planeCount = 0;
    EXPECT_EQ(Indices(out, FilterRangeByPlanes(parameters, bounds.data(), 0, 5, out.data())),
              (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

// Layer 1 at distance 4 and layer 2 at 0, the eye at the origin, looking along +x for planar distances.
TEST(CullingFilters, LayerDistancesBySphereOrPlaneAndNoneForOtherModes)
{
    FilterTestRenderer renderer;
    SceneCullingParameters parameters;
    parameters.position = Vector3f{0, 0, 0};
    parameters.viewDirection = Vector3f{1, 0, 0};
    parameters.layerFarDistances[1] = 4.0f;
    struct Case
    {
        int32_t mode;
        uint32_t layer;
        float x;
        bool kept;
    };
    // The spherical mode measures to the box's centre: at x = 4.1 the near side is at 3.6, yet the
    // box is culled. The planar mode measures to the near side: 4.4 - 0.5 = 3.9 is kept, 4.6 - 0.5
    // = 4.1 is not. With distance 0 in planar mode, 0.6 - 0.5 = 0.1 is already too far. An unknown
    // mode such as 7 sets no limit.
    const Case cases[] = {
        {kLayerCullSpherical, 1, 3.9f, true},   {kLayerCullSpherical, 1, 4.1f, false},
        {kLayerCullSpherical, 2, 1000.0f, true}, // distance 0: no limit
        {kLayerCullPlanar, 1, 4.4f, true},       // the box's near side is within 4
        {kLayerCullPlanar, 1, 4.6f, false},     {kLayerCullPlanar, 2, -0.4f, true},
        {kLayerCullPlanar, 2, 0.6f, false},      // distance 0 in planar mode: the plane through the origin
        {kLayerCullNone, 1, 1000.0f, true},     {7, 2, 1000.0f, true},
    };
    for (const Case& c : cases)
    {
        parameters.layerCullMode = c.mode;
        RendererNode node;
        node.renderer = &renderer;
        node.layer = c.layer;
        const AABB box{{c.x, 0, 0}, {0.5f, 0.5f, 0.5f}};
        EXPECT_EQ(SceneNodeWithinLayerDistance(node, box, parameters), c.kept)
            << "mode " << c.mode << " layer " << c.layer << " x " << c.x;
        std::vector<int32_t> one = {0};
        CullingIndexList list{one.data(), 1};
        // The node and box are passed as arrays of one, matching the single index 0. The list form
        // must give the same verdict as the test on one node.
        CullListByLayerDistance(parameters, &node, &box, list);
        EXPECT_EQ(list.count, c.kept ? 1 : 0);
    }
}

TEST(CullingFilters, ShadowCastersByFlagsLayersDistancesSphereAndLightFrustum)
{
    ShadowCasterCullingContext context;
    // Layers 0 to 2 may cast; layer 3 is outside.
    context.layerMask = 0b0111;
    context.layerCullDistances[1] = 10.0f;
    context.layerCullDistances[2] = 10.0f;
    context.eyePosition = Vector3f{0, 0, 0};
    context.planarNormal = Vector3f{0, 0, -1}; // boxes reaching below z = d + extra pass
    context.extraDistance = 2.0f;
    struct Case
    {
        const char* name;
        uint8_t castShadows;
        uint16_t lightmap;
        uint8_t skipLightmapped;
        uint32_t layer;
        uint8_t spherical;
        float z;
        bool candidate;
    };
    // A lightmap index of 0xFFFF means not lightmapped, while 3 is a real one. The extra distance
    // of 2 widens the planar limit only: in the planar rows the near sides 11.95 and 13.25 are
    // held against 12, whereas the sphere row at 10.5 is culled against 10 although it is below
    // 12.
    const Case cases[] = {
        {"caster", 1, 0xFFFF, 0, 0, 0, 500.0f, true}, // layer 0 has no distance
        {"casts no shadows", 0, 0xFFFF, 0, 0, 0, 0.0f, false},
        {"lightmapped, skipped", 1, 3, 1, 0, 0, 0.0f, false},
        {"lightmapped, kept", 1, 3, 0, 0, 0, 0.0f, true},
        {"layer outside the mask", 1, 0xFFFF, 0, 3, 0, 0.0f, false},
        {"within the sphere", 1, 0xFFFF, 0, 1, 1, 9.5f, true},
        {"past the sphere", 1, 0xFFFF, 0, 1, 1, 10.5f, false},
        {"within the plane and its extra distance", 1, 0xFFFF, 0, 2, 0, 12.2f, true},
        {"past the plane", 1, 0xFFFF, 0, 2, 0, 13.5f, false},
    };
    // Each row has its own renderer because the nodes keep pointers that the list filters below
    // use again. The vector has its full size from the start, so the renderers do not move.
    std::vector<FilterTestRenderer> renderers(std::size(cases));
    std::vector<RendererNode> nodes(std::size(cases));
    std::vector<AABB> bounds(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        renderers[i].SetCastShadows(c.castShadows);
        renderers[i].SetLightmapIndex(c.lightmap);
        nodes[i].renderer = &renderers[i];
        nodes[i].layer = c.layer;
        bounds[i] = AABB{{0, 0, c.z}, {0.25f, 0.25f, 0.25f}};
        // These two switches belong to the shared context, so each row overwrites them and the
        // last row's values remain after the loop.
        context.skipLightmappedCasters = c.skipLightmapped;
        context.layerCullSpherical = c.spherical;
        EXPECT_EQ(ShadowCasterIsCandidate(nodes[i], bounds[i], context), c.candidate) << c.name;
    }
    // A node left at its defaults is no caster, even with the box of a row that passed.
    RendererNode empty;
    EXPECT_FALSE(ShadowCasterIsCandidate(empty, bounds[0], context));

    // A list over the first four nodes, lightmapped casters kept, then skipped.
    context.skipLightmappedCasters = 0;
    // Both switches are set again because the loop above changed them.
    context.layerCullSpherical = 0;
    // Only node 1, which casts no shadows, is dropped; the lightmapped nodes 2 and 3 stay.
    EXPECT_EQ(Filtered({3, 2, 1, 0},
                       [&](CullingIndexList& list) { CullShadowCasters(context, nodes.data(), bounds.data(), list); }),
              (std::vector<int32_t>{3, 2, 0}));
    // Now nodes 2 and 3 go as well. Node 0 stays, since its index 0xFFFF does not count as
    // lightmapped.
    context.skipLightmappedCasters = 1;
    EXPECT_EQ(Filtered({3, 2, 1, 0},
                       [&](CullingIndexList& list) { CullShadowCasters(context, nodes.data(), bounds.data(), list); }),
              (std::vector<int32_t>{0}));
    context.skipLightmappedCasters = 0;

    // Four layer-0 casters at x = 0, 3, 6, 30 along the light's view.
    const float casterX[4] = {0.0f, 3.0f, 6.0f, 30.0f};
    std::vector<FilterTestRenderer> casters(4);
    for (size_t i = 0; i < casters.size(); ++i)
        casters[i].Place({casterX[i], 0, -5}, {0.5f, 0.5f, 0.5f});
    std::vector<RendererNode> casterNodes(casters.size());
    std::vector<AABB> casterBounds(casters.size());
    for (size_t i = 0; i < casters.size(); ++i)
    {
        casterNodes[i].renderer = &casters[i];
        casterBounds[i] = casters[i].GetWorldAABB();
    }
    // The sphere is centred on the first caster. The caster at x = 3 starts at 2.5, inside the
    // radius of 3; the one at 6 starts at 5.5 and is out.
    context.sphereCentre = Vector3f{0, 0, -5};
    context.sphereRadius = 3.0f;
    EXPECT_EQ(Filtered({0, 1, 2, 3},
                       [&](CullingIndexList& list) {
                           CullShadowCastersBySphere(context, casterNodes.data(), casterBounds.data(), list);
                       }),
              (std::vector<int32_t>{0, 1}));

    // The world planes keep x <= 7 (all but the last); the light's orthographic view spans x in [-4, 4]
    // looking down -z, so it keeps the first two of those.
    const Plane all[6] = {{{1, 0, 0}, 100}, {{-1, 0, 0}, 7}, {{0, 1, 0}, 100},
                          {{0, -1, 0}, 100}, {{0, 0, 1}, 100}, {{0, 0, -1}, 100}};
    for (int i = 0; i < 6; ++i)
        context.planes[i] = all[i];
    context.lightMatrices[0].SetIdentity();
    // Entry 0 is the view and entry 1 the projection. The casters at z = -5 lie between the near
    // distance 0.1 and the far distance 20, so x decides: the caster at 6 passes the world planes
    // but starts at 5.5, beyond the view's edge at 4.
    context.lightMatrices[1].SetOrtho(-4, 4, -4, 4, 0.1f, 20.0f);
    EXPECT_EQ(Filtered({3, 2, 1, 0},
                       [&](CullingIndexList& list) {
                           CullShadowCastersByLightFrustum(context, casterNodes.data(), casterBounds.data(), list);
                       }),
              (std::vector<int32_t>{1, 0}));
}

TEST(CullingFilters, SphereVisibilityBitsAreSetInsideAndClearedOutsideOnlyWhenAsked)
{
    SceneCullingParameters parameters;
    parameters.planes[0] = Plane{{1, 0, 0}, 0}; // x >= 0
    parameters.planeCount = 1;
    // Each sphere is its centre followed by its radius. Against x >= 0 the second gives -1 + 0.5 =
    // -0.5 and is outside, the third gives -1 + 1 = 0 and is visible, and the last gives -4.
    const Vector4f spheres[4] = {{1, 0, 0, 0.5f}, {-1, 0, 0, 0.5f}, {-1, 0, 0, 1.0f}, {-5, 0, 0, 1.0f}};
    // Only the bit 0x80 is under test. The low bits stand for other state in the same byte and
    // must come through unchanged, as 0x81 turning into 0x01 shows.
    uint8_t states[4] = {0x01, 0x81, 0x00, 0x83};
    // The range is half open, so [0, 3) leaves the fourth state alone.
    UpdateSphereVisibilityFlags(parameters, spheres, 0, 3, states, 0x80, true);
    EXPECT_EQ(states[0], 0x81);
    EXPECT_EQ(states[1], 0x01);
    EXPECT_EQ(states[2], 0x80) << "a sphere touching the plane is visible";
    EXPECT_EQ(states[3], 0x83) << "outside the range";
    UpdateSphereVisibilityFlags(parameters, spheres, 3, 4, states, 0x80, false);
    EXPECT_EQ(states[3], 0x83) << "outside without the clear flag: left";
    UpdateSphereVisibilityFlags(parameters, spheres, 3, 4, states, 0x80, true);
    EXPECT_EQ(states[3], 0x03);
}

TEST(CullingFilters, TheShadowRangeTestsThePlaneWithoutASphereElseTheSphere)
{
    ShadowCullData data;
    data.cullPlane = Plane{{0, 0, -1}, 50}; // z <= 50
    data.sphereCentre = Vector3f{0, 0, 0};
    data.sphereRadius = 4.0f;
    // Centres within 2 pass at once; the others by the box test against the sphere.
    data.sphereRadiusSquared = 4.0f;
    struct Case
    {
        bool sphere;
        Vector3f centre;
        bool reaches;
    };
    // Without a sphere only the plane counts: 51.5 - 0.5 = 51 is past 50, while the box at x = 40
    // passes although it is far outside the radius. With a sphere the plane is not enough: z = 49
    // fails. The centre at distance 1 passes the quick test; 4.3 - 0.5 = 3.8 is within the radius
    // of 4 and 4.6 - 0.5 = 4.1 is not.
    const Case cases[] = {
        {false, {0, 0, 49}, true}, {false, {0, 0, 51.5f}, false}, {false, {40, 0, -80}, true},
        {true, {0, 0, 49}, false}, {true, {1, 0, 0}, true},       {true, {0, 0, 4.3f}, true},
        {true, {0, 0, 4.6f}, false},
    };
    for (const Case& c : cases)
    {
        data.sphereValid = c.sphere;
        EXPECT_EQ(data.IntersectsAABB(AABB{c.centre, {0.5f, 0.5f, 0.5f}}), c.reaches)
            << (c.sphere ? "sphere" : "plane") << " z " << c.centre.z << " x " << c.centre.x;
    }
}

// Gathers lights, builds the visible records and runs the list jobs for the tests below. AddLight
// does not touch the counts in m_Lights, so a test must set them itself. The tests add lights
// grouped by type, spots before points and points just outside the view last, and the counts must
// match that layout.
class RendererLightListTest : public ObjectTests::ObjectFixture
{
protected:
    // Appends a light that lights every layer. Anything else, such as a bake kind, a narrower mask
    // or the spot cone, is changed by the test afterwards.
    void AddLight(int32_t type, const Vector3f& position, float range, float base, int32_t renderMode = 0,
                  uint8_t boost = 0)
    {
        ActiveLight light;
        light.type = type;
        light.position = position;
        light.range = range;
        light.luminance = base;
        light.renderMode = renderMode;
        light.boostImportance = boost;
        light.cullingMask = ~0u;
        // A directional light gets a box large enough to overlap any renderer in these tests. The
        // others get a cube of half-size `range`, which for a spot light is wider than its cone.
        light.bounds = type == kLightDirectional ? AABB{{0, 0, 0}, {1e30f, 1e30f, 1e30f}}
                                                 : AABB{position, {range, range, range}};
        m_Lights.lights.push_back(light);
    }
    /// The lists of `renderers` at `renderPath`, as (light index, importance) per renderer.
    std::vector<std::vector<RendererLightPair>> Lists(std::vector<FilterTestRenderer>& renderers, int32_t renderPath)
    {
        // The records are rebuilt on every call, so a test may change its renderers or lights and
        // call again without marks left from the previous run. They hold pointers into
        // `renderers`, which must not be resized meanwhile.
        m_Visible.clear();
        for (FilterTestRenderer& renderer : renderers)
        {
            VisibleRenderer record;
            record.renderer = &renderer;
            record.worldMatrix = renderer.GetWorldMatrix();
            record.worldBounds = renderer.GetWorldAABB();
            m_Visible.push_back(record);
        }
        JobFence fence;
        ScheduleRendererLightLists(fence, renderPath, false, false, m_Visible, m_Lights, m_Pairs, m_Offsets);
        // The jobs write the pairs, the offsets and the visible records, so none of them may be
        // read before this wait.
        SyncJobFence(fence);
        std::vector<std::vector<RendererLightPair>> lists;
        // Renderer k owns the pairs from offset k up to offset k + 1, hence one offset more than
        // there are renderers. Equal neighbours mean an empty list.
        EXPECT_EQ(m_Offsets.size(), renderers.size() + 1);
        // Written as k + 1 < size so that an empty offset array ends the loop at once instead of
        // wrapping below zero.
        for (size_t k = 0; k + 1 < m_Offsets.size(); ++k)
            lists.emplace_back(m_Pairs.begin() + m_Offsets[k], m_Pairs.begin() + m_Offsets[k + 1]);
        return lists;
    }

    ActiveLights m_Lights;
    // The scheduled work also sets litByOutsideLights in these records, which tests read after
    // Lists returns.
    dynamic_array<VisibleRenderer> m_Visible{kMemTempJobAlloc};
    dynamic_array<RendererLightPair> m_Pairs{kMemTempJobAlloc};
    dynamic_array<int32_t> m_Offsets{kMemTempJobAlloc};
};

TEST_F(RendererLightListTest, ImportancesFollowTypeMultiplierDistanceAndRenderMode)
{
    AddLight(kLightDirectional, {}, 0, 1.0f, 0, 1);
    AddLight(kLightDirectional, {}, 0, 1.0f, 1, 1);
    AddLight(kLightDirectional, {}, 0, 2.0f, 2, 0);
    AddLight(kLightPoint, {6, 0, 0}, 6.0f, 3.0f); // at its range from the renderer's centre
    // Set by hand to match the lights just added: three directional ones, then one point light.
    m_Lights.directionalCount = 3;
    m_Lights.pointCount = 1;
    std::vector<FilterTestRenderer> renderers(1);
    const auto lists = Lists(renderers, 1);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 4u);
    // The list runs from the highest importance down. The boost turns a luminance of 1 into 16,
    // render mode 1 adds 1000 and mode 2 takes 1000 away. So light 1 leads with 16 + 1000 and
    // light 2 comes last with 2 - 1000, behind even the faint point light.
    EXPECT_EQ(lists[0][0].lightIndex, 1);
    EXPECT_FLOAT_EQ(lists[0][0].importance, 1016.0f);
    EXPECT_EQ(lists[0][1].lightIndex, 0);
    EXPECT_FLOAT_EQ(lists[0][1].importance, 16.0f);
    EXPECT_EQ(lists[0][2].lightIndex, 3);
    EXPECT_FLOAT_EQ(lists[0][2].importance, 3.0f / 26.0f);
    EXPECT_EQ(lists[0][3].lightIndex, 2);
    EXPECT_FLOAT_EQ(lists[0][3].importance, 2.0f - 1000.0f);
    // The first argument is a squared distance: 36 is a distance of 6, exactly the range, where
    // 1/26 of the light is left.
    EXPECT_FLOAT_EQ(LightAttenuationForImportance(36.0f, 6.0f), 1.0f / 26.0f);
    // Modes outside the known values, above or below, add no bias.
    EXPECT_EQ(GetLightRenderModeBias(3), 0.0f);
    EXPECT_EQ(GetLightRenderModeBias(-1), 0.0f);
    EXPECT_FALSE(m_Visible[0].litByOutsideLights);
}

// One renderer at the origin; which lights reach it by layer, bake state and geometry, and the mark of a
// light from just outside the view.
TEST_F(RendererLightListTest, LightsReachARendererByLayerBakeAndGeometry)
{
    AddLight(kLightSpot, {0, 0, -4}, 10.0f, 1.0f); // 0: looks along +z at the renderer
    AddLight(kLightSpot, {0, 0, 4}, 10.0f, 1.0f);  // 1: looks along +z away from it
    AddLight(kLightPoint, {3, 0, 0}, 2.0f, 1.0f);  // 2: out of reach
    AddLight(kLightPoint, {2, 0, 0}, 2.0f, 1.0f);  // 3: touches the box
    AddLight(kLightPoint, {0, 1, 0}, 2.0f, 1.0f);  // 4: baked
    AddLight(kLightPoint, {0, -1, 0}, 2.0f, 1.0f); // 5: lights layer 5 only
    AddLight(kLightPoint, {1, 1, 0}, 3.0f, 1.0f);  // 6: just outside the view
    for (ActiveLight& spot : m_Lights.lights)
        if (spot.type == kLightSpot)
        {
            spot.spotCotangent = 1.0f;
            // The lights are not rotated, so their matrix is only the opposite translation. The
            // renderer then sits at local z = 4 for light 0, in front of it, and at z = -4 for
            // light 1, behind it.
            spot.worldToLocal.SetTranslate(-spot.position);
        }
    m_Lights.lights[4].bakeKind = kLightBakeBaked;
    m_Lights.lights[5].cullingMask = 1u << 5;
    // The counts divide the array by position: lights 0 and 1 are spots, 2 to 5 are points, and 6
    // is the point light outside the view.
    m_Lights.spotCount = 2;
    m_Lights.pointCount = 4;
    m_Lights.outsidePointCount = 1;
    // Sorted because the lists come ordered by importance, and here only membership matters.
    const auto indicesOf = [](const std::vector<RendererLightPair>& list) {
        std::vector<int32_t> indices;
        for (const RendererLightPair& pair : list)
            indices.push_back(pair.lightIndex);
        std::sort(indices.begin(), indices.end());
        return indices;
    };
    std::vector<FilterTestRenderer> renderers(1);
    // Light 2 misses because the box face at x = 0.5 is 2.5 away with a range of 2, while light 3
    // is only 1.5 away. Light 5 is excluded by its mask. The baked light 4 still counts, as this
    // renderer has no lightmap.
    EXPECT_EQ(indicesOf(Lists(renderers, 1)[0]), (std::vector<int32_t>{0, 3, 4, 6}));
    EXPECT_TRUE(m_Visible[0].litByOutsideLights);
    renderers[0].layer = 5;
    // Index 0 is a valid lightmap, so light 4 drops out, while the move to layer 5 lets light 5
    // in.
    renderers[0].SetLightmapIndex(0); // lightmapped: baked lights are left out
    EXPECT_EQ(indicesOf(Lists(renderers, 1)[0]), (std::vector<int32_t>{0, 3, 5, 6}));
    // Shrinking keeps the first six lights and removes the outside one. Its count has to fall with
    // it, or the counts would describe a light that is no longer there.
    m_Lights.lights.resize_uninitialized(6);
    m_Lights.outsidePointCount = 0;
    EXPECT_EQ(indicesOf(Lists(renderers, 1)[0]), (std::vector<int32_t>{0, 3, 5}));
    EXPECT_FALSE(m_Visible[0].litByOutsideLights);
}

TEST_F(RendererLightListTest, NoLightsOrNoRenderersScheduleNothingAndLeaveTheOutputs)
{
    std::vector<FilterTestRenderer> renderers(2);
    for (FilterTestRenderer& renderer : renderers)
        m_Visible.push_back(VisibleRenderer{{}, renderer.GetWorldAABB(), 0, &renderer, 0.0f, false});
    // These entries are markers: if either call cleared or resized the outputs, the checks at the
    // end would fail.
    m_Pairs.push_back(RendererLightPair{7, 1.0f});
    m_Offsets.push_back(3);
    JobFence fence;
    ScheduleRendererLightLists(fence, 1, false, false, m_Visible, m_Lights, m_Pairs, m_Offsets);
    // An empty fence means no job was scheduled, so the outputs can be checked without waiting.
    EXPECT_TRUE(fence.IsEmpty());
    dynamic_array<VisibleRenderer> none(kMemTempJobAlloc);
    // The light is added only now, so the first call had renderers without lights and this one has
    // a light without renderers.
    AddLight(kLightDirectional, {}, 0, 1.0f);
    ScheduleRendererLightLists(fence, 1, false, false, none, m_Lights, m_Pairs, m_Offsets);
    EXPECT_TRUE(fence.IsEmpty());
    ASSERT_EQ(m_Pairs.size(), 1u);
    EXPECT_EQ(m_Pairs[0].lightIndex, 7);
    ASSERT_EQ(m_Offsets.size(), 1u);
    EXPECT_EQ(m_Offsets[0], 3);
}

// Builds the smallest shader the test needs: one subshader with a single pass. The queue decides
// whether a material is opaque, and the light mode decides which render path finds its pass.
std::string TestShaderText(const char* queue, const char* lightMode)
{
    // The first piece is made a std::string because two character pointers cannot be joined with
    // +.
    return std::string("Shader \"Test/Lit\" { SubShader { Tags { \"Queue\" = \"") + queue +
           "\" } Pass { Tags { \"LightMode\" = \"" + lightMode +
           "\" } Program \"vp\" { SubProgram \"gles3 \" { \"code\" } } "
           "Program \"fp\" { SubProgram \"gles3 \" { \"code\" } } } } }";
}

// From render path 2 on, forward lighting draws a renderer only for a material after the opaque queues or one
// whose shader lacks the path's pass (deferred lighting's base pass at 2, the deferred pass above it).
TEST_F(RendererLightListTest, DeferredPathsListOnlyTheRenderersForwardLightingDraws)
{
    InitShaderSystem();
    {
        // The device lives in an inner scope so that it is destroyed before the shader system is
        // taken down at the end.
        ShaderRuntimeTestDevice device(kGfxRendererNone);
        // Every call produces a new shader as well as a new material, so changing one material's
        // pass table leaves the others alone.
        const auto makeMaterial = [](const char* queue, const char* lightMode) {
            auto* shader =
                dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            EXPECT_TRUE(shader->SetScriptText(TestShaderText(queue, lightMode)));
            return Quarn::Material::CreateMaterial(shader, 0)->GetInstanceID();
        };
        const InstanceID opaqueBase = makeMaterial("Geometry", "PrePassBase");
        const InstanceID transparentBase = makeMaterial("Transparent", "PrePassBase");
        // The test device keeps no deferred pass: a forward shader's table stands in for one that has it.
        const InstanceID opaqueDeferred = makeMaterial("Geometry", "ForwardBase");
        {
            Quarn::Material* material = PPtr<Quarn::Material>(opaqueDeferred);
            Lumenkit::SubShader* subShader = material->GetShader()->GetRuntimeShader()->GetActiveSubShader();
            ASSERT_NE(subShader, nullptr);
            // Checks the starting point before the table is changed: the only pass is the forward
            // one at index 0, and -1 marks a light mode without a pass.
            EXPECT_EQ(subShader->GetFirstPassOfLightMode(kPassLightModeForwardBase), 0);
            EXPECT_EQ(subShader->GetFirstPassOfLightMode(kPassLightModeDeferred), -1);
            subShader->firstPassOfLightMode[kPassLightModeDeferred] = 0;
        }
        const InstanceID opaqueForward = makeMaterial("Geometry", "ForwardBase");
        // A directional light reaches every renderer wherever it stands, so an empty list below
        // can only mean that forward lighting does not draw that renderer.
        AddLight(kLightDirectional, {}, 0, 1.0f);
        m_Lights.directionalCount = 1;
        std::vector<FilterTestRenderer> renderers(7);
        renderers[0].materials = {opaqueBase};
        renderers[1].materials = {opaqueBase, transparentBase};
        renderers[2].materials = {opaqueDeferred};
        renderers[3].materials = {opaqueForward};
        renderers[4].materials = {};
        renderers[5].materials = {opaqueBase, opaqueDeferred};
        renderers[6].materials = {InstanceID(987654)}; // resolves to nothing: the fallback material
        const auto listed = [&](int32_t path) {
            std::string lit;
            for (const std::vector<RendererLightPair>& list : Lists(renderers, path))
                lit += list.empty() ? '-' : 'L';
            return lit;
        };
        // Below path 2 the materials play no part: even renderer 4, which has none, gets its
        // light.
        EXPECT_EQ(listed(0), "LLLLLLL");
        EXPECT_EQ(listed(1), "LLLLLLL");
        // Only renderer 0 has nothing but opaque materials with the base pass, and renderer 4 has
        // no material to draw. Renderer 5 is listed because one of its two materials lacks the
        // pass, which is enough.
        EXPECT_EQ(listed(2), "-LLL-LL");
        // The roles swap: renderer 2 has the deferred pass and drops out, while renderer 0 lacks
        // it and is listed. Renderer 5 stays in, now because of its other material.
        EXPECT_EQ(listed(3), "LL-L-LL");
    }
    // The material defaults and the default runtime shader are released before the shader system
    // they depend on.
    CleanupMaterialClass();
    SetDefaultRuntimeShader(nullptr);
    CleanupShaderSystem();
}

// 3000 renderers and two lights make twelve jobs or so on the workers: each renderer's list is its own, in
// renderer order across the ranges.
TEST_F(RendererLightListTest, ListsOfManyJobsCombineInRendererOrder)
{
    CreateJobSystem();
    AddLight(kLightDirectional, {}, 0, 1.0f);
    AddLight(kLightPoint, {0, 0, 0}, 100.5f, 0.5f);
    m_Lights.directionalCount = 1;
    m_Lights.pointCount = 1;
    std::vector<FilterTestRenderer> renderers(3000);
    // Positions repeat every 200 renderers, so list lengths change along the array and a list
    // assigned to the wrong range would show up.
    for (size_t k = 0; k < renderers.size(); ++k)
        renderers[k].Place({float(k % 200), 0, 0}, {0.5f, 0.5f, 0.5f});
    const auto lists = Lists(renderers, 1);
    // Stopped before the checks, because a failing ASSERT leaves the test at once and would leave
    // the workers running.
    DestroyJobSystem();
    ASSERT_EQ(lists.size(), 3000u);
    for (size_t k = 0; k < lists.size(); ++k)
    {
        const float x = float(k % 200);
        // The comparison is strict: x = 100 has its near side at 99.5 and gets both lights, while
        // x = 101 has it at exactly 100.5 and gets the directional one only. Halves are exact in
        // float, so the edge does not wobble.
        const size_t expected = x - 0.5f < 100.5f ? 2u : 1u;
        ASSERT_EQ(lists[k].size(), expected) << "renderer " << k;
        if (expected == 2)
        {
            // The point light comes second: its 0.5 is only scaled down with distance, so it stays
            // behind the directional light's 1.
            EXPECT_FLOAT_EQ(lists[k][1].importance, 0.5f * LightAttenuationForImportance(x * x, 100.5f)) << k;
        }
    }
}
} // namespace
