#include "Tools/DataBuilder/Levels/SceneSprites.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/EdgeCollider2D.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/GameArt.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"
#include "Tools/DataBuilder/Levels/SceneCameras.h"
#include "Tools/DataBuilder/Levels/SceneJoints.h"
#include "Tools/DataBuilder/Levels/SpriteOutlines.h"
#include "Tools/DataBuilder/ScenePhysics.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char* kDefaultResourcesFile = "library/quarn default resources";

/// The lantern's glow.
constexpr ColorRGBA kLanternTint{1.0f, 0.6f, 0.25f, 1.0f};
/// The coins' tint; the last coin is half transparent.
constexpr ColorRGBA kCoinTint{1.0f, 0.85f, 0.2f, 1.0f};
constexpr ColorRGBA kBallTint{0.95f, 0.35f, 0.3f, 1.0f};
/// Where the hero's feet are below its body's origin, where they stood on the collider's first pentagon of
/// radius 1; its start and the camera below it stay where they were.
constexpr float kHeroFeetY = -0.809017f;
/// The ramp's tiles are the platforms' half-unit ones.
constexpr float kRampTileHeight = 0.5f;

/// Makes the scene's sorting layers known while renderers are set up, unless a tag manager is installed.
class SpriteSortingLayers
{
public:
    SpriteSortingLayers()
    {
        if (GetManagerPtrBySlot(kTagManagerSlot) != nullptr)
            return;
        m_Tags = static_cast<TagManager*>(
            Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (m_Tags == nullptr)
            return;
        m_Tags->Reset();
        m_Tags->SetSortingLayers(SceneCameraObjects::SortingLayers());
        SetManagerInSlot(kTagManagerSlot, m_Tags);
    }
    ~SpriteSortingLayers()
    {
        if (m_Tags == nullptr)
            return;
        SetManagerInSlot(kTagManagerSlot, nullptr);
        Object::DeleteObject(m_Tags);
    }
    SpriteSortingLayers(const SpriteSortingLayers&) = delete;
    SpriteSortingLayers& operator=(const SpriteSortingLayers&) = delete;

private:
    TagManager* m_Tags = nullptr;
};
} // namespace

SceneSpriteObjects::SceneSpriteObjects(const ScenePhysicsObjects& physics, const SceneJointObjects& joints,
                                       const GameArtTextures* art)
    : SceneSpriteObjects(physics, art)
{
    if (art != nullptr && m_Valid)
        AddJointSprites(joints);
}

