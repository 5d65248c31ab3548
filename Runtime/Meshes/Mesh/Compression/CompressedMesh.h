// CompressedMesh: a mesh's vertices, texture coordinates, normals, tangents, colours, skin and indices
// quantized into packed bit vectors, the encoder that fills it from a mesh at a compression level and the
// decoder that rebuilds the mesh from it after a read.
#pragma once

#include <cstdint>

#include "Runtime/Meshes/Mesh/Compression/PackedBitVector.h"

class Mesh;

/// Bit sizes of one compression level (-1: not compressed).
struct MeshCompressionBits
{
    int positions = -1;
    int normals = -1;
    int uvs = -1;
    int colors = -1;
};
/// The bit sizes of levels 0 (off) to 3 (high); other levels are off.
MeshCompressionBits GetMeshCompressionBits(int level);

struct CompressedMesh
{
    static const char* GetTypeString() { return "CompressedMesh"; }
    static constexpr const char* kCorruptError = "Corrupt compressed mesh";

    PackedFloatArray m_Vertices;
    PackedFloatArray m_UV;
    PackedFloatArray m_Normals;
    PackedIntArray m_NormalSigns;
    PackedFloatArray m_Tangents;
    PackedIntArray m_TangentSigns;
    PackedFloatArray m_FloatColors;
    PackedIntArray m_Weights;
    PackedIntArray m_BoneIndices;
    PackedIntArray m_Triangles;
    uint32_t m_UVInfo = 0;

    /// Fills every vector from the mesh's vertex data, indices and skin.
    void Compress(const Mesh& mesh, const MeshCompressionBits& bits);
    /// Rebuilds the mesh's vertices, indices and skin; false (logged with the mesh as context, the mesh left
    /// as it was) when the vectors do not describe a consistent mesh.
    bool Decompress(Mesh& mesh) const;
    /// Whether Decompress would accept the vectors (every count, byte size and index checked).
    bool IsValid() const;
    /// IsValid but for the index values, which Decompress checks as it unpacks them.
    bool FitsExceptIndexValues() const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }
};
