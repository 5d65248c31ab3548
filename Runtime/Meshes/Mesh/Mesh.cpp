/*
 * Holds a mesh's vertices, indices, skin and bounds, and supplies its buffers to the draw helpers.
 * The data may be shared with other holders, so edits first call UnshareMeshData, then change the
 * private copy, set the changed flags and notify the mesh's users. Channel edits pass through
 * ResizeVertices, which fixes the layout, and ReplaceChannel, which fills in the values.
 * Separately, vertices and indices given along with a device go straight into buffers the mesh
 * owns, and drawing prefers those. After ReleaseBeforeDestroy the shared data is null, so the
 * editing methods may no longer be called.
 */
#include "Runtime/Meshes/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Utilities/VersionedHandleList.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/Mesh/Kernels/MeshKernels.h"
#include "Runtime/Meshes/Mesh/MeshDynamicDraw.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"

namespace
{
/// 16-bit indices reach this many vertices.
constexpr uint32_t kMaxMeshVertices = 65535;

// A function-local static, built on first use. In m_MeshID, 0 stands for having no ID.
VersionedHandleList& MeshIDList()
{
    static VersionedHandleList list(kMemResource);
    return list;
}

// The set must be 0 to 3; SetUVs checks that before it asks for a name.
const char* UVChannelName(int set)
{
    static const char* const kNames[4] = {"uv", "uv2", "uv3", "uv4"};
    return kNames[set];
}

// An empty list gives 0, just as a list of zeros does, so SetVertices tests for emptiness
// separately.
uint32_t MaxIndex(const std::vector<uint16_t>& indices)
{
    uint32_t largest = 0;
    for (uint16_t index : indices)
        largest = std::max<uint32_t>(largest, index);
    return largest;
}
} // namespace

// A linear search in which the first of several channels with the same name wins; -1 means there
// is none.
int32_t BlendShapeData::GetChannelIndex(const char* name) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].name == name)
            return int32_t(i);
    return -1;
}

// The four arrays are emptied together because they refer to each other by position: channels
// point at frames in shapes and fullWeights, and shapes at runs of vertices.
void BlendShapeData::Clear()
{
    vertices.clear();
    shapes.clear();
    channels.clear();
    fullWeights.clear();
}

// The list is a ring closed by m_Head, so inserting before the head appends. The node is unlinked
// first, which lets a node that already sits in a list be added again without leaving its old
// neighbours pointing at it.
void MeshUserList::PushBack(MeshUserNode& node)
{
    Unlink(node);
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
}

// Works through the neighbours alone, so it needs no search, and a node that is not linked is
// ignored. Nulling both pointers leaves the node no way back into the list.
void MeshUserList::Unlink(MeshUserNode& node)
{
    if (!node.IsLinked())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = node.next = nullptr;
}

// Nodes are detached one at a time and not deleted: they belong to the users, which must not be
// left with pointers into this list.
void MeshUserList::Clear()
{
    while (!Empty())
        Unlink(*m_Head.next);
}

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_SharedData = QUARN_NEW(SharedMeshData, kMemVertexData)();
    m_RenderingData = QUARN_NEW(SharedMeshRenderingData, kMemVertexData)();
}

// ReleaseBeforeDestroy leaves both pointers null, so the release does not run a second time here.
Mesh::~Mesh()
{
    m_CollisionData.Release();
    if (m_SharedData != nullptr || m_RenderingData != nullptr)
        ReleaseBeforeDestroy();
}

void Mesh::RegisterClassCallbacks()
{
    // The draw helpers below this module reach meshes through the table it installs with the class.
    AddClassRegistrationCallback(kClassID, &RegisterClassInfo<Mesh>, &InstallMeshDrawServices, nullptr,
                                 [] { SetMeshDrawServices(nullptr); });
}

// The order matters: users are told while the mesh data still exists, then the buffers go, and the
// shared references are dropped last. On a second call the null pointers and the zero ID skip what
// has already been released.
void Mesh::ReleaseBeforeDestroy()
{
    if (m_SharedData != nullptr)
        NotifyObjectUsers(kOnDidModifyMeshDelete);
    m_Users.Clear();
    for (MeshUserNode* node = m_IntermediateUsers.Begin(); node != m_IntermediateUsers.End();)
    {
        // The next node is read before the callback, which may unlink its own node.
        MeshUserNode* next = node->next;
        if (node->notify != nullptr)
            node->notify(*node, MeshUserNode::kMeshDestroyed);
        node = next;
    }
    m_IntermediateUsers.Clear();
    m_CollisionData.Release();
    ReleaseSkinBuffers();
    // Other holders of the rendering data may still draw from its buffers, so they are released
    // here just when this mesh has the last reference.
    if (m_RenderingData != nullptr && m_RenderingData->GetRefCount() == 1)
        m_RenderingData->ReleaseBuffers();
    if (m_Device != nullptr)
    {
        m_Device->DeleteBuffer(m_VertexBuffer);
        m_Device->DeleteBuffer(m_IndexBuffer);
        m_VertexBuffer = m_IndexBuffer = nullptr;
        m_Device = nullptr;
    }
    m_StateFlags |= kVertexDataChanged | kIndexDataChanged;
    if (m_SharedData != nullptr)
        m_SharedData->Release(kMemVertexData);
    if (m_RenderingData != nullptr)
        m_RenderingData->Release(kMemVertexData);
    m_SharedData = nullptr;
    m_RenderingData = nullptr;
    // Resetting the ID to 0 keeps it from being returned twice and lets a later awake allocate a
    // new one.
    if (m_MeshID != 0)
    {
        MeshIDList().FreeIndex(m_MeshID);
        m_MeshID = 0;
    }
}