SceneSpriteObjects::SceneSpriteObjects(const ScenePhysicsObjects& physics, const GameArtTextures* art) : m_Art(art)
{
    if (art == nullptr)
        return;
    const SpriteSortingLayers layers;
    // Atlas tiles are 32 pixels: the ground's full tile, the platforms' upper half of another, the crates'.
    Sprite* ground = Cut("Ground Tile", kAtlas, 192, 0, 32, 32);
    Sprite* platform = Cut("Platform Tile", kAtlas, 128, 16, 32, 16);
    Sprite* crate = Cut("Crate", kAtlas, 32, 32, 32, 32);
    // The hero's pivot is its body's origin, above its feet (the middle of its lowest row) by kHeroFeetY.
    Sprite* hero = Cut("Hero", kHero, 0, 0, 64, 64, -32.0f - kHeroFeetY * kPixelsPerUnit);
    Sprite* coin = Cut("Coin", kCoin, 0, 0, 32, 32);
    Sprite* sky = Cut("Sky", kSky, 0, 0, 256, 128);
    if (!m_Valid)
        return;

    // The sky, 40 units wide and 20 high: it fills the main camera's view (17.75 by 10 units) wherever that
    // follows the hero across the level.
    AddRenderer(MakeGameObject("Sky", 0.0f, 0.0f, 5.0f, nullptr), sky, SceneCameraObjects::kBackgroundLayerID, -10);

    for (Object* object : physics.GetGameObjects())
    {
        auto* go = static_cast<Quarn::GameObject*>(object);
        const auto* box = static_cast<const BoxCollider2D*>(go->FindComponentOfExactClass(BoxCollider2D::kClassID));
        const bool body = go->FindComponentOfExactClass(Rigidbody2D::kClassID) != nullptr;
        const char* name = go->GetName();
        if (box != nullptr && !body)
        {
            // A row of one-unit tiles over the box, the platform's half-height ones on thin boxes.
            const Vector3f centre = static_cast<Quarn::Transform*>(go->FindTransform())->GetLocalPosition();
            const Vector2f size = box->GetSize();
            Sprite* tile = size.y < 1.0f ? platform : ground;
            const int count = int(std::lround(size.x));
            for (int i = 0; i < count; ++i)
                AddRenderer(MakeGameObject(size.y < 1.0f ? "Platform Tile" : "Ground Tile",
                                           centre.x - 0.5f * size.x + 0.5f + float(i), centre.y, 1.0f, nullptr),
                            tile, 0, 0);
        }
        else if (std::strcmp(name, "Crate") == 0)
            AddRenderer(MakeGameObject("Crate Sprite", 0.0f, 0.0f, 1.0f, go), crate, 0, 0);
        else if (std::strcmp(name, "Ball") == 0)
        {
            if (auto* renderer =
                    static_cast<SpriteRenderer*>(AddRenderer(MakeGameObject("Ball Sprite", 0.0f, 0.0f, 1.0f, go), coin, 0, 1)))
                renderer->SetColor(kBallTint);
        }
        else if (std::strcmp(name, "Hero") == 0)
        {
            // Drawn by the hero itself, so that its collider is fitted to the sprite's outline.
            if (auto* renderer =
                    static_cast<SpriteRenderer*>(AddRenderer(go, hero, SceneCameraObjects::kForegroundLayerID, 0)))
                renderer->SetFlipX(true);
        }
        else if (std::strcmp(name, "Ramp") == 0)
            AddRampTiles(*go, platform);
    }
    FitPolygonCollidersToSprites(physics.GetGameObjects());

    // Coins over the platforms and the ground; the last one half transparent.
    const Vector2f coins[] = {{-5.0f, 0.3f}, {-3.0f, 0.3f}, {1.5f, -3.2f}, {3.0f, -3.2f}, {7.0f, 2.0f}};
    for (const Vector2f& at : coins)
        if (auto* renderer =
                static_cast<SpriteRenderer*>(AddRenderer(MakeGameObject("Coin", at.x, at.y, 1.0f, nullptr), coin, 0, 1)))
        {
            ColorRGBA tint = kCoinTint;
            if (&at == &coins[4])
                tint.a = 0.5f;
            renderer->SetColor(tint);
        }
}

SceneSpriteObjects::~SceneSpriteObjects()
{
    // Children first: the crates' and the ramp's sprites go before the physics objects that hold them.
    for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
        DestroyGameObjectImmediate(static_cast<Quarn::GameObject*>(*it));
    for (Sprite* sprite : m_Sprites)
        Object::DeleteObject(sprite);
}

Sprite* SceneSpriteObjects::Cut(const char* name, Picture picture, float x, float y, float width, float height,
                                float pivotY)
{
    auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (sprite == nullptr)
    {
        ErrorString(std::string("Data builder: cannot make the sprite ") + name);
        m_Valid = false;
        return nullptr;
    }
    m_Sprites.push_back(sprite);
    sprite->SetName(name);
    // The texture comes first: an outline is traced from its pixels as soon as a collider is fitted.
    const std::vector<Texture2D*>& textures = m_Art->GetTextures();
    if (size_t(picture) < textures.size() && textures[size_t(picture)] != nullptr)
        sprite->GetRenderData().texture = textures[size_t(picture)];
    else
    {
        ErrorString(std::string("Data builder: no texture for the sprite ") + name);
        m_Valid = false;
    }
    sprite->SetRect(Rectf{x, y, width, height});
    sprite->SetOffset(Vector2f{0.0f, pivotY});
    sprite->SetPixelsToUnits(kPixelsPerUnit);
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.textureRect = Rectf{x, y, width, height};
    // Positions in units about the pivot; the player computes the texture coordinates from this transform.
    rd.uvTransform = Vector4f{kPixelsPerUnit, x + 0.5f * width, kPixelsPerUnit, y + 0.5f * height + pivotY};
    const float left = -0.5f * width / kPixelsPerUnit, right = 0.5f * width / kPixelsPerUnit;
    const float bottom = (-0.5f * height - pivotY) / kPixelsPerUnit, top = (0.5f * height - pivotY) / kPixelsPerUnit;
    SharedSpriteRenderData* data = rd.AcquireData();
    data->vertices = {{{left, top, 0}, {}}, {{right, top, 0}, {}}, {{right, bottom, 0}, {}}, {{left, bottom, 0}, {}}};
    data->indices = {0, 1, 2, 2, 3, 0};
    return sprite;
}

