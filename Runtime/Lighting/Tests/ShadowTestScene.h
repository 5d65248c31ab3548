// The scene the shadow-map tests share, on the GL device: a perspective camera at the origin looking along +z
// into a 64 x 48 target, its culling result with the camera's shadow values, a caster material (a base pass
// and a shadow-caster pass writing depth), a plain one without a caster pass, box casters on one renderer
// list, shadowed lights, and a floor under them that receives.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

class Camera;
class GfxDeviceGLES;
class RenderTexture;
class Shader;
struct SharedLightData;
namespace Quarn
{
class Material;
}

/// A box caster that draws, as its one sub-mesh, the quad across its box's x and y at the box's centre depth
/// (texture coordinates 0..1 across it, white).
class ShadowTestCaster : public BaseRenderer
{
public:
    explicit ShadowTestCaster(uint8_t kind = kRendererIntermediate) : BaseRenderer(kind) {}
    void Place(const AABB& box);
    int GetMaterialCount() const override { return m_Material != kInstanceIDNone ? 1 : 0; }
    InstanceID GetMaterialID(int) const override { return m_Material; }
    void Render(int subMesh, const VertexChannelMap& channels) override;
    InstanceID m_Material = kInstanceIDNone;
    int m_Draws = 0;
};

class ShadowTestScene : public ObjectTests::ObjectFixture
{
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override;
    void TearDown() override;

    /// The camera, its culling result and the materials.
    void MakeScene();
    ShadowTestCaster& AddCaster(const AABB& box, Quarn::Material* material, uint8_t kind = kRendererIntermediate);
    /// A shadowed light (resolution very high, range 10) with its caster record over the casters' list.
    ActiveLight& AddLight(int32_t type, const Vector3f& position, const Vector3f& forward);
    /// Every light's caster culling found every caster, or none, or the casters at these indices only.
    void SeeAllCasters();
    void SeeNoCasters();
    void SeeCasters(std::initializer_list<int32_t> indices);
    /// The floor: y -1.1 .. -0.9, x -6 .. 6, z 4 .. 16.
    static MinMaxAABB Receivers();
    /// A material of a shader whose one sub-shader holds `passes`.
    Quarn::Material* MakeMaterial(const std::string& passes);
    /// A shadow-caster pass writing the fragment's depth into colour too.
    static std::string CasterPass();
    /// A shadow-caster pass writing 0.5 plus the normal-bias component of the light's shadow bias as depth.
    static std::string BiasCasterPass();
    /// A base pass drawing flat white.
    static std::string PlainPass();

    GfxDeviceGLES* m_Device = nullptr;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Target = nullptr;
    CullResults m_Results;
    Quarn::Material* m_Caster = nullptr;
    Quarn::Material* m_Plain = nullptr;
    std::vector<std::unique_ptr<ShadowTestCaster>> m_Casters;
    std::vector<RendererNode> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::vector<std::unique_ptr<SharedLightData>> m_Lights;
};
