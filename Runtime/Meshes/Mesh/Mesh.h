// Mesh: the geometry asset. Its vertices (a VertexData), 16-bit indices, sub-meshes and skin live in a
// copy-on-write SharedMeshData; edits check their input, keep the bounds and tell the mesh's users. The device
// copy of the vertices and indices that the draw helpers and batching read is kept beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/Gfx/Core/Draw/MeshDrawServices.h"
#include "Runtime/Meshes/Mesh/MeshCollisionData.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Meshes/Mesh/SharedMeshRenderingData.h"
#include "Runtime/Objects/Registry/NamedObject.h"

class GfxDevice;
struct MessageDescriptor;

struct BlendShapeVertex
{
    Vector3f vertex{};
    Vector3f normal{};
    Vector3f tangent{};
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertex, "vertex", 0x200000);
        transfer.Transfer(normal, "normal", 0x200000);
        transfer.Transfer(tangent, "tangent", 0x200000);
        transfer.Transfer(index, "index");
    }
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(hasNormals, "hasNormals");
        transfer.Transfer(hasTangents, "hasTangents");
        transfer.Align();
    }
};

struct MeshBlendShapeChannel
{
    std::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(frameIndex, "frameIndex");
        transfer.Transfer(frameCount, "frameCount");
    }
};

struct BlendShapeData
{
    std::vector<BlendShapeVertex> vertices;
    std::vector<MeshBlendShape> shapes;
    std::vector<MeshBlendShapeChannel> channels;
    std::vector<float> fullWeights;

    /// The first channel named exactly `name`; -1 when none.
    int32_t GetChannelIndex(const char* name) const;
    void Clear();

    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(shapes, "shapes");
        transfer.Transfer(channels, "channels");
        transfer.Transfer(fullWeights, "fullWeights");
    }
};

/// A node in one of the mesh's user lists. Components link one to hear the mesh's native messages; an
/// intermediate user gives a callback instead.
struct MeshUserNode
{
    enum Event : int
    {
        kBoundsChanged = 0,
        kMeshDestroyed = 1,
    };
    MeshUserNode* prev = nullptr;
    MeshUserNode* next = nullptr;
    Object* owner = nullptr;
    void (*notify)(MeshUserNode& node, int event) = nullptr;

    bool IsLinked() const { return prev != nullptr; }
};

/// An intrusive list of user nodes with a sentinel head.
class MeshUserList
{
public:
    MeshUserList() { m_Head.prev = m_Head.next = &m_Head; }
    MeshUserList(const MeshUserList&) = delete;
    MeshUserList& operator=(const MeshUserList&) = delete;
    ~MeshUserList() { Clear(); }
    void PushBack(MeshUserNode& node);
    static void Unlink(MeshUserNode& node);
    void Clear();
    bool Empty() const { return m_Head.next == &m_Head; }
    MeshUserNode* Begin() { return m_Head.next; }
    MeshUserNode* End() { return &m_Head; }

private:
    MeshUserNode m_Head;
};

class Mesh : public NamedObject
{
    QUARN_DECLARE_CLASS(Mesh, NamedObject)

public:
    /// State bits of `m_StateFlags`.
    enum StateFlags : uint8_t
    {
        kVertexDataChanged = 1,
        kIndexDataChanged = 2,
        kDynamic = 4,
        kRebuiltOften = 8,
        kColorsInDeviceOrder = 16,
    };

    explicit Mesh(MemoryLabel label = kMemGeometry, ObjectCreationMode mode = kCreateObjectDefault);
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    static void RegisterClassCallbacks();
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS
    void ReleaseBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void AwakeOnLoadingThread() override;
    bool SkipsGarbageReferenceScan() const override { return true; }
    static const char* GetTypeString() { return kClassName; }

