// The serialized file of the seed corpora, written from live objects through the serialized-file writer.
#include "fuzz/SerializedFileSeed.h"

#include <string>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Lumenkit/ShaderTags.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
/// Number of game objects in every seed: a root, two children, a grandchild.
constexpr int kObjectCount = 4;
/// Parent of each game object's transform (-1 for the root).
constexpr int kParents[kObjectCount] = {-1, 0, 0, 1};
/// The preload data's path ID, after the hierarchy's.
constexpr int64_t kPreloadPathID = 100;
/// Path IDs of the shader asset and the shader name map, after the preload data's.
constexpr int64_t kShaderPathID = 101;
constexpr int64_t kScriptMapperPathID = 102;
/// Path ID of a material of that shader.
constexpr int64_t kMaterialPathID = 103;
/// Path ID of a variant collection listing that shader and the external one.
constexpr int64_t kCollectionPathID = 104;
/// Path ID of a 4 x 4 RGBA32 texture with its three mips.
constexpr int64_t kTexturePathID = 105;
/// An ID no live object has, stored as path 7 of the external file.
constexpr InstanceID kExternalObjectID = 424242;

Quarn::GameObject* NewGameObject(const char* name)
{
    Object* object = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    auto* go = static_cast<Quarn::GameObject*>(object);
    go->SetName(name);
    go->SetActive(false);
    return go;
}
} // namespace

bool BuildSerializedFileSeed(const SerializedFileSeedKind& kind, dynamic_array<uint8_t>& out)
{
    Quarn::GameObject* objects[kObjectCount];
    Quarn::Transform* transforms[kObjectCount];
    for (int i = 0; i < kObjectCount; ++i)
    {
        const std::string name = "Node" + std::to_string(i);
        objects[i] = NewGameObject(name.c_str());
        Object* transform = Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        transforms[i] = static_cast<Quarn::Transform*>(transform);
        objects[i]->AddComponentInternal(transforms[i]);
        transforms[i]->SetLocalPosition(Vector3f{float(i), 2.0f * float(i), -1.0f});
        if (kParents[i] >= 0)
            transforms[i]->SetParent(transforms[kParents[i]], Quarn::kLocalPositionStays);
    }

    SerializedFileWriterSettings settings;
    settings.version = kind.version;
    settings.bigEndian = kind.bigEndian;
    settings.typeTrees = kind.typeTrees;
    if (kind.version < 7)
        settings.engineVersion = "";
    // The preload data lists the root and an object of the external file.
    auto* preload = static_cast<PreloadData*>(Object::Produce(PreloadData::kClassID, 0, kMemBaseObject,
                                                              kCreateObjectDefault));
    preload->SetName("preload");
    preload->GetAssets().push_back(PPtr<Object>(objects[0]->GetInstanceID()));
    preload->GetAssets().push_back(PPtr<Object>(kExternalObjectID));

    // A shader with a dependency on the external object, and the name map that knows it.
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->SetName("Seed/Shader");
    shader->SetScriptText("Shader \"Seed/Shader\" { SubShader { Pass { } } }");
    shader->GetDependencies().push_back(PPtr<Shader>(kExternalObjectID));
    auto* mapper =
        static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mapper->GetShaders().m_ObjectToName.emplace(PPtr<Shader>(shader), LabelledString("Seed/Shader"));
    InitPropertyNameRegistry();
    // A material of it with a value, a colour, a texture slot, a keyword and a tag.
    auto* material = static_cast<Quarn::Material*>(
        Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->SetName("Seed/Material");
    material->SetShader(shader);
    material->EnableKeyword("SEED_ON");
    material->SetTag(GetOrCreateShaderTag("RenderType"), GetOrCreateShaderTag("Opaque"));
    QuarnPropertySheet& saved = material->GetSavedProperties();
    saved.m_Floats[FastPropertyName::IndexOf("_Glow")] = 0.5f;
    saved.m_Colors[FastPropertyName::IndexOf("_Color")] = ColorRGBA{1.0f, 0.5f, 0.25f, 1.0f};
    saved.m_TexEnvs[FastPropertyName::IndexOf("_MainTex")].m_Texture = PPtr<Texture>(kExternalObjectID);

    // A variant collection with keyword sets for the shader and an empty list for the external one.
    auto* collection = static_cast<ShaderVariantCollection*>(
        Object::Produce(ShaderVariantCollection::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    collection->SetName("Seed/Variants");
    ShaderVariantCollection::Variant lit;
    ShaderKeywordSetFromString("SEED_ON SEED_SHADOWS", lit.keywords);
    lit.passType = 4;
    collection->GetShaders()[PPtr<Shader>(shader)] = {lit, ShaderVariantCollection::Variant{}};
    collection->GetShaders()[PPtr<Shader>(kExternalObjectID)] = {};

    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture != nullptr)
    {
        texture->SetName("Seed/Texture");
        texture->Reinitialize(4, 4, kTexFormatRGBA32, kTexture2DMipChain, 1, -1, 0);
        ImageView level;
        if (texture->GetWritableImageView(level, 0, 0))
            ImageView::ClearImage(level, ColorRGBA32{10, 20, 30, 40}, 3);
    }

    bool written = false;
    {
        SerializedFileWriter writer(settings);
        if (texture != nullptr)
            writer.AddObject(kTexturePathID, *texture);
        writer.AddObject(kPreloadPathID, *preload);
        writer.AddObject(kShaderPathID, *shader);
        writer.AddObject(kScriptMapperPathID, *mapper);
        writer.AddObject(kMaterialPathID, *material);
        writer.AddObject(kCollectionPathID, *collection);
        writer.MapInstanceID(kExternalObjectID, 1, 7);
        for (int i = 0; i < kObjectCount; ++i)
        {
            writer.AddObject(1 + 2 * i, *objects[i]);
            writer.AddObject(2 + 2 * i, *transforms[i]);
        }
        const uint32_t guid[4] = {0x11, 0x22, 0x33, 0x44};
        writer.AddExternal("sharedassets0.assets", guid, 2);
        writer.AddScriptType(1, 11500000);
        written = writer.Write(out);
    }

    dynamic_array<Object*> live(kMemTempAlloc);
    Object::FindObjectsOfClass(Object::kClassID, live, false);
    for (Object* object : live)
        Object::DeleteObject(object);
    return written;
}
