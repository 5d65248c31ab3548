// The first scene's sprite renderers as the data builder makes them: the tiles cover exactly the boxes the 2D
// physics rests on and lie along the ramp, each kind of renderer has its sorting layer, order and tint, the
// physics objects keep their own components but for the hero's renderer, the hero's collider is its sprite's
// outline with the feet where they stood, and each jointed object's sprite covers its collider.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/EdgeCollider2D.h"
#include "Tools/DataBuilder/GameArt.h"
#include "Tools/DataBuilder/Levels/SceneCameras.h"
#include "Tools/DataBuilder/Levels/SceneJoints.h"
#include "Tools/DataBuilder/Levels/SceneSprites.h"
#include "Tools/DataBuilder/ScenePhysics.h"

using namespace LoadingTests;

namespace
{
using SceneSpritesTest = LoadingFixture;

// The cast is unchecked, so this may only be given sprite renderers, such as the entries of
// GetRenderers().
Quarn::GameObject& GameObjectOf(Object* renderer)
{
    return static_cast<SpriteRenderer*>(renderer)->GetGameObject();
}

// The box is axis-aligned in world space and takes in the position, rotation and scale of the
// parents through the matrix. For a turned sprite it is larger than the sprite itself, so exact
// comparisons against it only make sense for upright ones.
AABB WorldBoundsOf(Object* object)
{
    auto* renderer = static_cast<SpriteRenderer*>(object);
    const auto* transform = static_cast<Quarn::Transform*>(renderer->GetGameObject().FindTransform());
    return renderer->GetWorldAABB(transform->GetLocalToWorldMatrix());
}

// Each box without a body collects the tiles whose centres fall inside it, and the union of their
// bounds is held against the box's edges. The count is needed beside the edges: a row that lacks a
// middle tile still has the right outer edges but is one tile short.
TEST_F(SceneSpritesTest, TileRowsCoverTheBoxesThePhysicsRestsOnExactly)
{
    const ScenePhysicsObjects physics;
    const GameArtTextures art;
    const SceneSpriteObjects sprites(physics, &art);
    ASSERT_TRUE(physics.IsValid());
    ASSERT_TRUE(sprites.IsValid());
    std::vector<Object*> tiles;
    // Tiles are told by name. "Ramp Tile" also contains "Tile" but lies along the ramp and not in
    // a box, so it would break the final count; it has a test of its own below.
    for (Object* renderer : sprites.GetRenderers())
        if (std::string(GameObjectOf(renderer).GetName()).find("Tile") != std::string::npos &&
            std::string(GameObjectOf(renderer).GetName()) != "Ramp Tile")
            tiles.push_back(renderer);

    size_t covered = 0;
    for (Object* object : physics.GetGameObjects())
    {
        auto* go = static_cast<Quarn::GameObject*>(object);
        const auto* box = static_cast<const BoxCollider2D*>(go->FindComponentOfExactClass(BoxCollider2D::kClassID));
        // A box that shares its game object with a Rigidbody2D is not ground here, and neither is
        // an object without a box.
        if (box == nullptr || go->FindComponentOfExactClass(Rigidbody2D::kClassID) != nullptr)
            continue;
        // The object's position stands for the box's centre and the size is used unscaled, so the
        // comparison holds only for boxes with no offset on objects with unit scale.
        const Vector3f at = static_cast<Quarn::Transform*>(go->FindTransform())->GetPosition();
        const Vector2f size = box->GetSize();
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        int count = 0;
        for (Object* tile : tiles)
        {
            const AABB bounds = WorldBoundsOf(tile);
            // A tile belongs to a box by its centre, not by its bounds, so a tile that merely
            // touches the box from outside is left out. In a box 4 wide the centres lie 1.5 and
            // 0.5 to either side of the middle, all within the half width of 2.
            if (std::abs(bounds.m_Center.x - at.x) > 0.5f * size.x || std::abs(bounds.m_Center.y - at.y) > 0.5f * size.y)
                continue;
            ++count;
            minX = std::min(minX, bounds.GetMin().x), maxX = std::max(maxX, bounds.GetMax().x);
            minY = std::min(minY, bounds.GetMin().y), maxY = std::max(maxY, bounds.GetMax().y);
            EXPECT_FLOAT_EQ(bounds.m_Extent.x, 0.5f) << go->GetName() << ": tiles are one unit wide";
        }
        // With tiles one unit wide, a single row has as many tiles as the box has units of width,
        // so widths are expected to be whole numbers. A second row would double the count. A box
        // without tiles fails here too, with a count of 0.
        EXPECT_EQ(count, int(size.x)) << go->GetName();
        EXPECT_FLOAT_EQ(minX, at.x - 0.5f * size.x) << go->GetName();
        EXPECT_FLOAT_EQ(maxX, at.x + 0.5f * size.x) << go->GetName();
        EXPECT_FLOAT_EQ(minY, at.y - 0.5f * size.y) << go->GetName();
        EXPECT_FLOAT_EQ(maxY, at.y + 0.5f * size.y) << go->GetName();
        covered += size_t(count);
    }
    // A tile outside the boxes leaves the sum short of the list, and a tile claimed by two boxes
    // makes it too large. The total of 27 is 20 + 4 + 3.
    EXPECT_EQ(covered, tiles.size()) << "no tile outside the boxes";
    EXPECT_EQ(tiles.size(), 27u) << "20 ground tiles and platforms of 4 and 3";
}

TEST_F(SceneSpritesTest, RenderersTakeTheirLayersOrdersAndTintsAndTheHeroStandsOnItsOutline)
{
    const ScenePhysicsObjects physics;
    // The counts must be taken before SceneSpriteObjects is made, because that adds the renderer
    // to the physics' own hero. The key is the name, so objects that share a name share one entry
    // and must have equally many components.
    std::map<std::string, int> componentsBefore;
    for (Object* go : physics.GetGameObjects())
        componentsBefore[static_cast<Quarn::GameObject*>(go)->GetName()] =
            static_cast<Quarn::GameObject*>(go)->GetComponentCount();
    const GameArtTextures art;
    const SceneSpriteObjects sprites(physics, &art);
    ASSERT_TRUE(sprites.IsValid());

    struct Expected
    {
        uint32_t layer;
        int order;
        int count;
    };
    const std::map<std::string, Expected> expected = {
        {"Sky", {SceneCameraObjects::kBackgroundLayerID, -10, 1}},
        {"Ground Tile", {0, 0, 20}},
        {"Platform Tile", {0, 0, 7}},
        {"Crate Sprite", {0, 0, 3}},
        {"Ball Sprite", {0, 1, 1}},
        {"Coin", {0, 1, 5}},
        {"Ramp Tile", {0, 0, 4}},
        {"Hero", {SceneCameraObjects::kForegroundLayerID, 0, 1}},
    };
    std::map<std::string, int> counts;
    int halfCoins = 0;
    for (Object* object : sprites.GetRenderers())
    {
        auto* renderer = static_cast<SpriteRenderer*>(object);
        const std::string name = renderer->GetGameObject().GetName();
        ++counts[name];
        const auto found = expected.find(name);
        // This has to stop the test and not just record a failure, since the lines below
        // dereference the entry. It also means that a renderer under a name missing from the table
        // is an error.
        ASSERT_NE(found, expected.end()) << name;
        EXPECT_EQ(uint32_t(renderer->GetSortingLayerID()), found->second.layer) << name;
        EXPECT_EQ(renderer->GetSortingOrder(), found->second.order) << name;
        EXPECT_EQ(renderer->GetMaterialCount(), 1) << name;
        EXPECT_NE(renderer->GetMaterialID(0), kInstanceIDNone) << name << ": the default sprite material";
        EXPECT_EQ(renderer->GetFlipX(), name == "Hero") << name;
        if (name == "Coin")
        {
            const ColorRGBA tint = renderer->GetColor();
            EXPECT_EQ((std::vector<float>{tint.r, tint.g, tint.b}), (std::vector<float>{1.0f, 0.85f, 0.2f}));
            // 0.5 and 1.0 are exact in a float, so the alpha can be compared directly. Of the five
            // coins, one is at half alpha.
            halfCoins += tint.a == 0.5f ? 1 : 0;
            EXPECT_TRUE(tint.a == 0.5f || tint.a == 1.0f);
        }
    }
    // The walk goes over the expected names, not the counted ones, so a kind with no renderer at
    // all is caught: looking it up in counts gives 0.
    for (const auto& [name, entry] : expected)
        EXPECT_EQ(counts[name], entry.count) << name;
    EXPECT_EQ(halfCoins, 1);

    for (Object* object : physics.GetGameObjects())
    {
        auto* go = static_cast<Quarn::GameObject*>(object);
        const bool hero = std::string(go->GetName()) == "Hero";
        EXPECT_EQ(go->GetComponentCount(), componentsBefore[go->GetName()] + (hero ? 1 : 0)) << go->GetName();
        if (!hero)
            continue;
        // The collider is the outline of the sprite's opaque pixels (the body of 10 of its 16 columns, the faint
        // arm left out), grown by at most two pixels, not the pentagon (0.95 wide each side); its lowest points are
        // the feet, on the picture's edge, where the pentagon's foot was.
        const auto* polygon = static_cast<const PolygonCollider2D*>(go->FindComponentOfExactClass(PolygonCollider2D::kClassID));
        ASSERT_NE(polygon, nullptr);
        ASSERT_EQ(polygon->GetPoly().GetPathCount(), 1);
        // These extremes are in the collider's own space, relative to the hero's position, until
        // heroY is added further down.
        float lowest = 1e9f, highest = -1e9f, widest = 0.0f;
        for (const Vector2f& point : polygon->GetPoly().GetPath(0))
        {
            lowest = std::min(lowest, point.y);
            highest = std::max(highest, point.y);
            widest = std::max(widest, std::abs(point.x));
        }
        EXPECT_NEAR(lowest, -0.809017f, 1e-4f);
        constexpr float kTwoPixels = 2.0f / 32.0f;
        // The picture is 2 units high and its 16 columns are 0.125 wide each, as 10 of them make
        // 1.25. The head ends one such step below the top, 2 - 0.125 = 1.875 above the feet. The
        // outline may exceed that by two pixels, 0.0625, but may not cut into the head.
        EXPECT_GE(highest, -0.809017f + 1.875f - 1e-4f) << "the head's top, a row below the picture's";
        EXPECT_LE(highest, -0.809017f + 1.875f + kTwoPixels + 1e-4f);
        // The body's 10 columns span 1.25 units, so half of that, 0.625, is the least distance the
        // outline must reach from the centre line.
        EXPECT_GE(widest, 0.625f - 1e-4f);
        EXPECT_LE(widest, 0.625f + kTwoPixels + 1e-4f);
        const auto* renderer = static_cast<SpriteRenderer*>(go->FindComponentOfExactClass(SpriteRenderer::kClassID));
        ASSERT_NE(renderer, nullptr);
        const float heroY = static_cast<Quarn::Transform*>(go->FindTransform())->GetPosition().y;
        EXPECT_NEAR(WorldBoundsOf(const_cast<SpriteRenderer*>(renderer)).GetMin().y, heroY + lowest, 1e-5f)
            << "the feet are the picture's lowest row";
        // The extent is half the height: 64 / 32 = 2 units, so 1.
        EXPECT_FLOAT_EQ(WorldBoundsOf(const_cast<SpriteRenderer*>(renderer)).m_Extent.y, 1.0f) << "64 pixels at 32 per unit";
    }
}

// The ramp's tiles lie under its edge: each tile's top side runs along one segment, and the tops together
// cover each segment once.
TEST_F(SceneSpritesTest, TheRampsTilesLieAlongItsSegments)
{
    const ScenePhysicsObjects physics;
    const GameArtTextures art;
    const SceneSpriteObjects sprites(physics, &art);
    ASSERT_TRUE(sprites.IsValid());
    auto* ramp = static_cast<Quarn::GameObject*>(physics.FindGameObject("Ramp"));
    ASSERT_NE(ramp, nullptr);
    const auto* edge = static_cast<const EdgeCollider2D*>(ramp->FindComponentOfExactClass(EdgeCollider2D::kClassID));
    ASSERT_NE(edge, nullptr);
    // The points are compared with world positions below without being transformed, which holds
    // only while the ramp sits at the origin, unturned and unscaled.
    const auto& points = edge->GetPoints();
    // One sum per segment: N points bound N - 1 segments.
    std::vector<float> covered(points.size() - 1, 0.0f);
    int tiles = 0;
    for (Object* object : sprites.GetRenderers())
    {
        if (std::string(GameObjectOf(object).GetName()) != "Ramp Tile")
            continue;
        ++tiles;
        const auto* transform = static_cast<Quarn::Transform*>(GameObjectOf(object).FindTransform());
        ASSERT_EQ(transform->GetParent(), ramp->FindTransform());
        const Matrix4x4f world = transform->GetLocalToWorldMatrix();
        // In its own space a tile is 1 wide and 0.5 high around its centre, so these are the two
        // ends of its top side and the middle of its bottom. The matrix then applies the slope and
        // any stretching.
        const Vector3f left = world.MultiplyPoint3(Vector3f{-0.5f, 0.25f, 0.0f});
        const Vector3f right = world.MultiplyPoint3(Vector3f{0.5f, 0.25f, 0.0f});
        const Vector3f below = world.MultiplyPoint3(Vector3f{0.0f, -0.25f, 0.0f});
        bool onOne = false;
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            const Vector2f a = points[i], b = points[i + 1];
            const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
            // The signed distance from the segment's line, by the cross product, and below it the
            // distance from a along the segment, by the dot product. For a = (0, 0), b = (4, 3)
            // and p = (0, 5) the length is 5, across gives 4 and along gives 3. Points above the
            // line are positive as long as the ramp's points run towards greater x.
            auto across = [&](const Vector3f& p) { return (dx * (p.y - a.y) - dy * (p.x - a.x)) / length; };
            auto along = [&](const Vector3f& p) { return (dx * (p.x - a.x) + dy * (p.y - a.y)) / length; };
            // This tests against the endless line through the segment, so a tile that overruns the
            // segment's end still matches here and is caught by the checks on along below.
            if (std::abs(across(left)) > 1e-4f || std::abs(across(right)) > 1e-4f)
                continue;
            onOne = true;
            EXPECT_LT(across(below), 0.0f) << "the tile hangs below the slope";
            EXPECT_GE(along(left), -1e-4f);
            EXPECT_LE(along(right), length + 1e-4f);
            covered[i] += along(right) - along(left);
        }
        EXPECT_TRUE(onOne) << "tile " << tiles << " lies on no segment";
    }
    EXPECT_EQ(tiles, 4);
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const Vector2f a = points[i], b = points[i + 1];
        // A gap between tiles leaves the sum short of the segment's length and an overlap makes it
        // too long.
        EXPECT_NEAR(covered[i], std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)), 1e-4f) << i;
    }
}