void Mesh::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    UploadMeshData(!m_IsReadable);
    // An ID survives repeated awakes; a new one is taken when there is none.
    if (m_MeshID == 0)
        m_MeshID = MeshIDList().AllocateIndex();
}

// Just the collision data is prepared here. The upload and the mesh ID wait for AwakeAfterLoad.
void Mesh::AwakeOnLoadingThread()
{
    m_CollisionData.CreateMissing(*this, m_MeshUsageFlags);
}

// The caller receives its own reference and must release it. While it is held, UnshareMeshData
// makes this mesh copy before editing, so the holder keeps seeing the data as it was.
SharedMeshData* Mesh::AcquireSharedMeshData() const
{
    m_SharedData->AddRef();
    return m_SharedData;
}

SharedMeshRenderingData* Mesh::AcquireSharedMeshRenderingData() const
{
    m_RenderingData->AddRef();
    return m_RenderingData;
}

// Copy on write: a sole owner edits in place, otherwise the mesh moves to its own copy and drops
// its reference to the old one. References and pointers into m_SharedData taken before the call
// may then refer to the old object, so they have to be fetched again.
void Mesh::UnshareMeshData()
{
    if (m_SharedData->GetRefCount() == 1)
        return;
    SharedMeshData* copy = QUARN_NEW(SharedMeshData, kMemVertexData)(*m_SharedData);
    m_SharedData->Release(kMemVertexData);
    m_SharedData = copy;
}

// The returned reference points into the private copy. It should not be kept across calls that may
// replace the shared data.
std::vector<BoneInfluence>& Mesh::GetSkinForEdit()
{
    UnshareMeshData();
    // The caller changes the skin: its cached forms and largest bone index no longer hold.
    ClearSkinCaches();
    return m_SharedData->m_Skin;
}

// Nothing here marks the indices as changed or tells the users. After editing, SetChannelsDirty
// with indicesChanged set does both.
std::vector<uint16_t>& Mesh::GetIndexBufferForEdit()
{
    UnshareMeshData();
    return m_SharedData->m_IndexBuffer;
}

void Mesh::GetStreamsLayout(VertexStreamMasks& streams) const
{
    // A mesh with a skin or blend shapes gets the fixed split layout, whatever streams its
    // vertices have now.
    if (!m_SharedData->m_Skin.empty() || !m_Shapes.channels.empty())
    {
        std::copy(kSplitVertexStreamMasks, kSplitVertexStreamMasks + kMaxVertexStreams, streams);
        return;
    }
    GetStreamChannelMasks(m_SharedData->m_VertexData.GetStreams(), streams);
    // Stream 0 takes each of the eight channels that streams 1 to 3 do not claim, so a newly added
    // channel has a place. If the others hold just 0x08, stream 0 becomes 0xF7.
    streams[0] = 0xFF & ~(streams[1] | streams[2] | streams[3]);
}

void Mesh::ResizeVertices(uint32_t count, uint32_t channels)
{
    VertexStreamMasks streams;
    GetStreamsLayout(streams);
    ResizeVertices(count, channels, 0, kDefaultVertexChannelFormats, streams);
}

void Mesh::ResizeVertices(uint32_t count, uint32_t channels, uint32_t recreate, const VertexChannelFormats& formats)
{
    VertexStreamMasks streams;
    GetStreamsLayout(streams);
    ResizeVertices(count, channels, recreate, formats, streams);
}

