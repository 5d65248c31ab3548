// SceneMonitor: the first scene's monitor: the "Monitor Camera" rendering a close-up of the hero's start into
// the "MonitorRT" render texture, which the signpost's quad shows through a copy material, the signpost's
// triangle in a tint over the default white texture, and a small cube map as the scene's reflection. The
// render texture, the cube map and the materials are assets of the scene's shared assets file.
#pragma once

#include <cstdint>
#include <vector>

class Cubemap;
class Object;
class RenderSettings;
class RenderTexture;
class SerializedFileWriter;
namespace Quarn
{
class Material;
}

class SceneMonitorObjects
{
public:
    /// Path ID of the first of these assets in the shared assets file.
    static constexpr int64_t kFirstAssetPathID = 410;
    static constexpr int kMonitorSize = 128;
    static constexpr int kCubemapSize = 32;

    /// Makes the camera, the render texture, the cube map and the materials; the class registry must be up.
    SceneMonitorObjects();
    ~SceneMonitorObjects();
    SceneMonitorObjects(const SceneMonitorObjects&) = delete;
    SceneMonitorObjects& operator=(const SceneMonitorObjects&) = delete;

    /// False (logged) when an object could not be made.
    bool IsValid() const { return m_Valid; }
    Object* FindGameObject(const char* name) const;
    RenderTexture* GetMonitorTexture() const { return m_Monitor; }
    Cubemap* GetReflection() const { return m_Reflection; }
    Quarn::Material* GetMonitorMaterial() const { return m_MonitorMaterial; }
    Quarn::Material* GetTriangleMaterial() const { return m_TriangleMaterial; }

    /// The signpost's mesh renderer draws its board (sub-mesh 0) with the copy material and its triangles
    /// (sub-mesh 1) with the tinted one, in front of the hills; false (logged) without a signpost or its
    /// renderer.
    bool DressSignpost(Object* signpost) const;
    /// The cube map as the custom default reflection (mode 1).
    void SetReflection(RenderSettings& settings) const;
    /// In the scene: the assets through the shared assets file's reference `sharedFileID`.
    void ReferToAssets(SerializedFileWriter& scene, int32_t sharedFileID) const;
    /// In the shared assets file: the default resources as the next external reference (the materials'
    /// shaders) and the assets at path IDs from kFirstAssetPathID; the next free one.
    int64_t AddAssets(SerializedFileWriter& sharedAssets, int32_t& externals) const;
    /// The camera's game object and its components at path IDs from `firstPathID`; the next free one.
    int64_t AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const;

private:
    Quarn::Material* MakeMaterial(const char* name, Object*& shaderStandIn);

    std::vector<Object*> m_GameObjects;
    std::vector<Object*> m_Assets;
    RenderTexture* m_Monitor = nullptr;
    Cubemap* m_Reflection = nullptr;
    Quarn::Material* m_MonitorMaterial = nullptr;
    Quarn::Material* m_TriangleMaterial = nullptr;
    /// Empty shaders standing for the built-in ones in the default resources; only the writer's map resolves
    /// them.
    Object* m_CopyShader = nullptr;
    Object* m_SpritesShader = nullptr;
    bool m_Valid = true;
};
