// SceneMeshes: the first scene's meshes and lines: "Hills", a green triangle-strip silhouette behind the level
// stored compressed, and "Signpost", a board (sub-mesh 0, quads) on a post with an arrow tip (sub-mesh 1,
// triangles), stored raw and not readable, each drawn by a mesh renderer on the background layer; and a rope
// hanging from the left platform, a line renderer of local-space points. All draw with one material over the
// built-in colored shader of the default resources. The meshes and the material are assets of the scene's
// shared assets file.
#pragma once

#include <cstdint>
#include <vector>

class Mesh;
class Object;
class SerializedFileWriter;

class SceneMeshObjects
{
public:
    /// Path ID of the hills in the shared assets file; the signpost and the material follow.
    static constexpr int64_t kFirstMeshPathID = 400;
    static constexpr int16_t kMeshSortingOrder = -5;
    /// Where the rope hangs from: below the left platform, near its left end.
    static constexpr float kRopeX = -5.25f, kRopeY = -1.25f;
    static constexpr int kRopePointCount = 8;
    static constexpr int16_t kRopeSortingOrder = -1;

    /// Makes the meshes, the material and the game objects; the class registry must be up.
    SceneMeshObjects();
    ~SceneMeshObjects();
    SceneMeshObjects(const SceneMeshObjects&) = delete;
    SceneMeshObjects& operator=(const SceneMeshObjects&) = delete;

    /// False (logged) when an object could not be made.
    bool IsValid() const { return m_Valid; }
    Mesh* GetHills() const { return m_Hills; }
    Mesh* GetSignpost() const { return m_Signpost; }
    Object* GetMaterial() const { return m_Material; }
    const std::vector<Object*>& GetGameObjects() const { return m_GameObjects; }

    /// In the scene: the shared assets file as the next external reference, the meshes' and the material's
    /// references through it.
    void ReferToAssets(SerializedFileWriter& scene, int32_t& externals) const;
    /// The game objects ("Hills", "Signpost", "Rope") followed by their components, at path IDs from
    /// `firstPathID`; the next free one.
    int64_t AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const;
    /// In the shared assets file: the default resources as the next external reference (for the material's
    /// shader), then the meshes and the material at path IDs from kFirstMeshPathID.
    void AddAssets(SerializedFileWriter& sharedAssets, int32_t& externals) const;

private:
    bool MakeMeshes();
    void MakeRenderers();

    Mesh* m_Hills = nullptr;
    Mesh* m_Signpost = nullptr;
    /// The material and the empty shader that stands for the built-in one until the writer maps it.
    Object* m_Material = nullptr;
    Object* m_ShaderStandIn = nullptr;
    std::vector<Object*> m_GameObjects;
    bool m_Valid = true;
};
