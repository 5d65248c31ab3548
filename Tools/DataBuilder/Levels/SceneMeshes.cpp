/*
 * Makes two coloured meshes and a line, with one material for all of them, and splits the result
 * over two files. The constructor builds the meshes and the material first and goes on to the game
 * objects only if that worked, since the renderers need the meshes' sub-mesh counts and the
 * instance IDs. AddSceneObjects and ReferToAssets serve the scene file, AddAssets the shared
 * assets file. Both sides must use the same path IDs, counted from kFirstMeshPathID, or the
 * scene's references would point at the wrong assets. Once m_Valid is false, these three write
 * nothing.
 */
#include "Tools/DataBuilder/Levels/SceneMeshes.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"
#include "Tools/DataBuilder/Levels/SceneCameras.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace SceneMeshesDetail
{
constexpr const char* kSharedAssetsFile = "sharedassets0.assets";
constexpr const char* kDefaultResourcesFile = "library/quarn default resources";
constexpr const char* kColoredShaderFile = "Internal-Colored.shader";

/// The hills' silhouette: 48 columns across the sky's 40 units, each a top and a bottom vertex of the strip.
constexpr int kHillColumns = 48;
constexpr float kHillsLeft = -20.0f, kHillsRight = 20.0f, kHillsBottom = -5.0f;
/// Behind the signpost at the same sorting order: farther from the cameras, so drawn first.
constexpr float kHillsDepth = 0.5f;
constexpr ColorRGBA32 kHillTop{86, 170, 72, 255};
constexpr ColorRGBA32 kHillFoot{34, 104, 46, 255};

/// The signpost stands on the ground left of the hero's landing place.
constexpr float kSignpostX = -7.0f, kSignpostY = -4.0f;
constexpr ColorRGBA32 kBoard{214, 176, 112, 255};
constexpr ColorRGBA32 kPost{112, 76, 42, 255};

constexpr float kRopeStartWidth = 0.12f, kRopeEndWidth = 0.06f;
constexpr ColorRGBA32 kRopeTop{150, 100, 50, 255};
constexpr ColorRGBA32 kRopeEnd{80, 48, 22, 255};

/// The height of the hills' crest at `x`: two slow waves over a base line below the platforms.
float HillCrest(float x)
{
    // The waves add at most 1.6 either way, so the crest stays between -3.4 and -0.2, above
    // kHillsBottom at -5, and the strip cannot fold over.
    return -1.8f + 1.1f * std::sin(0.31f * x + 0.4f) + 0.5f * std::sin(0.83f * x + 1.3f);
}

// Logs a failure and returns null, so that callers can make several objects and test them
// together.
Object* Produce(int classID, const char* what)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        ErrorString(std::string("Data builder: cannot make ") + what);
    return object;
}
} // namespace SceneMeshesDetail


SceneMeshObjects::SceneMeshObjects()
{
    m_Valid = MakeMeshes();
    if (m_Valid)
        MakeRenderers();
}

SceneMeshObjects::~SceneMeshObjects()
{
    DestroyBuilderGameObjects(m_GameObjects);
    for (Object* object : {static_cast<Object*>(m_Hills), static_cast<Object*>(m_Signpost), m_Material, m_ShaderStandIn})
        if (object != nullptr)
            Object::DeleteObject(object);
}

