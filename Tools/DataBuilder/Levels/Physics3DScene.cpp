/*
 * Builds a small scene for comparing how rigidbodies move: a camera, one shared material and five
 * coloured cubes, four of them with bodies. Each cube gets its own mesh because its colour is
 * stored in the vertices, while the material is common to all. The camera and material come first,
 * and failing to make either ends the build at once. Later failures clear a shared flag and
 * building goes on, so the result is known at the end.
 */
#include "Tools/DataBuilder/Levels/Physics3DScene.h"

#include <string>

#include "Game/GameData.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics/Bodies/Rigidbody.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
/// The first path ID of the scene's meshes and material in the shared assets file.
constexpr int64_t kFirstAssetPathID = 1200;

/// A unit cube in one colour, its faces a little darker away from the camera so that its edges show.
Mesh* MakeCube(const char* name, ColorRGBA32 colour)
{
    // The mesh belongs to no asset list yet; the caller registers it, and a mesh that cannot be
    // filled is deleted before null is returned.
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName(name);
    // Each face: its normal axis and sign, and the two axes along it.
    const struct
    {
        // In all six rows u x v points against the normal, which lets one index pattern wind every
        // face alike. Flipping a single axis would turn that face inside out.
        Vector3f normal, u, v;
    } faces[6] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                  {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    // Each face has four vertices of its own, 24 in all, because a corner shared by three faces
    // could not hold their different shades.
    Vector3f positions[24];
    ColorRGBA32 colours[24];
    uint16_t triangles[36];
    for (int f = 0; f < 6; ++f)
    {
        // Face 0 points to -z, where the camera stands, and keeps the full colour. The others are
        // scaled by 0.7, so a red of 230 becomes 161.
        const float shade = f == 0 ? 1.0f : 0.7f;
        const ColorRGBA32 faceColour{uint8_t(colour.r * shade), uint8_t(colour.g * shade), uint8_t(colour.b * shade), 255};
        const Vector3f centre = faces[f].normal * 0.5f;
        const Vector3f u = faces[f].u * 0.5f, v = faces[f].v * 0.5f;
        const Vector3f corners[4] = {centre - u - v, centre + u - v, centre - u + v, centre + u + v};
        for (int c = 0; c < 4; ++c)
        {
            positions[f * 4 + c] = corners[c];
            colours[f * 4 + c] = faceColour;
        }
        // Face 2, for example, starts at vertex 8 and gets the triangles 8, 10, 9 and 9, 10, 11,
        // both clockwise when seen from outside.
        const uint16_t base = uint16_t(f * 4);
        const uint16_t face[6] = {base, uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 1), uint16_t(base + 2),
                                  uint16_t(base + 3)};
        for (int i = 0; i < 6; ++i)
            triangles[f * 6 + i] = face[i];
    }
    bool made = mesh->SetVertices(positions, 24) && mesh->SetColors32(colours, 24);
    // The submesh has to exist before the indices are assigned to submesh 0.
    mesh->SetSubMeshCount(1, false);
    made = made && mesh->SetIndices(triangles, 36, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    // Bounds are taken from the vertices, so this follows SetVertices; stale bounds could get the
    // cube culled while it is in view.
    mesh->RecalculateBounds();
    if (!made)
    {
        ErrorString(std::string("Data builder: cannot set the 3D physics scene's ") + name);
        Object::DeleteObject(mesh);
        return nullptr;
    }
    return mesh;
}
} // namespace

bool BuildPhysics3DScene(LevelBuilder& level, LevelSprites& sprites)
{
    namespace Data = Game::Data;
    using namespace Physics3DScene;
    Object* cameraObject = level.MakeObject(Data::kMainCameraName, 0.0f, 0.0f, nullptr, 0, -kCameraDistance);
    static_cast<Quarn::GameObject*>(cameraObject)->SetTag(Quarn::kMainCameraTag);
    auto* camera = static_cast<Camera*>(level.AddComponent(cameraObject, Camera::kClassID));
    if (camera == nullptr)
        return false;
    camera->SetOrthographic(false);
    // At 12 units a vertical field of 60 degrees shows about 6.9 units above and below the centre,
    // so cubes starting at y = 4 and the one at y = -2 are in view.
    camera->SetFov(kCameraFieldOfView);
    camera->SetClearFlags(2);
    // The sky is given in bytes and the camera takes fractions: 41 becomes about 0.16.
    camera->SetBackgroundColor(ColorRGBA{kSky.r / 255.0f, kSky.g / 255.0f, kSky.b / 255.0f, 1.0f});

    auto* material =
        static_cast<Quarn::Material*>(Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Shader* colored = sprites.GetBuiltinShader("Internal-Colored.shader");
    if (material == nullptr || colored == nullptr)
        return false;
    material->SetName("Physics3D Colored");
    material->SetShader(colored);
    // Registered once, before the cubes refer to it by instance ID.
    sprites.AddAsset(material, kFirstAssetPathID);

    bool made = true;
    // The position is relative to `parent`: the child's offset of 1.5 from a parent at -4.5 puts
    // it at x = -3.
    const auto addCube = [&](const char* name, float x, float y, Object* parent, ColorRGBA32 colour) -> Object* {
        Mesh* mesh = MakeCube(name, colour);
        Object* object = level.MakeObject(name, x, y, parent);
        // A failed step leaves null for the next one, so no component is added to a missing object
        // and one test below covers the whole chain.
        auto* filter = object != nullptr ? static_cast<MeshFilter*>(level.AddComponent(object, MeshFilter::kClassID)) : nullptr;
        auto* renderer =
            filter != nullptr ? static_cast<MeshRenderer*>(level.AddComponent(object, MeshRenderer::kClassID)) : nullptr;
        if (mesh == nullptr || renderer == nullptr)
        {
            made = false;
            // The object is returned even after a failure, and may be null; addBody accepts that.
            return object;
        }
        sprites.AddAsset(mesh, kFirstAssetPathID);
        filter->SetSharedMesh(mesh->GetInstanceID());
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        return object;
    };
    const auto addBody = [&](Object* object, uint8_t interpolation, bool kinematic) {
        auto* body = object != nullptr ? static_cast<Rigidbody*>(level.AddComponent(object, Rigidbody::kClassID)) : nullptr;
        if (body == nullptr)
        {
            made = false;
            return;
        }
        // Reset comes before the setters, as running it afterwards could undo them.
        body->Reset();
        body->SetInterpolation(interpolation);
        body->SetIsKinematic(kinematic);
    };
    Object* plain = addCube("Plain Cube", kPlainX, kStartY, nullptr, kPlainColour);
    // The child gets no body, so it follows the plain cube through its transform.
    addCube("Child Cube", kChildOffsetX, 0.0f, plain, kChildColour);
    addBody(plain, Rigidbody::kInterpolateNone, false);
    // The three falling cubes start at the same height and differ in interpolation alone, so any
    // gap between their heights while falling comes from that setting.
    addBody(addCube("Interpolating Cube", kInterpolatingX, kStartY, nullptr, kInterpolatingColour),
            Rigidbody::kInterpolate, false);
    addBody(addCube("Extrapolating Cube", kExtrapolatingX, kStartY, nullptr, kExtrapolatingColour),
            Rigidbody::kExtrapolate, false);
    addBody(addCube("Kinematic Cube", kKinematicX, kKinematicY, nullptr, kKinematicColour), Rigidbody::kInterpolateNone,
            true);
    // Finish comes after the last object is added, and validity is asked after it so that its
    // outcome counts too.
    level.Finish();
    return made && level.IsValid();
}
