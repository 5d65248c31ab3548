/*
 * Makes in memory what a level draws with (sprites, a one-pixel texture, materials, empty
 * shaders), owns it until destruction, and tells the file writers where each object lies. A level
 * is built first, through the calls that cut sprites, add renderers and keep assets. Then
 * AddSprites and AddLevelAssets put the objects into the shared assets file, and ReferToSprites
 * maps the same objects for the scene. The two files agree because both sides walk the same lists
 * and path IDs, so nothing may be added between the two steps. A failure clears m_Valid for good,
 * so one IsValid check after building is enough.
 */
#include "Tools/DataBuilder/Levels/LevelSprites.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/GameArt.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Named as an external by both the scene and the shared assets file; the built-in resource rows
// supply the local file IDs inside it.
constexpr const char* kLevelDefaultResourcesFile = "library/quarn default resources";
}

LevelSprites::LevelSprites(const GameArtTextures& art) : m_Art(art)
{
    m_FadeTexture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (m_FadeTexture != nullptr)
        m_FadeTexture->Reset();
    // The size test guards the four-byte copy below: one RGBA32 texel takes 1 x 1 x 4 = 4 bytes. A
    // texture that was produced but could not be set up stays in m_FadeTexture, and the destructor
    // deletes it.
    if (m_FadeTexture == nullptr || !m_FadeTexture->Reinitialize(1, 1, kTexFormatRGBA32, 0, 1, 1, 0) ||
        m_FadeTexture->GetTextureData() == nullptr || m_FadeTexture->GetTextureData()->GetDataSize() < 4)
    {
        ErrorString("Data builder: cannot make the levels' fade texture");
        m_Valid = false;
        return;
    }
    m_FadeTexture->SetName("Level Fade");
    const uint8_t black[4] = {0, 0, 0, 255};
    std::memcpy(m_FadeTexture->GetTextureData()->GetData(), black, sizeof(black));
}

LevelSprites::~LevelSprites()
{
    for (Sprite* sprite : m_Sprites)
        Object::DeleteObject(sprite);
    if (m_FadeTexture != nullptr)
        Object::DeleteObject(m_FadeTexture);
    for (const LevelAsset& kept : m_Assets)
        Object::DeleteObject(kept.asset);
    for (const ShaderStandIn& standIn : m_ShaderStandIns)
        Object::DeleteObject(standIn.shader);
}

// Takes over the asset, which the destructor then deletes. Only m_Assets is searched for a free
// ID, so `firstPathID` must start a range clear of the sprites' IDs and of kFadeTexturePathID.
// Seven calls with 1400 give 1400 to 1406. A null asset gives 0 and clears m_Valid, so a failed
// make can be passed straight in.
int64_t LevelSprites::AddAsset(Object* asset, int64_t firstPathID)
{
    if (asset == nullptr)
    {
        m_Valid = false;
        return 0;
    }
    int64_t pathID = firstPathID;
    while (std::any_of(m_Assets.begin(), m_Assets.end(), [pathID](const LevelAsset& kept) { return kept.pathID == pathID; }))
        ++pathID;
    m_Assets.push_back(LevelAsset{asset, pathID});
    return pathID;
}

// Searches in the order of adding, so when a level was built twice the first set's asset is the
// one found.
Object* LevelSprites::FindAsset(const char* name) const
{
    for (const LevelAsset& kept : m_Assets)
        if (std::strcmp(kept.asset->GetName(), name) == 0)
            return kept.asset;
    return nullptr;
}

Shader* LevelSprites::GetBuiltinShader(const char* shaderFile)
{
    for (const ShaderStandIn& standIn : m_ShaderStandIns)
        if (standIn.file == shaderFile)
            return standIn.shader;
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (shader == nullptr)
    {
        ErrorString(std::string("Data builder: cannot stand in for the built-in shader ") + shaderFile);
        m_Valid = false;
        return nullptr;
    }
    m_ShaderStandIns.push_back(ShaderStandIn{shaderFile, shader});
    return shader;
}