    // Queries.
    uint32_t GetVertexCount() const { return m_SharedData->m_VertexData.GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return m_SharedData->m_VertexData.GetChannelMask(); }
    const VertexData& GetVertexDataObject() const { return m_SharedData->m_VertexData; }
    void GetVertices(Vector3f* destination) const;
    void GetUVs(int set, float* destination, int dimension) const;
    void GetColors(ColorRGBA* destination) const;
    void GetColors32(ColorRGBA32* destination) const;
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    uint8_t GetStateFlags() const { return m_StateFlags; }
    bool IsReadable() const { return m_IsReadable; }
    uint32_t GetMeshID() const { return m_MeshID; }
    /// One more reference, given back with ThreadSharedObject::Release (kMemVertexData).
    SharedMeshData* AcquireSharedMeshData() const;
    SharedMeshRenderingData* AcquireSharedMeshRenderingData() const;
    const SharedMeshData& GetSharedMeshData() const { return *m_SharedData; }
    /// The skin in the 4-, 2- or 1-bone form (as bytes of its records), or null.
    const void* GetSkinInfluences(int bonesPerVertex);
    bool HasValidBoneIndices(int boneCount);
    /// {null, 0} when the channel's format differs or its dimension is below `minimumDimension`.
    template <class T>
    StrideIterator<T> GetChannelIterator(int channel, uint8_t format, int minimumDimension, bool end = false) const
    {
        const VertexData& data = m_SharedData->m_VertexData;
        if (channel < 0 || channel >= kShaderChannelCount || !data.HasChannel(channel) ||
            data.GetChannel(channel).format != format || data.GetChannel(channel).dimension < minimumDimension)
            return {nullptr, 0};
        return data.GetChannelIterator<T>(channel, end ? data.GetVertexCount() : 0);
    }
    BlendShapeData& GetBlendShapes() { return m_Shapes; }
    /// The skin to change (made private first); drops the skin caches.
    std::vector<BoneInfluence>& GetSkinForEdit();
    std::vector<uint16_t>& GetIndexBufferForEdit();
    MeshCollisionData& GetCollisionData() { return m_CollisionData; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }

    // Edits.
    /// Makes the shared data this mesh's own before a change.
    void UnshareMeshData();
    /// The split layout for skinned or blend-shaped meshes, else the current one with stream 0 taking every
    /// channel the other streams do not hold.
    void GetStreamsLayout(VertexStreamMasks& streams) const;
    void ResizeVertices(uint32_t count, uint32_t channels);
    void ResizeVertices(uint32_t count, uint32_t channels, uint32_t recreate, const VertexChannelFormats& formats);
    void ResizeVertices(uint32_t count, uint32_t channels, uint32_t recreate, const VertexChannelFormats& formats,
                        const VertexStreamMasks& streams);
    void RemoveChannel(int channel);
    /// False (logged) for 65536 or more positions, or fewer than an index in use; the mesh then keeps its
    /// positions.
    bool SetVertices(const Vector3f* positions, uint32_t count);
    bool SetNormals(const Vector3f* normals, uint32_t count);
    bool SetTangents(const Vector4f* tangents, uint32_t count);
    bool SetColors32(const ColorRGBA32* colors, uint32_t count);
    /// Set above 3 or a dimension outside 1..4 is ignored silently.
    bool SetUVs(int set, const float* values, int dimension, uint32_t count);
    void Clear(bool keepVertexLayout);
    void RecalculateBounds();
    void RecalculateNormals();
    void MarkDynamic() { m_StateFlags |= kDynamic; }
    /// Marks a mesh whose geometry is replaced often (its upload keeps the buffers dynamic).
    void MarkRebuiltOften() { m_StateFlags |= kRebuiltOften; }
    /// Replaces the bounds without looking at the vertices; the users hear of the new bounds.
    void SetLocalAABB(const AABB& bounds);
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);

    // Sub-meshes and indices.
    /// Option bits of SetIndices.
    enum IndexOptions : uint32_t
    {
        kIndices16Bit = 1,
        kIndicesMarkCollisionDirty = 4,
    };
    uint32_t GetSubMeshCount() const { return uint32_t(m_SharedData->m_SubMeshes.size()); }
    /// The first index of an existing sub-mesh; null when the buffer is empty or the sub-mesh starts past it.
    const uint16_t* GetSubMeshIndices(uint32_t subMesh) const;
    /// Replaces a sub-mesh's indices (16- or 32-bit as `options` says); false (logged, the mesh unchanged) for
    /// null indices, a missing sub-mesh, a triangle count not divisible by 3 or an index past the vertices.
    bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, uint32_t topology, uint32_t options);
    bool SetTriangles(const void* indices, uint32_t count, uint32_t subMesh, uint32_t topology, uint32_t options)
    {
        return SetIndices(indices, count, subMesh, topology, options | kIndicesMarkCollisionDirty);
    }
    /// Appends the triangle list of one sub-mesh (strips and quads converted); lines and points append nothing.
    void GetTriangles(std::vector<uint32_t>& out, uint32_t subMesh) const;
    /// The triangle list of every sub-mesh in order.
    void GetTriangles(std::vector<uint32_t>& out) const;
    /// The sub-mesh's indices as they are stored, whatever the topology.
    void GetIndices(std::vector<uint32_t>& out, uint32_t subMesh) const;
    /// Cuts or extends the sub-mesh list (0 leaves none); extending can recompute the bounds.
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    void UpdateSubMeshVertexRange(uint32_t subMesh);
    void RecalculateSubMeshBounds(uint32_t subMesh);
    void SetChannelsDirty(uint32_t channels, bool indicesChanged);
    void ClearSkinCaches();

    // Device upload and draw data.
    /// After load: clears the skin caches, converts formats, uploads, and frees the CPU copy of a mesh that
    /// is not readable (and has no skin) unless it keeps its vertices or indices.
    void UploadMeshData(bool markNoLongerReadable);
    /// Sends the changed vertex streams and indices to the device; strips and quads get their triangle lists
    /// after the stored indices in the device copy only.
    void UploadToDevice();
    /// The index buffer, streams and declaration for drawing `channels` (with an additional mesh's streams
    /// appended); false without geometry on the device.
    bool GetMeshBuffers(MeshBuffers& out, uint32_t channels, Mesh* additionalMesh, bool appendStreamsOnly);
    /// The draw range of an existing sub-mesh; strips (with `stripsAsTriangleLists`) and quads (without) are
    /// drawn from their triangle lists.
    DrawBuffersRange GetSubMeshDrawRange(uint32_t subMesh, bool stripsAsTriangleLists) const;
    /// The skin form of 4, 2 or 1 bones per vertex on the device; null without a skin or indices.
    GfxBuffer* GetSkinBuffer(int bonesPerVertex);
    void ReleaseSkinBuffers();
    /// Float16 channels become Float32 (normals with three components) when the device cannot read them.
    void ConvertFormatsForDevice();
    /// Colours are in the same byte order on the device: only the state bit follows.
    void SetColorsToDeviceOrder(bool toDeviceOrder);
    /// Replaces rendering data that others hold by a fresh one of this mesh alone (re-uploaded in full).
    void UnshareRenderingData();
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    /// 0 (off) to 3: how the geometry is stored when the mesh is written.
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    /// After a read: indices that are odd in bytes, outside the buffer or past the vertices drop the geometry;
    /// a skin of another length than the vertices and blend-shape vertices past them are dropped (logged).
    void RepairAfterRead();

    // Users.
    void AddObjectUser(MeshUserNode& node) { m_Users.PushBack(node); }
    void AddIntermediateUser(MeshUserNode& node) { m_IntermediateUsers.PushBack(node); }
    /// Sends `message` to every user's owner, the next node taken first so an owner may unlink itself.
    void NotifyObjectUsers(const MessageDescriptor& message);

    // The device copy the draw helpers read.
    /// Keeps a copy of `count` vertices of `stride` bytes laid out as `layout` and uploads them.
    void SetVertices(GfxDevice& device, const void* data, uint32_t stride, uint32_t count,
                     const VertexChannelsInfo& layout);
    /// Keeps the indices (also as the mesh's index buffer) and uploads them.
    void SetIndices(GfxDevice& device, const uint16_t* indices, uint32_t count);
    /// Appends a sub-mesh; the first replaces the empty sub-mesh a new mesh starts with.
    void AddSubMesh(const SubMesh& subMesh);

    GfxBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    GfxBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    /// The index buffer of the mesh's own upload.
    GfxBuffer* GetRenderingIndexBuffer() const { return m_RenderingData->indexBuffer; }
    const VertexChannelsInfo& GetLayout() const { return m_Layout; }
    uint32_t GetStride() const { return m_Stride; }
    uint32_t GetDeviceVertexCount() const { return m_DeviceVertexCount; }
    const std::vector<uint8_t>& GetVertexData() const { return m_DeviceVertices; }
    const std::vector<uint16_t>& GetIndices() const { return m_SharedData->m_IndexBuffer; }
    const std::vector<SubMesh>& GetSubMeshes() const { return m_SharedData->m_SubMeshes; }

