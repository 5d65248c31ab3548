// SceneSprites: the sprites cut from the game's art at 32 pixels per unit and the sprite renderers of the first
// scene: the sky behind everything, a row of tiles over each box the 2D physics rests on (the ground and the
// platforms) and along each segment of the ramp, the crates, the ball, five tinted coins and the hero in front,
// mirrored. The hero draws its sprite itself, and its polygon collider is fitted to the sprite's outline as an
// editor would; the other physics objects' sprites are on children of theirs, so they keep their components.
// The sprites are assets of the scene's shared assets file; the renderers draw with the built-in
// "Sprites-Default.mat" of the default resources.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

class GameArtTextures;
class Object;
class ScenePhysicsObjects;
class SceneJointObjects;
class SerializedFileWriter;
class Sprite;

class SceneSpriteObjects
{
public:
    /// Path ID of the first sprite in the shared assets file.
    static constexpr int64_t kFirstSpritePathID = 200;
    /// Pixels of the art per world unit.
    static constexpr float kPixelsPerUnit = 32.0f;

    /// Cuts the sprites from the textures of `art` and adds sprite renderers to new game objects, some
    /// children of the physics objects that show (crates, ball, ramp), and one to the hero, whose polygon
    /// collider then takes the sprite's outline; nothing without the art. The class registry must be up;
    /// `art` must outlive this.
    SceneSpriteObjects(const ScenePhysicsObjects& physics, const GameArtTextures* art);
    /// The same, and the jointed objects drawn too: posts, ceiling, planks, links, weight and crates by tiles
    /// stretched over their boxes on child objects, the lantern by a tinted coin over its circle.
    SceneSpriteObjects(const ScenePhysicsObjects& physics, const SceneJointObjects& joints, const GameArtTextures* art);
    ~SceneSpriteObjects();
    SceneSpriteObjects(const SceneSpriteObjects&) = delete;
    SceneSpriteObjects& operator=(const SceneSpriteObjects&) = delete;

    /// The sprite check's pair and line instead of the level's sprites (SpriteCheckScene.cpp).
    struct CheckPair
    {
    };
    SceneSpriteObjects(CheckPair, const GameArtTextures* art);

    /// A crate sprite over each of `boxes` (unit boxes with a body), on a child of each, so that scripts moving
    /// them are seen doing so (FallingBoxSprites.cpp); nothing without the art.
    void AddCrateSprites(const std::vector<Object*>& boxes);

    /// False (logged) when an object could not be made.
    bool IsValid() const { return m_Valid; }
    const std::vector<Sprite*>& GetSprites() const { return m_Sprites; }
    const std::vector<Object*>& GetRenderers() const { return m_Renderers; }
    /// This file's game objects of that name (the coins are "Coin").
    std::vector<Object*> FindGameObjects(const char* name) const;

    /// In the scene: the shared assets file and the default resources as the next external references, and
    /// the sprites' and the default material's references through them.
    void ReferToSprites(SerializedFileWriter& scene, int32_t& externals) const;
    /// The game objects of this file (sky, tiles, coins, the physics objects' sprites) followed by their components, at
    /// path IDs from `firstPathID`; the next free one.
    int64_t AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const;
    /// The sprites at path IDs from kFirstSpritePathID.
    void AddSprites(SerializedFileWriter& sharedAssets) const;

private:
    /// Stands for the built-in sprite material in the scene's renderers; only the writer's map resolves it.
    static constexpr InstanceID kDefaultMaterialStandIn = 0x7FFFFF01;

    enum Picture
    {
        kAtlas,
        kHero,
        kCoin,
        kSky
    };
    Sprite* Cut(const char* name, Picture picture, float x, float y, float width, float height, float pivotY = 0.0f);
    Object* MakeGameObject(const char* name, float x, float y, float scale, Object* parent);
    Object* AddRenderer(Object* gameObject, Sprite* sprite, uint32_t sortingLayerID, int16_t order);
    /// Sprites over the jointed objects (see the constructor), cut from the sprites this object holds.
    void AddJointSprites(const SceneJointObjects& joints);
    /// Tiles along the segments of the ramp's edge collider, on children of the ramp.
    void AddRampTiles(Object& ramp, Sprite* tile);
    Sprite* FindSprite(const char* name) const;

    const GameArtTextures* m_Art = nullptr;
    std::vector<Sprite*> m_Sprites;
    std::vector<Object*> m_GameObjects;
    std::vector<Object*> m_Renderers;
    bool m_Valid = true;
};
