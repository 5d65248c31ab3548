// LevelSprites: the sprites a game level cuts from the game's art (at 32 pixels a unit) and the sprite
// renderers it puts on its objects, drawing with the built-in "Sprites-Default.mat" of the default resources,
// the screen fader's 1 x 1 black texture, and the assets a level makes of its own (textures, materials over
// built-in shaders, meshes, fonts). All are assets of the level's shared assets file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GameArtTextures;
class Object;
class SerializedFileWriter;
class Shader;
class Sprite;
class Texture2D;

class LevelSprites
{
public:
    /// Pixels of the art per world unit.
    static constexpr float kPixelsPerUnit = 32.0f;

    /// `art` must outlive this. The class registry must be up.
    explicit LevelSprites(const GameArtTextures& art);
    ~LevelSprites();
    LevelSprites(const LevelSprites&) = delete;
    LevelSprites& operator=(const LevelSprites&) = delete;

    /// A sprite of the art's picture `texture` (an index of its textures) over the pixel rectangle, its pivot
    /// `pivotY` pixels above the rectangle's centre; null (logged) when it cannot be made.
    Sprite* Cut(const char* name, size_t texture, float x, float y, float width, float height, float pivotY = 0.0f);
    /// A sprite renderer drawing `sprite` on the game object at the sorting order, with the renderer material
    /// set last (the built-in sprite material by default); null (logged) when refused.
    Object* AddRenderer(Object* gameObject, Sprite* sprite, int16_t order);
    /// The material the renderers added from now on draw with; null gives them the built-in sprite material.
    void SetRendererMaterial(Object* material) { m_RendererMaterial = material; }
    /// The texture the levels' screen faders stretch over the screen: one opaque black pixel.
    Object* GetFadeTexture() const;
    /// The art's picture `texture` (an index of its textures) itself, null past the last; the scenes refer to it
    /// in the shared assets file as the bundle writer maps the art's textures.
    Texture2D* GetArtTexture(size_t texture) const;

    bool IsValid() const { return m_Valid; }
    /// In the scene: the sprites' references through the shared assets file (local file ID `sharedFileID`),
    /// as AddSprites places them from `firstPathID`, the fade texture's at kFadeTexturePathID, and the default
    /// material's through the default resources, the next external (++externals).
    void ReferToSprites(SerializedFileWriter& scene, int32_t& externals, int32_t sharedFileID, int64_t firstPathID) const;
    /// The sprites at path IDs from `firstPathID`, and the fade texture.
    void AddSprites(SerializedFileWriter& sharedAssets, int64_t firstPathID) const;
    /// The fade texture's path ID in the shared assets file.
    static constexpr int64_t kFadeTexturePathID = 270;

    /// Keeps an asset a level made (deleted with these sprites) for the shared assets file at the first path
    /// ID from `firstPathID` that no kept asset has (a level built twice keeps two sets); that path ID.
    int64_t AddAsset(Object* asset, int64_t firstPathID);
    /// A material over the built-in shader of that file (the unlit sprite shader by default) drawing `texture`,
    /// kept as an asset as AddAsset keeps it; null (logged) when it cannot be made.
    Object* MakeSpriteMaterial(const char* name, Texture2D* texture, int64_t firstPathID,
                               const char* shaderFile = "Sprites-Default.shader");
    /// The kept asset of that name, or null.
    Object* FindAsset(const char* name) const;
    /// An empty shader standing for the built-in shader of that file (in the default resources) in the kept
    /// assets, until the shared assets file maps it; the same one each time; null (logged) when it cannot be made.
    Shader* GetBuiltinShader(const char* shaderFile);
    /// In the shared assets file: the default resources as the next external (++externals) when a material
    /// needs a built-in shader, and the kept assets.
    void AddLevelAssets(SerializedFileWriter& sharedAssets, int32_t& externals) const;

private:
    /// Stands for the built-in sprite material in the renderers; only the scene writer's map resolves it.
    static constexpr int32_t kLevelMaterialStandIn = 0x7FFFFF11;

    const GameArtTextures& m_Art;
    struct LevelAsset
    {
        Object* asset = nullptr;
        int64_t pathID = 0;
    };

    std::vector<Sprite*> m_Sprites;
    std::vector<LevelAsset> m_Assets;
    /// The empty shaders that stand for built-in shaders until the shared assets file maps them.
    struct ShaderStandIn
    {
        std::string file;
        Shader* shader = nullptr;
    };
    std::vector<ShaderStandIn> m_ShaderStandIns;
    Texture2D* m_FadeTexture = nullptr;
    Object* m_RendererMaterial = nullptr;
    bool m_Valid = true;
};