bool SceneMeshObjects::MakeMeshes()
{
    // Each result goes into its member before any is tested, so that after a partial failure the
    // destructor still finds what was made.
    m_Hills = dynamic_cast<Mesh*>(SceneMeshesDetail::Produce(Mesh::kClassID, "the hills' mesh"));
    m_Signpost = dynamic_cast<Mesh*>(SceneMeshesDetail::Produce(Mesh::kClassID, "the signpost's mesh"));
    m_ShaderStandIn = dynamic_cast<Shader*>(SceneMeshesDetail::Produce(Shader::kClassID, "a shader"));
    auto* material = dynamic_cast<Quarn::Material*>(SceneMeshesDetail::Produce(Quarn::Material::kClassID, "the meshes' material"));
    m_Material = material;
    if (m_Hills == nullptr || m_Signpost == nullptr || m_ShaderStandIn == nullptr || material == nullptr)
        return false;
    // An empty shader the writer maps to the built-in one: the material completes its properties from that
    // once both are loaded.
    material->SetShader(static_cast<Shader*>(m_ShaderStandIn));
    material->SetName("Colored");

    // Hills: a strip of top and foot vertices, column by column.
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> strip;
    // Dividing by one less than the column count puts the last column exactly on the right edge:
    // the step is 40 / 47, about 0.85, and column 47 lands at x = 20.
    for (int i = 0; i < SceneMeshesDetail::kHillColumns; ++i)
    {
        const float x = SceneMeshesDetail::kHillsLeft + (SceneMeshesDetail::kHillsRight - SceneMeshesDetail::kHillsLeft) * float(i) / float(SceneMeshesDetail::kHillColumns - 1);
        positions.push_back({x, SceneMeshesDetail::HillCrest(x), SceneMeshesDetail::kHillsDepth});
        positions.push_back({x, SceneMeshesDetail::kHillsBottom, SceneMeshesDetail::kHillsDepth});
        colors.push_back(SceneMeshesDetail::kHillTop);
        colors.push_back(SceneMeshesDetail::kHillFoot);
        // Column i owns vertices 2i (crest) and 2i + 1 (foot). The strip runs 0, 1, 2, 3 and so on
        // up to 95, which gives 94 triangles and fits 16-bit indices with ease.
        strip.push_back(uint16_t(2 * i));
        strip.push_back(uint16_t(2 * i + 1));
    }
    m_Hills->SetName("Hills");
    // Vertices go in before colours and indices, which are counted against them or point into
    // them. `made` carries the first failure along: the && skips later geometry calls once one has
    // failed.
    bool made = m_Hills->SetVertices(positions.data(), uint32_t(positions.size())) &&
                m_Hills->SetColors32(colors.data(), uint32_t(colors.size()));
    m_Hills->SetSubMeshCount(1, false);
    made = made && m_Hills->SetIndices(strip.data(), uint32_t(strip.size()), 0, kPrimitiveTriangleStrip, Mesh::kIndices16Bit);
    m_Hills->RecalculateBounds();
    m_Hills->SetMeshCompression(2);

    // Signpost: the board (0-3) as one quad with texture coordinates over it; the post (4-7) and the arrow's
    // tip (8-10) as triangles.
    const Vector3f sign[] = {{-0.7f, 1.2f, 0}, {-0.7f, 2.0f, 0},  {0.7f, 2.0f, 0},  {0.7f, 1.2f, 0},
                             {-0.08f, 0, 0},   {-0.08f, 1.2f, 0}, {0.08f, 1.2f, 0}, {0.08f, 0, 0},
                             {0.7f, 1.2f, 0},  {1.0f, 1.6f, 0},   {0.7f, 2.0f, 0}};
    // One u, v pair per vertex, 22 numbers for 11 vertices. The board covers the whole 0 to 1
    // square, so a texture fills it; the post's four vertices all sit at 0, 0 and the tip's lie
    // along u = 1.
    const float uvs[] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0.5f, 1, 1};
    ColorRGBA32 signColors[11];
    // Vertices 4 to 7 are the post; the board and the arrow's tip share the board's colour.
    for (int i = 0; i < 11; ++i)
        signColors[i] = i >= 4 && i < 8 ? SceneMeshesDetail::kPost : SceneMeshesDetail::kBoard;
    const uint16_t board[] = {0, 1, 2, 3};
    // Two triangles for the post and one for the tip. Vertices 8 and 10 repeat the positions of
    // the board's right corners, 3 and 2, so the tip joins the board without a gap.
    const uint16_t triangles[] = {4, 5, 6, 4, 6, 7, 8, 9, 10};
    m_Signpost->SetName("Signpost");
    made = made && m_Signpost->SetVertices(sign, 11) && m_Signpost->SetColors32(signColors, 11) &&
           m_Signpost->SetUVs(0, uvs, 2, 11);
    // The split decides the material slots: slot 0 draws the board, slot 1 the post and the tip.
    // SceneMonitorObjects::DressSignpost relies on this order to put a picture on the board alone.
    m_Signpost->SetSubMeshCount(2, false);
    made = made && m_Signpost->SetIndices(board, 4, 0, kPrimitiveQuads, Mesh::kIndices16Bit) &&
           m_Signpost->SetIndices(triangles, 9, 1, kPrimitiveTriangles, Mesh::kIndices16Bit);
    m_Signpost->RecalculateBounds();
    // Set after the last call that works on the geometry.
    m_Signpost->SetIsReadable(false);
    if (!made)
        ErrorString("Data builder: cannot set the hills' or the signpost's geometry");
    return made;
}