std::vector<Object*> SceneSpriteObjects::FindGameObjects(const char* name) const
{
    std::vector<Object*> found;
    for (Object* go : m_GameObjects)
        if (static_cast<Quarn::GameObject*>(go)->GetName() == std::string_view(name))
            found.push_back(go);
    return found;
}

Object* SceneSpriteObjects::MakeGameObject(const char* name, float x, float y, float scale, Object* parent)
{
    const BuilderGameObject made = MakeBuilderGameObject(name, m_GameObjects);
    Quarn::Transform* transform = made.transform;
    if (transform == nullptr)
    {
        m_Valid = false;
        return made.gameObject;
    }
    if (parent != nullptr)
        transform->SetParent(static_cast<Quarn::Transform*>(static_cast<Quarn::GameObject*>(parent)->FindTransform()),
                             Quarn::kLocalPositionStays);
    transform->SetLocalPosition({x, y, 0.0f});
    transform->SetLocalScale({scale, scale, 1.0f});
    return made.gameObject;
}

Object* SceneSpriteObjects::AddRenderer(Object* gameObject, Sprite* sprite, uint32_t sortingLayerID, int16_t order)
{
    if (gameObject == nullptr)
        return nullptr;
    auto* go = static_cast<Quarn::GameObject*>(gameObject);
    std::string error;
    auto* renderer = static_cast<SpriteRenderer*>(AddComponent(go, SpriteRenderer::kClassID, nullptr, &error));
    if (renderer == nullptr)
    {
        ErrorString(std::string("Data builder: cannot add a sprite renderer to ") + go->GetName() + ": " + error);
        m_Valid = false;
        return nullptr;
    }
    m_Renderers.push_back(renderer);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(kDefaultMaterialStandIn, 0);
    renderer->SetSprite(sprite);
    renderer->SetSortingLayerID(int32_t(sortingLayerID));
    renderer->SetSortingOrder(order);
    return renderer;
}

void SceneSpriteObjects::AddJointSprites(const SceneJointObjects& joints)
{
    const SpriteSortingLayers layers;
    Sprite* platform = FindSprite("Platform Tile");
    Sprite* crate = FindSprite("Crate");
    Sprite* coin = FindSprite("Coin");
    if (platform == nullptr || crate == nullptr || coin == nullptr)
    {
        m_Valid = false;
        return;
    }
    for (Object* object : joints.GetGameObjects())
    {
        auto* go = static_cast<Quarn::GameObject*>(object);
        const std::string name = go->GetName();
        if (const auto* box = static_cast<const BoxCollider2D*>(go->FindComponentOfExactClass(BoxCollider2D::kClassID)))
        {
            // Planks and links are thin boards; posts, the ceiling, the weight and the crates are blocks. Each
            // tile is stretched over its box: the platform tile is one unit by half a unit, the crate one unit.
            const bool board = name == "Plank" || name == "Link";
            const Vector2f size = box->GetSize();
            Object* child = MakeGameObject((name + " Sprite").c_str(), box->GetOffset().x, box->GetOffset().y, 1.0f, go);
            AddRenderer(child, board ? platform : crate, 0, 0);
            if (auto* transform = child != nullptr ? static_cast<Quarn::Transform*>(
                                                         static_cast<Quarn::GameObject*>(child)->FindTransform())
                                                   : nullptr)
                transform->SetLocalScale({size.x, board ? size.y * 2.0f : size.y, 1.0f});
        }
        else if (const auto* circle =
                     static_cast<const CircleCollider2D*>(go->FindComponentOfExactClass(CircleCollider2D::kClassID)))
        {
            // The lantern: the coin's disc, warm and lit, as wide as its circle.
            Object* child = MakeGameObject("Lantern Sprite", circle->GetOffset().x, circle->GetOffset().y,
                                           2.0f * circle->GetRadius(), go);
            if (auto* renderer = static_cast<SpriteRenderer*>(AddRenderer(child, coin, 0, 1)))
                renderer->SetColor(kLanternTint);
        }
    }
}