// `channels` is the complete set wanted afterwards, and `recreate` names channels to be rebuilt
// even if present, for instance in another format. The vertices are flagged as changed, but no
// user is notified; that is left to the caller.
void Mesh::ResizeVertices(uint32_t count, uint32_t channels, uint32_t recreate, const VertexChannelFormats& formats,
                          const VertexStreamMasks& streams)
{
    VertexData& data = m_SharedData->m_VertexData;
    const uint32_t current = data.GetChannelMask();
    // Leaves before unsharing, so a call that changes nothing makes no copy.
    if (count == data.GetVertexCount() && recreate == 0 && channels == current)
        return;
    UnshareMeshData();
    // Fetched again because unsharing may have replaced the object that `data` refers to.
    VertexData& own = m_SharedData->m_VertexData;
    // Both colour orders are RGBA bytes here, so taking colours out of device order only clears the bit.
    if ((recreate & (1u << kShaderChannelColor)) != 0 && formats[kShaderChannelColor].format != kVertexFormatUNorm8)
        m_StateFlags &= uint8_t(~kColorsInDeviceOrder);
    // The first mask holds the channels to add, the second those to drop: going from 0x03 to 0x09
    // adds 0x08 and drops 0x02.
    own.Resize(count, recreate | (channels & ~current), current & ~channels, streams, formats);
    // A skin has one entry per vertex, so it follows the vertex count. An unskinned mesh stays
    // unskinned.
    if (!m_SharedData->m_Skin.empty())
        m_SharedData->m_Skin.resize(count);
    m_StateFlags |= kVertexDataChanged;
}

// Removing a channel the mesh does not have ends in the early return of ResizeVertices and changes
// nothing.
void Mesh::RemoveChannel(int channel)
{
    ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~(1u << channel));
}

// Gives the channel a new format and fills it from a tightly packed array, which must hold one
// element per vertex. The resize comes first and may move the vertex storage, so `values` must not
// point into this mesh's own vertices.
void Mesh::ReplaceChannel(int channel, uint8_t format, uint8_t dimension, const void* values)
{
    VertexChannelFormats formats;
    std::copy(kDefaultVertexChannelFormats, kDefaultVertexChannelFormats + kShaderChannelCount, formats);
    formats[channel] = VertexChannelFormat{format, dimension};
    // The channel's bit in `recreate` forces the new format even when the channel already exists
    // in another one.
    ResizeVertices(GetVertexCount(), GetAvailableChannels() | (1u << channel), 1u << channel, formats);
    VertexData wrapped;
    // The array is described as a one-channel vertex set: format in the low byte, dimension in the
    // next. The const_cast is needed for the wrapping alone, as the array is just the source of
    // the copy.
    wrapped.WrapArray(const_cast<void*>(values), GetVertexCount(), channel, uint32_t(format) | uint32_t(dimension) << 8);
    CopyVertexDataChannels(GetVertexCount(), 1u << channel, wrapped, m_SharedData->m_VertexData);
}

// Both size checks come before any change, so a refused call leaves the mesh as it was.
bool Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (count > kMaxMeshVertices)
    {
        ErrorStringObject("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", GetInstanceID());
        return false;
    }
    const uint32_t oldCount = GetVertexCount();
    const std::vector<uint16_t>& indices = m_SharedData->m_IndexBuffer;
    // Shrinking is refused when an index would be left without its vertex: with a largest index of
    // 8, 9 vertices are accepted and 8 are not.
    if (count < oldCount && !indices.empty() && MaxIndex(indices) >= count)
    {
        ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                          "referenced by the triangles array.",
                          GetInstanceID());
        return false;
    }
    UnshareMeshData();
    // Kept for the end of the method, where GetVertexCount already returns the new count.
    const bool countChanged = count != oldCount;
    if (countChanged)
    {
        ResizeVertices(count, GetAvailableChannels() | (1u << kShaderChannelVertex));
        const uint32_t others = GetAvailableChannels() & ~(1u << kShaderChannelVertex);
        // Vertices added behind the old ones get default values in the other channels: growing
        // from 4 to 6 fills 2 vertices from index 4 on. Positions are left out because they are
        // overwritten next.
        if (oldCount > 0 && count > oldCount && others != 0)
            m_SharedData->m_VertexData.FillDefaultChannelValues(oldCount, count - oldCount, others);
    }
    ReplaceChannel(kShaderChannelVertex, kVertexFormatFloat32, 3, positions);
    // The position bit also marks the collision data as outdated.
    SetChannelsDirty(1u << kShaderChannelVertex, false);
    // Moving the same number of vertices keeps the old bounds; the caller then has to call
    // RecalculateBounds if they no longer fit.
    if (countChanged)
        RecalculateBounds();
    return true;
}

// Channel arrays must match the vertex count exactly, so positions have to be set before the other
// channels.
bool Mesh::CheckChannelCount(uint32_t count, const char* name) const
{
    if (count == GetVertexCount())
        return true;
    ErrorString(FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the "
                             "Mesh.vertices array.",
                             name));
    return false;
}

// Null or an empty array removes the channel. A wrong count changes no values and notifies no one.
bool Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    UnshareMeshData();
    if (normals == nullptr || count == 0)
        RemoveChannel(kShaderChannelNormal);
    else if (!CheckChannelCount(count, "normals"))
        return false;
    else
        ReplaceChannel(kShaderChannelNormal, kVertexFormatFloat32, 3, normals);
    m_StateFlags |= kVertexDataChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