void SceneMeshObjects::MakeRenderers()
{
    const BuilderSortingLayers layers;
    const InstanceID material = m_Material->GetInstanceID();
    // Makes one game object that draws `mesh` at x, y. A failure clears m_Valid and leaves this
    // object unfinished, but the calls after it still run.
    auto addMesh = [&](const char* name, Mesh* mesh, float x, float y) {
        const BuilderGameObject made = MakeBuilderGameObject(name, m_GameObjects);
        auto* filter = static_cast<MeshFilter*>(AddBuilderComponent(made.gameObject, MeshFilter::kClassID));
        auto* renderer = static_cast<MeshRenderer*>(AddBuilderComponent(made.gameObject, MeshRenderer::kClassID));
        if (made.transform == nullptr || filter == nullptr || renderer == nullptr)
        {
            m_Valid = false;
            return;
        }
        PlaceBuilderTransform(*made.transform, x, y);
        filter->SetSharedMesh(mesh->GetInstanceID());
        // One slot per sub-mesh, one for the hills and two for the signpost, all filled with the
        // same material; with fewer slots a sub-mesh would have none of its own.
        const int subMeshes = int(mesh->GetSubMeshCount());
        renderer->SetMaterialCount(subMeshes);
        for (int i = 0; i < subMeshes; ++i)
            renderer->SetMaterial(material, i);
        renderer->SetSortingLayerID(int32_t(SceneCameraObjects::kBackgroundLayerID));
        // Both meshes get the same layer and order here, so their distance decides between them
        // until DressSignpost raises the signpost's order.
        renderer->SetSortingOrder(kMeshSortingOrder);
    };
    addMesh("Hills", m_Hills, 0.0f, 0.0f);
    addMesh("Signpost", m_Signpost, SceneMeshesDetail::kSignpostX, SceneMeshesDetail::kSignpostY);

    // The rope: eight points down from the platform's underside, swinging a little to the right.
    const BuilderGameObject rope = MakeBuilderGameObject("Rope", m_GameObjects);
    auto* line = static_cast<LineRenderer*>(AddBuilderComponent(rope.gameObject, LineRenderer::kClassID));
    if (rope.transform == nullptr || line == nullptr)
    {
        m_Valid = false;
        return;
    }
    PlaceBuilderTransform(*rope.transform, kRopeX, kRopeY);
    Vector3f points[kRopePointCount];
    for (int i = 0; i < kRopePointCount; ++i)
    {
        // Runs from 0 at the top to 1 at the end. The sideways part grows with its square, so the
        // rope leaves the platform straight down and bends later: point 3 is at about (0.06,
        // -0.9), point 7 at (0.3, -2.1).
        const float t = float(i) / float(kRopePointCount - 1);
        points[i] = {0.3f * t * t, -2.1f * t, 0.0f};
    }
    line->SetPositions(points, kRopePointCount);
    line->SetWidths(SceneMeshesDetail::kRopeStartWidth, SceneMeshesDetail::kRopeEndWidth);
    line->SetColors(SceneMeshesDetail::kRopeTop, SceneMeshesDetail::kRopeEnd);
    // The points are offsets from the rope's own transform, so it ends at about (-4.95, -3.35) in
    // the world. Read as world positions they would start at the origin.
    line->SetUseWorldSpace(false);
    line->SetMaterialCount(1);
    line->SetMaterial(material, 0);
    // Behind the tiles on the default layer, so that it does not split their batch.
    line->SetSortingOrder(kRopeSortingOrder);
}

void SceneMeshObjects::ReferToAssets(SerializedFileWriter& scene, int32_t& externals) const
{
    if (!m_Valid)
        return;
    scene.AddExternal(SceneMeshesDetail::kSharedAssetsFile);
    // Counts the file just added, so `externals` must have matched the writer's list on entry.
    const int32_t fileID = ++externals;
    // Hills 400, signpost 401, material 402: the same numbers under which AddAssets stores them.
    scene.MapInstanceID(m_Hills->GetInstanceID(), fileID, kFirstMeshPathID);
    scene.MapInstanceID(m_Signpost->GetInstanceID(), fileID, kFirstMeshPathID + 1);
    scene.MapInstanceID(m_Material->GetInstanceID(), fileID, kFirstMeshPathID + 2);
}

int64_t SceneMeshObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    // An invalid set takes no path IDs, so the caller goes on from the same number.
    return m_Valid ? AddBuilderGameObjects(scene, m_GameObjects, firstPathID) : firstPathID;
}

void SceneMeshObjects::AddAssets(SerializedFileWriter& sharedAssets, int32_t& externals) const
{
    if (!m_Valid)
        return;
    BuiltinResourceManager& builtins = GetBuiltinResourceManager();
    if (!builtins.IsFilled())
        builtins.Initialize();
    sharedAssets.AddExternal(SceneMeshesDetail::kDefaultResourcesFile);
    const int32_t resourcesID = ++externals;
    for (const BuiltinResourceManager::Row& row : builtins.GetRows())
        if (row.classID == Shader::kClassID && std::strcmp(row.name, SceneMeshesDetail::kColoredShaderFile) == 0)
            sharedAssets.MapInstanceID(m_ShaderStandIn->GetInstanceID(), resourcesID, row.localFileID);
    sharedAssets.AddObject(kFirstMeshPathID, *m_Hills);
    sharedAssets.AddObject(kFirstMeshPathID + 1, *m_Signpost);
    sharedAssets.AddObject(kFirstMeshPathID + 2, *m_Material);
}
