// ScenePhysics: the 2D physics objects the data builder puts in the first scene: the ground row and two
// platforms (box colliders without a body, so on the world's ground body), three crates (body and box
// collider) at different heights, a ball (circle collider with the "Bouncy" material), a slanted edge ramp
// and the hero (body with its rotation frozen, a polygon collider on the "Ice" material that the hero's sprite
// fits to its outline, Levels/SceneSprites). The two
// materials are assets of the scene's shared assets file, which the scene refers to.
#pragma once

#include <cstdint>
#include <vector>

class Object;
class SerializedFileWriter;

class ScenePhysicsObjects
{
public:
    /// The shared assets file the scene refers to for its materials.
    static constexpr const char* kMaterialsFile = "sharedassets0.assets";
    /// Path ID of the first material in that file ("Bouncy", then "Ice").
    static constexpr int64_t kFirstMaterialPathID = 10;

    /// The class registry must be up with the 2D physics classes registered.
    ScenePhysicsObjects();
    ~ScenePhysicsObjects();
    ScenePhysicsObjects(const ScenePhysicsObjects&) = delete;
    ScenePhysicsObjects& operator=(const ScenePhysicsObjects&) = delete;

    /// False (logged) when an object could not be made.
    bool IsValid() const { return m_Valid; }

    /// The materials, at path IDs from kFirstMaterialPathID.
    void AddMaterials(SerializedFileWriter& sharedAssets) const;
    /// In the scene: the shared assets file as the next external reference (its local file ID is
    /// ++externals) and the materials' references through it.
    void ReferToMaterials(SerializedFileWriter& scene, int32_t& externals) const;
    /// The first game object of that name, or null.
    Object* FindGameObject(const char* name) const;
    /// Every game object followed by its components, at path IDs from `firstPathID`; the next free one.
    int64_t AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const;
    /// The game objects, in the order they are written.
    const std::vector<Object*>& GetGameObjects() const { return m_GameObjects; }

private:
    Object* MakeGameObject(const char* name, float x, float y, float degrees);
    Object* Add(Object* gameObject, int classID);

    std::vector<Object*> m_Materials;
    std::vector<Object*> m_GameObjects;
    bool m_Valid = true;
};