// Follows SetNormals, but with four components, since the tangent carries its handedness in w.
bool Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    UnshareMeshData();
    if (tangents == nullptr || count == 0)
        RemoveChannel(kShaderChannelTangent);
    else if (!CheckChannelCount(count, "tangents"))
        return false;
    else
        ReplaceChannel(kShaderChannelTangent, kVertexFormatFloat32, 4, tangents);
    m_StateFlags |= kVertexDataChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

bool Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    UnshareMeshData();
    if (colors == nullptr || count == 0)
    {
        RemoveChannel(kShaderChannelColor);
        m_StateFlags |= kVertexDataChanged;
        NotifyObjectUsers(kOnDidModifyMesh);
        // Without colours there is no byte order to record.
        m_StateFlags &= uint8_t(~kColorsInDeviceOrder);
        return true;
    }
    if (!CheckChannelCount(count, "colors"))
        return false;
    ReplaceChannel(kShaderChannelColor, kVertexFormatUNorm8, 4, colors);
    // The flag records how the stored bytes are to be understood; the bytes themselves are copied
    // in the same way in both cases. It is set after ReplaceChannel, so it describes the new
    // colours.
    if (GetGraphicsCaps().needsDeviceOrderColors)
        m_StateFlags |= kColorsInDeviceOrder;
    else
        m_StateFlags &= uint8_t(~kColorsInDeviceOrder);
    m_StateFlags |= kVertexDataChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

// Each set is a channel of its own, counted from the first texture coordinate, with 1 to 4 floats
// per vertex. Null or an empty array removes the set, and a bad set or dimension is refused before
// anything is touched.
bool Mesh::SetUVs(int set, const float* values, int dimension, uint32_t count)
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return false;
    const int channel = kShaderChannelTexCoord0 + set;
    UnshareMeshData();
    if (values == nullptr || count == 0)
    {
        RemoveChannel(channel);
        SetChannelsDirty(1u << channel, false);
        return true;
    }
    if (!CheckChannelCount(count, UVChannelName(set)))
        return false;
    ReplaceChannel(channel, kVertexFormatFloat32, uint8_t(dimension), values);
    // Texture coordinates do not affect collision, so this flags the vertices and notifies the
    // users but leaves the collision data valid.
    SetChannelsDirty(1u << channel, false);
    return true;
}

// The destination is wrapped as a one-channel vertex set and becomes the target of the same copy
// that ReplaceChannel uses the other way round. It must have room for GetVertexCount() elements.
void Mesh::GetVertices(Vector3f* destination) const
{
    VertexData wrapped;
    wrapped.WrapArray(destination, GetVertexCount(), kShaderChannelVertex, kVertexFormatFloat32 | 3u << 8);
    CopyVertexDataChannels(GetVertexCount(), 1u << kShaderChannelVertex, m_SharedData->m_VertexData, wrapped);
}

void Mesh::GetUVs(int set, float* destination, int dimension) const
{
    // An invalid request returns without writing to the destination.
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    const int channel = kShaderChannelTexCoord0 + set;
    VertexData wrapped;
    wrapped.WrapArray(destination, GetVertexCount(), channel, kVertexFormatFloat32 | uint32_t(dimension) << 8);
    CopyVertexDataChannels(GetVertexCount(), 1u << channel, m_SharedData->m_VertexData, wrapped);
}

// Asks for four floats, 16 bytes per vertex, whereas GetColors32 reads the same channel as four
// bytes.
void Mesh::GetColors(ColorRGBA* destination) const
{
    VertexData wrapped;
    wrapped.WrapArray(destination, GetVertexCount(), kShaderChannelColor, kVertexFormatFloat32 | 4u << 8);
    CopyVertexDataChannels(GetVertexCount(), 1u << kShaderChannelColor, m_SharedData->m_VertexData, wrapped);
}

void Mesh::GetColors32(ColorRGBA32* destination) const
{
    VertexData wrapped;
    wrapped.WrapArray(destination, GetVertexCount(), kShaderChannelColor, kVertexFormatUNorm8 | 4u << 8);
    CopyVertexDataChannels(GetVertexCount(), 1u << kShaderChannelColor, m_SharedData->m_VertexData, wrapped);
}

void Mesh::SetChannelsDirty(uint32_t channels, bool indicesChanged)
{
    if (channels != 0)
        m_StateFlags |= kVertexDataChanged;
    if (indicesChanged)
        m_StateFlags |= kIndexDataChanged;
    // Collision shapes depend on positions and triangles, so changes to other channels do not
    // outdate them.
    if ((channels & (1u << kShaderChannelVertex)) != 0 || indicesChanged)
        m_CollisionData.SetDirty();
    // Users are notified even when no channel is named and the indices are unchanged.
    NotifyObjectUsers(kOnDidModifyMesh);
}