Sprite* SceneSpriteObjects::FindSprite(const char* name) const
{
    for (Sprite* sprite : m_Sprites)
        if (std::strcmp(sprite->GetName(), name) == 0)
            return sprite;
    return nullptr;
}

void SceneSpriteObjects::ReferToSprites(SerializedFileWriter& scene, int32_t& externals) const
{
    scene.AddExternal(ScenePhysicsObjects::kMaterialsFile);
    const int32_t sharedID = ++externals;
    int64_t pathID = kFirstSpritePathID;
    for (Sprite* sprite : m_Sprites)
        scene.MapInstanceID(sprite->GetInstanceID(), sharedID, pathID++);

    BuiltinResourceManager& builtins = GetBuiltinResourceManager();
    if (!builtins.IsFilled())
        builtins.Initialize();
    scene.AddExternal(kDefaultResourcesFile);
    const int32_t resourcesID = ++externals;
    for (const BuiltinResourceManager::Row& row : builtins.GetRows())
        if (row.classID == ClassIDOf(RendererMaterialClass::kClassName) && std::strcmp(row.name, "Sprites-Default.mat") == 0)
            scene.MapInstanceID(kDefaultMaterialStandIn, resourcesID, row.localFileID);
}

int64_t SceneSpriteObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    return AddBuilderGameObjects(scene, m_GameObjects, firstPathID);
}

void SceneSpriteObjects::AddSprites(SerializedFileWriter& sharedAssets) const
{
    int64_t pathID = kFirstSpritePathID;
    for (Sprite* sprite : m_Sprites)
        sharedAssets.AddObject(pathID++, *sprite);
}

void SceneSpriteObjects::AddRampTiles(Object& ramp, Sprite* tile)
{
    const auto* edge = static_cast<const EdgeCollider2D*>(
        static_cast<Quarn::GameObject&>(ramp).FindComponentOfExactClass(EdgeCollider2D::kClassID));
    if (edge == nullptr || tile == nullptr)
        return;
    // Each of the edge's segments carries a row of whole tiles, squeezed to its length, their tops on it.
    const auto& points = edge->GetPoints();
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const Vector2f from = points[i], to = points[i + 1];
        const float dx = to.x - from.x, dy = to.y - from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0.0f))
            continue;
        const int count = std::max(1, int(std::lround(length)));
        const float along = length / float(count);
        // Half a tile below the segment, on the side away from what slides on it.
        const float nx = dy / length * 0.5f * kRampTileHeight, ny = -dx / length * 0.5f * kRampTileHeight;
        const float degrees = std::atan2(dy, dx) * 57.29578f;
        for (int k = 0; k < count; ++k)
        {
            const float t = (float(k) + 0.5f) / float(count);
            Object* child = MakeGameObject("Ramp Tile", from.x + t * dx + nx, from.y + t * dy + ny, 1.0f, &ramp);
            AddRenderer(child, tile, 0, 0);
            if (auto* transform = child != nullptr ? static_cast<Quarn::Transform*>(
                                                         static_cast<Quarn::GameObject*>(child)->FindTransform())
                                                   : nullptr)
            {
                const Vector3f at = transform->GetLocalPosition();
                PlaceBuilderTransform(*transform, at.x, at.y, at.z, degrees);
                transform->SetLocalScale({along, 1.0f, 1.0f});
            }
        }
    }
}
