// Seed-corpus generator of the mesh fuzz target: one mesh with two sub-meshes, a skin, blend shapes and every
// channel, written by the engine's writer raw and at compression levels 1 to 3, and an empty mesh.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Meshes/Mesh/MeshTransfer.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "fuzz/FuzzCoreRuntime.h"
#include "fuzz/TransferSeedFile.h"

namespace
{
// Fills an empty mesh with twelve vertices and everything that hangs off them. The index lists,
// skin and blend-shape vertices must stay within n, since the mesh fuzz target traps on a
// mismatch.
void MakeSeedMesh(Mesh& mesh)
{
    const uint32_t n = 12;
    std::vector<Vector3f> positions(n), normals(n);
    std::vector<Vector4f> tangents(n);
    std::vector<ColorRGBA32> colors(n);
    std::vector<float> uvs(2 * n);
    for (uint32_t i = 0; i < n; ++i)
    {
        // The vertices form a grid four wide and three high, with z rising by index; vertex 7 lies
        // at (3, 1, 1.75).
        positions[i] = Vector3f{float(i % 4), float(i / 4), float(i) * 0.25f};
        normals[i] = Vector3f{0, 0.6f, 0.8f};
        tangents[i] = Vector4f{1, 0, 0, i % 2 == 0 ? 1.0f : -1.0f};
        colors[i] = ColorRGBA32{uint8_t(20 * i), 100, 200, 255};
        uvs[2 * i] = float(i) / float(n);
        uvs[2 * i + 1] = 1.0f - float(i) / float(n);
    }
    mesh.SetVertices(positions.data(), n);
    mesh.SetNormals(normals.data(), n);
    mesh.SetTangents(tangents.data(), n);
    mesh.SetColors32(colors.data(), n);
    mesh.SetUVs(0, uvs.data(), 2, n);
    // Both sub-meshes must exist before SetIndices addresses them as 0 and 1.
    mesh.SetSubMeshCount(2, false);
    const uint16_t triangles[6] = {0, 1, 4, 1, 5, 4};
    // Two separate grid cells with their corners in ring order, passed with topology 2 where the
    // triangle list passes 0.
    const uint16_t quads[8] = {4, 5, 9, 8, 6, 7, 11, 10};
    mesh.SetIndices(triangles, 6, 0, 0, Mesh::kIndices16Bit);
    mesh.SetIndices(quads, 8, 1, 2, Mesh::kIndices16Bit);
    std::vector<BoneInfluence>& skin = mesh.GetSkinForEdit();
    // One influence per vertex; the weights sum to 1 and the fourth is unused.
    skin.assign(n, BoneInfluence{{0.5f, 0.25f, 0.25f, 0}, {0, 1, 2, 0}});
    BlendShapeData& shapes = mesh.GetBlendShapes();
    shapes.vertices = {BlendShapeVertex{{0, 0, 1}, {}, {}, 3}, BlendShapeVertex{{0, 1, 0}, {}, {}, 7}};
    shapes.shapes = {MeshBlendShape{0, 2, false, false}};
    shapes.channels = {MeshBlendShapeChannel{"bulge", 1234, 0, 1}};
    shapes.fullWeights = {100.0f};
    mesh.RecalculateBounds();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    StartFuzzCoreRuntime(true);
    const std::string folder = argv[1];
    bool written = true;
    for (int level = 0; level <= 3; ++level)
    {
        Mesh mesh;
        MakeSeedMesh(mesh);
        mesh.SetMeshCompression(uint8_t(level));
        // The write stands left of && so that a failed level does not skip the later ones; one
        // failure still makes the exit code 1.
        written = WriteTransferSeedFile(folder + "/level" + std::to_string(level), mesh) && written;
    }
    Mesh empty;
    written = WriteTransferSeedFile(folder + "/empty", empty) && written;
    return written ? 0 : 1;
}