// Sends the message to the owners in the user list; for a bounds change it calls the intermediate
// users as well. A receiver may unlink its own node during the call, but not the one after it,
// which has already been read.
void Mesh::NotifyObjectUsers(const MessageDescriptor& message)
{
    for (MeshUserNode* node = m_Users.Begin(); node != m_Users.End();)
    {
        MeshUserNode* next = node->next;
        if (node->owner != nullptr)
        {
            MessageArgument argument;
            argument.kind = kClassID;
            argument.value.pointerValue = this;
            SendNativeMessageToObject(node->owner, message, &argument);
        }
        node = next;
    }
    // The message is recognised by its address, so callers must pass the global descriptor itself
    // and not a copy of it.
    if (&message == &kOnDidModifyMeshBounds)
        for (MeshUserNode* node = m_IntermediateUsers.Begin(); node != m_IntermediateUsers.End();)
        {
            MeshUserNode* next = node->next;
            if (node->notify != nullptr)
                node->notify(*node, MeshUserNode::kBoundsChanged);
            node = next;
        }
}

void Mesh::RecalculateBounds()
{
    RecalculateBoundsInternal(true);
}

// With `notify` false the boxes are updated silently, and the caller can use NotifyBoundsChanged
// when it is ready.
void Mesh::RecalculateBoundsInternal(bool notify)
{
    UnshareMeshData();
    const uint32_t count = GetVertexCount();
    if (count == 0)
        m_LocalAABB = AABB{};
    else
    {
        constexpr float kInf = std::numeric_limits<float>::infinity();
        // The box starts inside out, so the first point sets both corners.
        Vector3f lo{kInf, kInf, kInf}, hi{-kInf, -kInf, -kInf};
        auto include = [&](const Vector3f& p) {
            lo = Vector3f{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = Vector3f{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        };
        // The pointer is null when positions are not stored as three floats; the mesh then gets an
        // empty box.
        const StrideIterator<Vector3f> positions =
            GetChannelIterator<Vector3f>(kShaderChannelVertex, kVertexFormatFloat32, 3);
        if (positions.pointer != nullptr)
        {
            for (uint32_t v = 0; v < count; ++v)
                include(positions[v]);
            // Each delta is applied alone and at full strength: a vertex at x = 1 with a delta of
            // 2 extends the box to 3. The sum of several shapes may still reach beyond it.
            for (const BlendShapeVertex& shape : m_Shapes.vertices)
                if (shape.index < count)
                    include(positions[shape.index] + shape.vertex);
        }
        if (positions.pointer == nullptr)
            m_LocalAABB = AABB{};
        else
            m_LocalAABB = AABB{(hi + lo) * 0.5f, (hi - lo) * 0.5f};
    }
    // The sub-meshes have boxes of their own, which are refreshed after the mesh's box even when
    // there are no vertices.
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubMeshBounds(s);
    if (notify)
        NotifyBoundsChanged();
}

void Mesh::NotifyBoundsChanged()
{
    NotifyObjectUsers(kOnDidModifyMeshBounds);
}

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    // Saved first, because the final SetChannelsDirty has to name channels that may be gone by
    // then.
    const uint32_t channels = GetAvailableChannels();
    // One empty sub-mesh remains. With the flag cleared, the next AddSubMesh drops it and starts a
    // new list.
    m_SharedData->m_SubMeshes.assign(1, SubMesh{});
    m_HasDeviceSubMeshes = false;
    m_Shapes.Clear();
    m_SharedData->m_IndexBuffer.clear();
    if (GetVertexCount() != 0)
    {
        // Keeping the layout leaves the same channels with zero vertices. Otherwise the vertex
        // data is swapped with an empty one, which takes the old storage with it at the end of the
        // block.
        if (keepVertexLayout)
            ResizeVertices(0, channels);
        else
        {
            VertexData empty;
            m_SharedData->m_VertexData.Swap(empty);
            m_StateFlags |= kVertexDataChanged;
        }
    }
    // Swapping with a temporary gives the memory back, which clear() would not be sure to do.
    std::vector<BoneInfluence>().swap(m_SharedData->m_Skin);
    m_StateFlags &= uint8_t(~kColorsInDeviceOrder);
    ClearSkinCaches();
    SetChannelsDirty(channels, true);
}

// Emptied forms no longer match the skin's size, so GetSkinInfluences rebuilds them on demand, and
// -1 makes HasValidBoneIndices scan again. The forms live in the shared data, so callers unshare
// first.
void Mesh::ClearSkinCaches()
{
    m_SharedData->m_CachedSkin2.clear();
    m_SharedData->m_CachedSkin1.clear();
    m_MaxBoneIndex = -1;
}

// Returns the skin as it is for four bones and a cached reduction for two or one. Null means no
// skin or another bone count. The pointer stays usable until the skin is edited or resized.
const void* Mesh::GetSkinInfluences(int bonesPerVertex)
{
    std::vector<BoneInfluence>& skin = m_SharedData->m_Skin;
    if (skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return skin.data();
    if (bonesPerVertex == 2)
    {
        std::vector<BoneInfluence2>& two = m_SharedData->m_CachedSkin2;
        // Rebuilt when the skin has been resized since, so the form never describes fewer vertices.
        if (two.size() != skin.size())
        {
            two.resize(skin.size());
            for (size_t v = 0; v < skin.size(); ++v)
            {
                const BoneInfluence& four = skin[v];
                // The first two weights are rescaled to sum to 1: 0.5 and 0.25 become about 0.667
                // and 0.333.
                const float sum = four.weight[0] + four.weight[1];
                // A vertex weighted only on its last two bones has no share in the first two.
                two[v].weight[0] = sum > 0.0f ? four.weight[0] / sum : 1.0f;
                two[v].weight[1] = sum > 0.0f ? four.weight[1] / sum : 0.0f;
                two[v].boneIndex[0] = four.boneIndex[0];
                two[v].boneIndex[1] = four.boneIndex[1];
            }
        }
        return two.data();
    }
    if (bonesPerVertex == 1)
    {
        // The first bone is taken as it stands, and its weight is not looked at.
        std::vector<int32_t>& one = m_SharedData->m_CachedSkin1;
        if (one.size() != skin.size())
        {
            one.resize(skin.size());
            for (size_t v = 0; v < skin.size(); ++v)
                one[v] = skin[v].boneIndex[0];
        }
        return one.data();
    }
    return nullptr;
}

// The skin is scanned once and the result kept in m_MaxBoneIndex: -1 means not scanned yet, -2
// that a negative index was found, which no bone count can satisfy. A largest index of 5 needs at
// least 6 bones. Indices count even where their weight is zero.
bool Mesh::HasValidBoneIndices(int boneCount)
{
    if (m_MaxBoneIndex == -2)
        return false;
    if (m_MaxBoneIndex == -1)
    {
        int32_t largest = 0;
        for (const BoneInfluence& influence : m_SharedData->m_Skin)
            for (int32_t index : influence.boneIndex)
            {
                if (index < 0)
                {
                    m_MaxBoneIndex = -2;
                    return false;
                }
                largest = std::max(largest, index);
            }
        m_MaxBoneIndex = largest;
    }
    return m_MaxBoneIndex < boneCount;
}

void Mesh::RecalculateNormals()
{
    UnshareMeshData();
    const uint32_t count = GetVertexCount();
    if (count != 0)
    {
        VertexChannelFormats formats;
        std::copy(kDefaultVertexChannelFormats, kDefaultVertexChannelFormats + kShaderChannelCount, formats);
        // The kernel below reads positions as three consecutive floats. If they are stored
        // otherwise, the position channel is recreated along with the normals.
        const bool floatPositions =
            GetChannelIterator<Vector3f>(kShaderChannelVertex, kVertexFormatFloat32, 3).pointer != nullptr &&
            GetVertexDataObject().GetChannel(kShaderChannelVertex).dimension == 3;
        ResizeVertices(count, GetAvailableChannels() | 0x03, floatPositions ? 0x02u : 0x03u, formats);
        VertexData& data = m_SharedData->m_VertexData;
        // Taken after the resize, since that may move the vertex storage.
        StrideIterator<Vector3f> positions = data.GetChannelIterator<Vector3f>(kShaderChannelVertex);
        StrideIterator<Vector3f> normals = data.GetChannelIterator<Vector3f>(kShaderChannelNormal);
        // The triangles of the triangle sub-meshes, indices past the vertices left out.
        std::vector<uint32_t> triangles;
        const std::vector<uint16_t>& indices = m_SharedData->m_IndexBuffer;
        for (const SubMesh& sub : m_SharedData->m_SubMeshes)
        {
            if (sub.topology != 0)
                continue;
            // The sums are 64-bit, so a large first index and count cannot wrap. Testing i + 2
            // drops an incomplete last triangle: 7 indices give two.
            for (uint64_t i = sub.firstIndex; i + 2 < uint64_t(sub.firstIndex) + sub.indexCount && i + 2 < indices.size();
                 i += 3)
            {
                // Indices are relative to the sub-mesh's base vertex: index 5 with base 100 is
                // vertex 105.
                const uint32_t a = indices[i] + sub.baseVertex, b = indices[i + 1] + sub.baseVertex,
                               c = indices[i + 2] + sub.baseVertex;
                if (a < count && b < count && c < count)
                    triangles.insert(triangles.end(), {a, b, c});
            }
        }
        // The triangles are gathered before a single call, so a vertex used by several sub-meshes
        // gets one normal from all of them.
        RecalculateNormalsFromTriangles(reinterpret_cast<const uint8_t*>(positions.pointer), positions.stride,
                                        triangles.data(), count, triangles.size() / 3,
                                        reinterpret_cast<uint8_t*>(normals.pointer), normals.stride);
    }
    m_StateFlags |= kVertexDataChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
}

// Replaces just the box of the whole mesh. The sub-meshes' boxes stay as they are, and a later
// RecalculateBounds overwrites this one.
void Mesh::SetLocalAABB(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyObjectUsers(kOnDidModifyMeshBounds);
}

// Takes over the source's vertex layout, transforms positions, normals and tangents, and copies
// the remaining channels. Unsharing first means that a source sharing this mesh's data keeps the
// original.
void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareMeshData();
    const VertexData& from = source.GetVertexDataObject();
    VertexChannelFormats formats;
    GetChannelFormats(from.GetChannels(), formats);
    VertexStreamMasks streams;
    GetStreamChannelMasks(from.GetStreams(), streams);
    const uint32_t channels = from.GetChannelMask();
    ResizeVertices(from.GetVertexCount(), channels, channels, formats, streams);
    VertexData& to = m_SharedData->m_VertexData;
    const uint32_t count = to.GetVertexCount();
    Matrix3x3f normalMatrix(matrix);
    // Normals need the inverse transpose to stay perpendicular under uneven scale: with x scaled
    // by 2, (1, 1, 0) turns into (0.5, 1, 0) before normalising. Tangents lie in the surface and
    // follow the matrix itself.
    normalMatrix.InvertTranspose();
    const Matrix3x3f directionMatrix(matrix);
    auto normalizeOrZero = [](const Vector3f& v) {
        const float length = Magnitude(v);
        // Vectors too short to normalise reliably become zero, which also avoids a division by
        // zero.
        return length > 1e-5f ? v / length : Vector3f{0, 0, 0};
    };
    const auto srcPositions = source.GetChannelIterator<Vector3f>(kShaderChannelVertex, kVertexFormatFloat32, 3);
    const auto dstPositions = GetChannelIterator<Vector3f>(kShaderChannelVertex, kVertexFormatFloat32, 3);
    // A channel that is missing or stored in another format yields a null iterator, and its
    // transform is skipped.
    if (srcPositions.pointer != nullptr && dstPositions.pointer != nullptr)
        for (uint32_t v = 0; v < count; ++v)
            dstPositions[v] = matrix.MultiplyPoint3(srcPositions[v]);
    const auto srcNormals = source.GetChannelIterator<Vector3f>(kShaderChannelNormal, kVertexFormatFloat32, 3);
    const auto dstNormals = GetChannelIterator<Vector3f>(kShaderChannelNormal, kVertexFormatFloat32, 3);
    if (srcNormals.pointer != nullptr && dstNormals.pointer != nullptr)
        for (uint32_t v = 0; v < count; ++v)
            dstNormals[v] = normalizeOrZero(normalMatrix.MultiplyVector3(srcNormals[v]));
    const auto srcTangents = source.GetChannelIterator<Vector4f>(kShaderChannelTangent, kVertexFormatFloat32, 4);
    const auto dstTangents = GetChannelIterator<Vector4f>(kShaderChannelTangent, kVertexFormatFloat32, 4);
    if (srcTangents.pointer != nullptr && dstTangents.pointer != nullptr)
        for (uint32_t v = 0; v < count; ++v)
        {
            const Vector4f t = srcTangents[v];
            const Vector3f xyz = normalizeOrZero(directionMatrix.MultiplyVector3(Vector3f{t.x, t.y, t.z}));
            dstTangents[v] = Vector4f{xyz.x, xyz.y, xyz.z, t.w};
        }
    // After unsharing, the two are the same object just when the source is this mesh, which
    // already has these arrays.
    if (&source.GetSharedMeshData() != m_SharedData)
    {
        m_SharedData->m_IndexBuffer = source.GetSharedMeshData().m_IndexBuffer;
        m_SharedData->m_SubMeshes = source.GetSharedMeshData().m_SubMeshes;
        m_SharedData->m_Skin = source.GetSharedMeshData().m_Skin;
    }
    // 0x7C covers bits 2 to 6, so the channels transformed above are not overwritten with
    // untransformed values.
    CopyVertexDataChannels(count, channels & 0x7C, from, to);
    // The colour order belongs to the copied bytes, so that flag comes from the source while this
    // mesh's other flags stay.
    m_StateFlags = uint8_t((m_StateFlags & ~kColorsInDeviceOrder) | (source.m_StateFlags & kColorsInDeviceOrder));
    // This is the source's box without the matrix applied; RecalculateBounds fits it to the
    // transformed vertices.
    m_LocalAABB = source.m_LocalAABB;
    m_CollisionData.SetDirty();
    SetChannelsDirty(channels, true);
    ClearSkinCaches();
}

// Stores its own copy of the bytes and uploads from that, so the caller may free `data`
// afterwards. The buffer is created on the first call and reused later. These vertices are
// separate from the ones the channel setters edit.
void Mesh::SetVertices(GfxDevice& device, const void* data, uint32_t stride, uint32_t count,
                       const VertexChannelsInfo& layout)
{
    m_Device = &device;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_DeviceVertices.assign(bytes, bytes + size_t(stride) * count);
    m_Stride = stride;
    m_DeviceVertexCount = count;
    m_Layout = layout;
    if (m_VertexBuffer == nullptr)
        m_VertexBuffer = device.CreateVertexBuffer();
    device.UpdateBuffer(m_VertexBuffer, 0, 0, m_DeviceVertices.size(), m_DeviceVertices.data(), 0);
}

// The indices go into the shared data as well as into the device buffer, so the mesh unshares
// before replacing them.
void Mesh::SetIndices(GfxDevice& device, const uint16_t* indices, uint32_t count)
{
    m_Device = &device;
    UnshareMeshData();
    m_SharedData->m_IndexBuffer.assign(indices, indices + count);
    if (m_IndexBuffer == nullptr)
        m_IndexBuffer = device.CreateIndexBuffer();
    const std::vector<uint16_t>& stored = m_SharedData->m_IndexBuffer;
    device.UpdateBuffer(m_IndexBuffer, 0, 0, stored.size() * sizeof(uint16_t), stored.data(), 0);
}

void Mesh::AddSubMesh(const SubMesh& subMesh)
{
    UnshareMeshData();
    // The first call replaces whatever sub-meshes were there, and later calls append until Clear
    // resets the flag.
    if (!m_HasDeviceSubMeshes)
        m_SharedData->m_SubMeshes.clear();
    m_HasDeviceSubMeshes = true;
    m_SharedData->m_SubMeshes.push_back(subMesh);
}

// Describes where a draw reads its vertices: the mesh's own upload if it has no device vertex
// buffer, otherwise that buffer as stream 0, with a second mesh as stream 1. False means there is
// nothing to draw or no vertex declaration for the layout.
bool CollectMeshVertexStreams(Mesh& mesh, MeshVertexStreams& streams, uint32_t channelMask, Mesh* secondMesh, int)
{
    if (mesh.GetVertexBuffer() == nullptr)
    {
        // Drawn from the mesh's own upload.
        MeshBuffers buffers;
        if (!mesh.GetMeshBuffers(buffers, channelMask, secondMesh, false) || buffers.declaration == nullptr)
            return false;
        // Limited to the fixed size of the array copied into next.
        streams.streamCount = std::min(buffers.streamCount, MeshVertexStreams::kMaxStreams);
        std::copy(buffers.streams, buffers.streams + streams.streamCount, streams.streams);
        streams.declaration = buffers.declaration;
        return true;
    }
    if (mesh.GetDeviceVertexCount() == 0)
        return false;
    // Starts zeroed, so channels that were not asked for stay absent from the declaration.
    VertexChannelsInfo layout{};
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((channelMask & (1u << c)) != 0)
            layout.channels[c] = mesh.GetLayout().channels[c];
    streams.streams[0] = VertexStreamSource{mesh.GetVertexBuffer(), mesh.GetStride()};
    streams.streamCount = 1;
    if (secondMesh != nullptr && secondMesh->GetVertexBuffer() != nullptr)
    {
        // The second mesh's channels come from stream 1, over the first mesh's where both have them.
        for (int c = 0; c < kShaderChannelCount; ++c)
            if ((channelMask & (1u << c)) != 0 && secondMesh->GetLayout().channels[c].dimension != 0)
            {
                layout.channels[c] = secondMesh->GetLayout().channels[c];
                layout.channels[c].stream = 1;
            }
        streams.streams[1] = VertexStreamSource{secondMesh->GetVertexBuffer(), secondMesh->GetStride()};
        streams.streamCount = 2;
    }
    streams.declaration = GetGfxDevice().GetVertexDeclaration(layout);
    return streams.declaration != nullptr;
}

DrawBuffersRange GetSubMeshDrawRange(Mesh& mesh, int subMesh, bool usePatches)
{
    // Patches cannot be strips, and without patches the device has no quads: both draw the triangle list.
    return mesh.GetSubMeshDrawRange(uint32_t(subMesh), usePatches);
}

int GetSubMeshCount(Mesh& mesh)
{
    return int(mesh.GetSubMeshes().size());
}

namespace
{
// The uploaded index buffer is used when the mesh has neither device buffer. A mesh with device
// vertices but no device indices gives null.
GfxBuffer* GetMeshIndexBuffer(Mesh& mesh)
{
    if (mesh.GetIndexBuffer() == nullptr && mesh.GetVertexBuffer() == nullptr)
        return mesh.GetRenderingIndexBuffer();
    return mesh.GetIndexBuffer();
}

// Filled by position, so the order has to match the fields of MeshDrawServices. The table is
// handed out by address and therefore has static lifetime.
const MeshDrawServices kServices{&CollectMeshVertexStreams, &GetSubMeshDrawRange, &GetSubMeshCount,
                                 &GetMeshIndexBuffer, &DrawMeshThroughDynamicVBO};
} // namespace

void InstallMeshDrawServices()
{
    SetMeshDrawServices(&kServices);
}