// Every jointed object with a box or a circle gets one sprite on a child of its own, and an upright one's
// sprite covers its box exactly (the lantern's disc its circle).
TEST_F(SceneSpritesTest, EachJointedObjectsSpriteCoversItsCollider)
{
    const ScenePhysicsObjects physics;
    const SceneJointObjects joints;
    const GameArtTextures art;
    const SceneSpriteObjects sprites(physics, joints, &art);
    ASSERT_TRUE(sprites.IsValid());
    int shapes = 0, upright = 0;
    for (Object* object : joints.GetGameObjects())
    {
        auto* go = static_cast<Quarn::GameObject*>(object);
        const auto* box = static_cast<const BoxCollider2D*>(go->FindComponentOfExactClass(BoxCollider2D::kClassID));
        const auto* circle =
            static_cast<const CircleCollider2D*>(go->FindComponentOfExactClass(CircleCollider2D::kClassID));
        if (box == nullptr && circle == nullptr)
            continue;
        ++shapes;
        // The renderers form one flat list for the whole scene, so an object's sprite is found
        // through the parent of its Transform. Renderers without a parent are passed over.
        std::vector<Object*> drawing;
        for (Object* renderer : sprites.GetRenderers())
        {
            const auto* parent = static_cast<Quarn::Transform*>(GameObjectOf(renderer).FindTransform())->GetParent();
            if (parent != nullptr && &parent->GetGameObject() == go)
                drawing.push_back(renderer);
        }
        ASSERT_EQ(drawing.size(), 1u) << go->GetName();
        const auto* transform = static_cast<Quarn::Transform*>(go->FindTransform());
        // The z of the rotation is a quaternion component, 0 when the object is not turned in the
        // plane. A turned sprite's world bounds outgrow its collider: a unit square at 45 degrees
        // has an extent of about 0.707 and not 0.5. Such objects are still held to having exactly
        // one sprite.
        if (transform->GetLocalRotation().z != 0.0f)
            continue;
        ++upright;
        const AABB bounds = WorldBoundsOf(drawing[0]);
        const Vector2f half = box != nullptr ? Vector2f{box->GetSize().x * 0.5f, box->GetSize().y * 0.5f}
                                             : Vector2f{circle->GetRadius(), circle->GetRadius()};
        EXPECT_NEAR(bounds.m_Extent.x, half.x, 1e-4f) << go->GetName();
        EXPECT_NEAR(bounds.m_Extent.y, half.y, 1e-4f) << go->GetName();
        EXPECT_NEAR(bounds.m_Center.x, transform->GetPosition().x, 1e-4f) << go->GetName();
        EXPECT_NEAR(bounds.m_Center.y, transform->GetPosition().y, 1e-4f) << go->GetName();
    }
    // Without these floors the loop would pass with nothing checked if the joints held no boxes or
    // circles, or only turned ones.
    EXPECT_GT(shapes, 10);
    EXPECT_GT(upright, 3);
}
} // namespace