private:
    template <class TransferFunction> void TransferGeometry(TransferFunction& transfer);
    template <class TransferFunction> void TransferOlderVertexArrays(TransferFunction& transfer);
    void TakeBakedCollisionMeshes(const std::vector<uint8_t>& convex, const std::vector<uint8_t>& triangles);
    /// Computes the bounds; `notify` sends the bounds message afterwards.
    void RecalculateBoundsInternal(bool notify);
    void NotifyBoundsChanged();
    /// Logs the wrong-count error for `name`; true when `count` matches the vertex count.
    bool CheckChannelCount(uint32_t count, const char* name) const;
    void ReplaceChannel(int channel, uint8_t format, uint8_t dimension, const void* values);

    SharedMeshData* m_SharedData = nullptr;
    SharedMeshRenderingData* m_RenderingData = nullptr;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    /// The last read found an odd number of index bytes.
    bool m_IndexBytesOdd = false;
    uint8_t m_StateFlags = kVertexDataChanged | kIndexDataChanged;
    AABB m_LocalAABB{};
    BlendShapeData m_Shapes;
    std::vector<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    int32_t m_MaxBoneIndex = -1;
    MeshCollisionData m_CollisionData;
    int32_t m_MeshUsageFlags = 0;
    uint32_t m_MeshID = 0;
    MeshUserList m_Users;
    MeshUserList m_IntermediateUsers;
    // The device copy.
    GfxDevice* m_Device = nullptr;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    VertexChannelsInfo m_Layout{};
    uint32_t m_Stride = 0;
    uint32_t m_DeviceVertexCount = 0;
    std::vector<uint8_t> m_DeviceVertices;
    bool m_HasDeviceSubMeshes = false;
    /// The skin forms on the device: 4, 2 and 1 bones per vertex.
    GfxBuffer* m_SkinBuffers[3] = {nullptr, nullptr, nullptr};
};

/// Appends the triangle lists of the strip and quad sub-meshes to `indexCopy` and records where they lie.
void BuildTriangleListRanges(std::vector<SubMesh>& subMeshes, std::vector<uint16_t>& indexCopy);

/// The mesh's one vertex stream (the second mesh's as a second stream) and the device declaration of the
/// layout's channels in `channelMask`; false without vertices.
bool CollectMeshVertexStreams(Mesh& mesh, MeshVertexStreams& streams, uint32_t channelMask, Mesh* secondMesh,
                              int flags);
/// The 28-byte draw range of sub-mesh `subMesh` (which must exist); index offsets in bytes. A strip drawn as
/// patches (`usePatches`), or quads drawn without, is the sub-mesh's triangle list instead.
DrawBuffersRange GetSubMeshDrawRange(Mesh& mesh, int subMesh, bool usePatches);
int GetSubMeshCount(Mesh& mesh);

/// Installs these as the draw helpers' mesh services.
void InstallMeshDrawServices();