Object* LevelSprites::MakeSpriteMaterial(const char* name, Texture2D* texture, int64_t firstPathID,
                                         const char* shaderFile)
{
    Shader* spriteShader = GetBuiltinShader(shaderFile);
    auto* material = static_cast<Quarn::Material*>(
        Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (material == nullptr || spriteShader == nullptr || texture == nullptr)
    {
        ErrorString(std::string("Data builder: cannot make the level's material ") + name);
        if (material != nullptr)
            Object::DeleteObject(material);
        m_Valid = false;
        return nullptr;
    }
    material->SetName(name);
    material->SetShader(spriteShader);
    FastPropertyName mainTexture;
    mainTexture.Init("_MainTex");
    material->GetSavedProperties().m_TexEnvs[mainTexture.index].m_Texture = texture;
    AddAsset(material, firstPathID);
    return material;
}

void LevelSprites::AddLevelAssets(SerializedFileWriter& sharedAssets, int32_t& externals) const
{
    if (!m_ShaderStandIns.empty())
    {
        BuiltinResourceManager& builtins = GetBuiltinResourceManager();
        if (!builtins.IsFilled())
            builtins.Initialize();
        sharedAssets.AddExternal(kLevelDefaultResourcesFile);
        // The counter must move in step with AddExternal, since its new value is the file ID the
        // mappings use: from 0, the default resources become file 1. The mappings come before the
        // assets are added, so the shader references are known by the time the materials are
        // handed over.
        const int32_t resourcesID = ++externals;
        for (const BuiltinResourceManager::Row& row : builtins.GetRows())
            for (const ShaderStandIn& standIn : m_ShaderStandIns)
                if (row.classID == Shader::kClassID && standIn.file == row.name)
                    sharedAssets.MapInstanceID(standIn.shader->GetInstanceID(), resourcesID, row.localFileID);
    }
    for (const LevelAsset& kept : m_Assets)
        sharedAssets.AddObject(kept.pathID, *kept.asset);
}

// The quad is laid out in units around the pivot. A 32 x 32 cut at x 64, y 0 with `pivotY` -16
// spans -0.5 to 0.5 across and 0 to 1 upwards, so it stands on its pivot.
Sprite* LevelSprites::Cut(const char* name, size_t texture, float x, float y, float width, float height, float pivotY)
{
    auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const std::vector<Texture2D*>& textures = m_Art.GetTextures();
    if (sprite == nullptr || texture >= textures.size() || textures[texture] == nullptr)
    {
        ErrorString(std::string("Data builder: cannot make the level's sprite ") + name);
        if (sprite != nullptr)
            Object::DeleteObject(sprite);
        m_Valid = false;
        return nullptr;
    }
    // Added only after all checks, so the list holds no nulls. The order of cutting decides the
    // path IDs: the first sprite gets the writer's first ID, the next one more.
    m_Sprites.push_back(sprite);
    sprite->SetName(name);
    sprite->GetRenderData().texture = textures[texture];
    sprite->SetRect(Rectf{x, y, width, height});
    sprite->SetOffset(Vector2f{0.0f, pivotY});
    sprite->SetPixelsToUnits(kPixelsPerUnit);
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.textureRect = Rectf{x, y, width, height};
    // Turns a quad position back into art pixels as position * scale + offset. For the 32 x 32 cut
    // at x 64 with `pivotY` -16 the offsets are 80 and 0: the left edge gives -0.5 * 32 + 80 = 64,
    // the top 1 * 32 + 0 = 32.
    rd.uvTransform = Vector4f{kPixelsPerUnit, x + 0.5f * width, kPixelsPerUnit, y + 0.5f * height + pivotY};
    const float left = -0.5f * width / kPixelsPerUnit, right = 0.5f * width / kPixelsPerUnit;
    const float bottom = (-0.5f * height - pivotY) / kPixelsPerUnit, top = (0.5f * height - pivotY) / kPixelsPerUnit;
    SharedSpriteRenderData* data = rd.AcquireData();
    data->vertices = {{{left, top, 0}, {}}, {{right, top, 0}, {}}, {{right, bottom, 0}, {}}, {{left, bottom, 0}, {}}};
    // Two triangles sharing the diagonal from top left to bottom right, both clockwise.
    data->indices = {0, 1, 2, 2, 3, 0};
    return sprite;
}

Texture2D* LevelSprites::GetArtTexture(size_t texture) const
{
    const std::vector<Texture2D*>& textures = m_Art.GetTextures();
    return texture < textures.size() ? textures[texture] : nullptr;
}

Object* LevelSprites::GetFadeTexture() const
{
    return m_FadeTexture;
}

Object* LevelSprites::AddRenderer(Object* gameObject, Sprite* sprite, int16_t order)
{
    // A null from a failed Cut may be passed in: it is not logged a second time here, but the set
    // stays invalid.
    if (gameObject == nullptr || sprite == nullptr)
    {
        m_Valid = false;
        return nullptr;
    }
    auto* go = static_cast<Quarn::GameObject*>(gameObject);
    std::string error;
    auto* renderer = static_cast<SpriteRenderer*>(AddComponent(go, SpriteRenderer::kClassID, nullptr, &error));
    if (renderer == nullptr)
    {
        ErrorString(std::string("Data builder: cannot add a sprite renderer to ") + go->GetName() + ": " + error);
        m_Valid = false;
        return nullptr;
    }
    renderer->SetMaterialCount(1);
    // Without a renderer material the slot takes a bare number instead of an object's instance ID;
    // ReferToSprites gives that number its meaning in the scene.
    renderer->SetMaterial(m_RendererMaterial != nullptr ? m_RendererMaterial->GetInstanceID() : kLevelMaterialStandIn, 0);
    renderer->SetSprite(sprite);
    renderer->SetSortingOrder(order);
    return renderer;
}

void LevelSprites::ReferToSprites(SerializedFileWriter& scene, int32_t& externals, int32_t sharedFileID,
                                  int64_t firstPathID) const
{
    // Must count exactly as AddSprites does, from the same first ID and after the last Cut: three
    // sprites from 100 are 100, 101 and 102 in both.
    int64_t pathID = firstPathID;
    for (Sprite* sprite : m_Sprites)
        scene.MapInstanceID(sprite->GetInstanceID(), sharedFileID, pathID++);
    if (m_FadeTexture != nullptr)
        scene.MapInstanceID(m_FadeTexture->GetInstanceID(), sharedFileID, kFadeTexturePathID);
    for (const LevelAsset& kept : m_Assets)
        scene.MapInstanceID(kept.asset->GetInstanceID(), sharedFileID, kept.pathID);
    BuiltinResourceManager& builtins = GetBuiltinResourceManager();
    if (!builtins.IsFilled())
        builtins.Initialize();
    // Added on every call, unlike in AddLevelAssets, because renderers use the built-in sprite
    // material by default.
    scene.AddExternal(kLevelDefaultResourcesFile);
    const int32_t resourcesID = ++externals;
    for (const BuiltinResourceManager::Row& row : builtins.GetRows())
        if (row.classID == ClassIDOf(RendererMaterialClass::kClassName) && std::strcmp(row.name, "Sprites-Default.mat") == 0)
            scene.MapInstanceID(kLevelMaterialStandIn, resourcesID, row.localFileID);
}

// The run of IDs must end before kFadeTexturePathID: starting at 200, there is room for 70
// sprites, 200 to 269.
void LevelSprites::AddSprites(SerializedFileWriter& sharedAssets, int64_t firstPathID) const
{
    int64_t pathID = firstPathID;
    for (Sprite* sprite : m_Sprites)
        sharedAssets.AddObject(pathID++, *sprite);
    if (m_FadeTexture != nullptr)
        sharedAssets.AddObject(kFadeTexturePathID, *m_FadeTexture);
}
