// Seed-corpus generator of the serialized-file fuzz target: writes valid files of several versions, byte
// orders and type-tree settings, each holding a preload data object, a small game-object hierarchy, an
// external reference and a script type, into the folder given as the only argument.
#include <cstdio>
#include <string>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
struct SeedKind
{
    int32_t version;
    bool bigEndian;
    bool typeTrees;
};

const SeedKind kSeedKinds[] = {
    {15, false, true}, {15, true, true}, {15, false, false}, {14, true, true}, {13, false, true}, {12, false, true},
    {11, true, true},  {10, false, true}, {9, false, true},  {9, true, false}, {8, false, true}, {8, true, true},
    {7, false, true},  {6, true, true},   {5, false, true},
};

/// Number of game objects in every seed: a root, two children, a grandchild.
constexpr int kObjectCount = 4;
/// Parent of each game object's transform (-1 for the root).
constexpr int kParents[kObjectCount] = {-1, 0, 0, 1};
/// The preload data's path ID, after the hierarchy's.
constexpr int64_t kPreloadPathID = 100;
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

bool WriteSeed(const SeedKind& kind, const std::string& folder)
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

    SerializedFileWriter writer(settings);
    writer.AddObject(kPreloadPathID, *preload);
    writer.MapInstanceID(kExternalObjectID, 1, 7);
    for (int i = 0; i < kObjectCount; ++i)
    {
        writer.AddObject(1 + 2 * i, *objects[i]);
        writer.AddObject(2 + 2 * i, *transforms[i]);
    }
    const uint32_t guid[4] = {0x11, 0x22, 0x33, 0x44};
    writer.AddExternal("sharedassets0.assets", guid, 2);
    writer.AddScriptType(1, 11500000);

    char name[64];
    std::snprintf(name, sizeof(name), "/v%d-%s-%s.seed", int(kind.version), kind.bigEndian ? "big" : "little",
                  kind.typeTrees ? "trees" : "notrees");
    const bool written = writer.WriteToFile((folder + name).c_str());
    // Each seed starts from an empty registry.
    dynamic_array<Object*> live(kMemTempAlloc);
    Object::FindObjectsOfClass(Object::kClassID, live, false);
    for (Object* object : live)
        Object::DeleteObject(object);
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    StartFuzzRuntime(false);
    int failures = 0;
    for (const SeedKind& kind : kSeedKinds)
        if (!WriteSeed(kind, argv[1]))
        {
            std::fprintf(stderr, "could not write the seed of version %d\n", int(kind.version));
            ++failures;
        }
    return failures == 0 ? 0 : 1;
}
