// "QuarnEngine.Mesh::" and "MeshFilter::" bindings: `this` is resolved with GetNativeOrThrow; every stream
// and index access of a mesh whose data is not readable is refused with a log naming the mesh, getters then
// answer an empty array. Arrays and lists from scripts are read only within their length, lists only when
// their items are of the element type the stream takes; the mesh's own setters check counts and indices.
#include "Runtime/Scripting/Bindings/Rendering/MeshBindings.h"

#include <cstdint>
#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/VertexData/VertexData.h"
#include "Runtime/Meshes/VertexData/VertexLayout.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedResults.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

namespace MeshCalls
{
// Readable fills the single %s of these texts with the mesh's name, so a new text needs exactly
// one %s and no other conversion.
constexpr const char* kVerticesRefused = "Not allowed to access vertices on mesh '%s'";
constexpr const char* kNormalsRefused = "Not allowed to access normals on mesh '%s'";
constexpr const char* kTangentsRefused = "Not allowed to access tangents on mesh '%s'";
constexpr const char* kUVRefused = "Not allowed to access uv on mesh '%s'";
constexpr const char* kColorsRefused = "Not allowed to access colors on mesh '%s'";
/// Far more sub-meshes than any mesh draws: a script's count never sizes an allocation unchecked.
constexpr int32_t kMaxScriptSubMeshCount = 65535;

/// The values a script handed over: an element pointer and a count within the array.
struct Elements
{
    // Borrowed from the managed array, not owned: the pointer serves only for the call that
    // received the array. Null together with a count of 0 stands for no elements.
    const void* data = nullptr;
    uint32_t count = 0;
};

/// The receiver, checked once, inlined into each call.
[[gnu::always_inline]] inline Mesh& Self(ScriptingObjectPtr self)
{
    return *GetNativeOrThrow<Mesh>(self);
}

/// True for a readable mesh; else logs `refusal` with the mesh's name.
bool Readable(const Mesh& mesh, const char* refusal)
{
    if (mesh.IsReadable())
        return true;
    // The instance ID goes along with the text, which ties the log entry to the mesh itself and
    // not just to its name, which several meshes may share.
    ErrorStringObject(FormatString(refusal, mesh.GetName()), mesh.GetInstanceID());
    return false;
}

ScriptingClassPtr ElementClassOf(ScriptingArrayPtr array)
{
    // The class of one element, not of the array: a Vector3[] gives Vector3. CountedElements
    // compares the result with the class the stream takes.
    return array != nullptr ? tollan::GetClassElementClass(GetScriptingObjectClass(array)) : nullptr;
}

// Used by the setters that take a whole array. The element class is not compared here, so
// elementSize must be the size of the elements the managed signature declares; lists and counted
// arrays go through CountedElements, which does compare.
Elements ArrayElements(ScriptingArrayPtr array, int32_t elementSize)
{
    const int32_t length = GetScriptingArrayLength(array);
    // An empty array has no element 0 whose address could be taken, so it becomes the null pointer
    // with a count of 0.
    if (length <= 0)
        return {};
    return {GetScriptingArrayElementAddress(array, 0, elementSize), uint32_t(length)};
}

/// The first `count` elements of an array of `elementClass`; false (logged) when the array holds other
/// elements or fewer than `count`. A null array or a count of 0 gives no elements.
bool CountedElements(ScriptingArrayPtr array, ScriptingClassPtr elementClass, int32_t elementSize, int32_t count,
                     Elements& out)
{
    out = {};
    // This comes before the class test, so an empty list passes whatever its element type, and the
    // setter then receives a count of 0.
    if (array == nullptr || count == 0)
        return true;
    // Classes are compared by identity, so a different struct of the same size is refused as well.
    // Without this test its bytes would be read as if they were the stream's elements.
    if (ElementClassOf(array) != elementClass)
    {
        ErrorString("The array's elements are not of the type the mesh stream takes");
        return false;
    }
    // For an array of 4, a count of 4 passes while 5 and -1 are logged and refused. Negative
    // counts have to stop here because the cast below would turn -1 into 4294967295.
    if (count < 0 || count > GetScriptingArrayLength(array))
    {
        ErrorString(FormatString("The element count %d is outside the array of %d elements", count,
                                 GetScriptingArrayLength(array)));
        return false;
    }
    out = {GetScriptingArrayElementAddress(array, 0, elementSize), uint32_t(count)};
    return true;
}

/// The items of a generic list of `elementClass` up to its count; a null list gives no elements. False
/// (logged) for another object, a list of other elements or a count outside the items.
bool ListElements(ScriptingObjectPtr list, ScriptingClassPtr elementClass, int32_t elementSize, Elements& out)
{
    out = {};
    if (list == nullptr)
        return true;
    // The cast below reads the object with the layout of ManagedList, which only holds for a
    // generic list, so the class is tested first.
    if (!IsScriptingGenericList(GetScriptingObjectClass(list)))
    {
        ErrorString("The mesh data must be given as a generic list");
        return false;
    }
    const ManagedList& items = *static_cast<const ManagedList*>(list);
    // The backing array is often longer than the list: with a capacity of 8 and 5 items, the count
    // of 5 is what limits the read, and the 3 spare elements are left out.
    return CountedElements(items.items, elementClass, elementSize, items.count, out);
}

/// A new array of the mesh's vertex count holding `channel` converted to `dimension` components of
/// `format`; empty when the mesh lacks the channel.
ScriptingArrayPtr ChannelArray(const Mesh& mesh, int channel, ScriptingClassPtr klass, int32_t elementSize,
                               uint32_t format, uint32_t dimension)
{
    const uint32_t count = mesh.GetVertexCount();
    // A missing channel gives a length of 0 and not the vertex count, so a script can tell a mesh
    // without normals from one whose normals are zero.
    if (!mesh.GetVertexDataObject().HasChannel(channel) || count == 0)
        return NewScriptingArray(klass, elementSize, 0);
    ScriptingArrayPtr array = NewScriptingArray(klass, elementSize, count);
    if (array == nullptr)
        return nullptr;
    // Serves as a view over the managed array's memory, so the copy below writes straight into the
    // result without a buffer in between.
    VertexData wrapped;
    // The format sits in the low byte and the dimension above it; the shift binds tighter than the
    // bitwise or. A dimension of 3 adds 0x300 and one of 4 adds 0x400 to the format's value.
    wrapped.WrapArray(GetScriptingArrayElementAddress(array, 0, elementSize), count, channel, format | dimension << 8);
    // The mask has one bit per channel and only this channel's bit is set, so the other streams of
    // the mesh stay out of the array: channel 3 gives a mask of 8.
    CopyVertexDataChannels(count, 1u << channel, mesh.GetVertexDataObject(), wrapped);
    return array;
}

// What the getters answer on a refusal: an array of length 0, which a script can loop over without
// a null test.
ScriptingArrayPtr EmptyArray(ScriptingClassPtr klass, int32_t elementSize)
{
    return NewScriptingArray(klass, elementSize, 0);
}

const CommonScriptingClasses& Classes()
{
    return GetCommonScriptingClasses();
}

// Mesh.

void Internal_Create(ScriptingObjectPtr managed)
{
    // Tested before anything is produced, so no native mesh comes into being without a managed
    // object to hold it.
    if (managed == nullptr)
        return;
    auto* mesh = static_cast<Mesh*>(::Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
        return;
    // The order matters: the mesh gets its default state first, is then tied to the managed
    // object, and is woken last, when both are in place.
    mesh->Reset();
    BindScriptingWrapper(managed, mesh);
    mesh->AwakeAfterLoad(4);
}

void Clear(ScriptingObjectPtr self, ScriptingBool keepVertexLayout)
{
    Self(self).Clear(keepVertexLayout != 0);
}

ScriptingArrayPtr get_vertices(ScriptingObjectPtr self)
{
    const Mesh& mesh = Self(self);
    if (!Readable(mesh, kVerticesRefused))
        return EmptyArray(Classes().vector3, sizeof(Vector3f));
    return ChannelArray(mesh, kShaderChannelVertex, Classes().vector3, sizeof(Vector3f), kVertexFormatFloat32, 3);
}

// Both the array setter and the list setter end here, so the readability test stands in one place
// for the two. The normal, tangent and colour helpers below follow the same pattern.
void SetVertices(Mesh& mesh, const Elements& values)
{
    if (Readable(mesh, kVerticesRefused))
        mesh.SetVertices(static_cast<const Vector3f*>(values.data), values.count);
}

void set_vertices(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    SetVertices(Self(self), ArrayElements(values, sizeof(Vector3f)));
}

void SetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    Mesh& mesh = Self(self);
    Elements values;
    // When the list is refused, the mesh keeps its old vertices. A null list is not a refusal: it
    // gives no elements, and the mesh's setter is called with a count of 0.
    if (ListElements(list, Classes().vector3, sizeof(Vector3f), values))
        SetVertices(mesh, values);
}

ScriptingArrayPtr get_normals(ScriptingObjectPtr self)
{
    const Mesh& mesh = Self(self);
    if (!Readable(mesh, kNormalsRefused))
        return EmptyArray(Classes().vector3, sizeof(Vector3f));
    return ChannelArray(mesh, kShaderChannelNormal, Classes().vector3, sizeof(Vector3f), kVertexFormatFloat32, 3);
}

void SetNormals(Mesh& mesh, const Elements& values)
{
    if (Readable(mesh, kNormalsRefused))
        mesh.SetNormals(static_cast<const Vector3f*>(values.data), values.count);
}

void set_normals(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    SetNormals(Self(self), ArrayElements(values, sizeof(Vector3f)));
}

void SetNormalsInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    Mesh& mesh = Self(self);
    Elements values;
    // Only a list of exactly Vector3 gets through; the reason for a refusal has been logged by
    // then, so nothing more is reported here.
    if (ListElements(list, Classes().vector3, sizeof(Vector3f), values))
        SetNormals(mesh, values);
}

ScriptingArrayPtr get_tangents(ScriptingObjectPtr self)
{
    const Mesh& mesh = Self(self);
    if (!Readable(mesh, kTangentsRefused))
        return EmptyArray(Classes().vector4, sizeof(Vector4f));
    // Tangents have four components, so class, element size and dimension all change together
    // compared with the normals. If they disagreed, the copy would step through the array at the
    // wrong stride.
    return ChannelArray(mesh, kShaderChannelTangent, Classes().vector4, sizeof(Vector4f), kVertexFormatFloat32, 4);
}

void SetTangents(Mesh& mesh, const Elements& values)
{
    if (Readable(mesh, kTangentsRefused))
        mesh.SetTangents(static_cast<const Vector4f*>(values.data), values.count);
}

void set_tangents(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    SetTangents(Self(self), ArrayElements(values, sizeof(Vector4f)));
}

void SetTangentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    Mesh& mesh = Self(self);
    Elements values;
    if (ListElements(list, Classes().vector4, sizeof(Vector4f), values))
        SetTangents(mesh, values);
}

// The set is an offset from the first texture coordinate channel: 0 for uv, 1 for uv2. The result
// has two components per vertex even if the mesh stores the channel with another dimension.
ScriptingArrayPtr UVs(ScriptingObjectPtr self, int set)
{
    const Mesh& mesh = Self(self);
    if (!Readable(mesh, kUVRefused))
        return EmptyArray(Classes().vector2, sizeof(Vector2f));
    return ChannelArray(mesh, kShaderChannelTexCoord0 + set, Classes().vector2, sizeof(Vector2f), kVertexFormatFloat32,
                        2);
}

ScriptingArrayPtr get_uv(ScriptingObjectPtr self)
{
    return UVs(self, 0);
}

ScriptingArrayPtr get_uv2(ScriptingObjectPtr self)
{
    return UVs(self, 1);
}

void set_uv(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = Self(self);
    if (!Readable(mesh, kUVRefused))
        return;
    const Elements uvs = ArrayElements(values, sizeof(Vector2f));
    // The data goes over as plain floats, with the components per element and the number of
    // elements given apart: 10 Vector2 values are 20 floats, passed as 2 and 10.
    mesh.SetUVs(0, static_cast<const float*>(uvs.data), 2, uvs.count);
}

// Hands back the list's own backing array, not a copy, so its length is the capacity and not the
// number of items. Code that reads it needs the list's count too, which SetUVsInternal takes as a
// separate parameter.
ScriptingArrayPtr ExtractListData(ScriptingObjectPtr list)
{
    if (list == nullptr || !IsScriptingGenericList(GetScriptingObjectClass(list)))
        return nullptr;
    return static_cast<const ManagedList*>(list)->items;
}

void SetUVsInternal(ScriptingObjectPtr self, ScriptingArrayPtr values, int32_t channel, int32_t dimension,
                    int32_t count)
{
    Mesh& mesh = Self(self);
    if (!Readable(mesh, kUVRefused))
        return;
    ScriptingClassPtr elementClass = nullptr;
    int32_t elementSize = 0;
    // The dimension decides which struct the array must hold, so 3 goes with Vector3[] and with
    // nothing else. Any other value than 2, 3 or 4 leaves the mesh as it is, without a log.
    switch (dimension)
    {
    case 2: elementClass = Classes().vector2, elementSize = sizeof(Vector2f); break;
    case 3: elementClass = Classes().vector3, elementSize = sizeof(Vector3f); break;
    case 4: elementClass = Classes().vector4, elementSize = sizeof(Vector4f); break;
    default: return;
    }
    Elements uvs;
    // The count is checked against the array here, so a backing array of 8 with a count of 5
    // passes on just 5 elements. The channel goes to SetUVs as given.
    if (CountedElements(values, elementClass, elementSize, count, uvs))
        mesh.SetUVs(channel, static_cast<const float*>(uvs.data), dimension, uvs.count);
}

ScriptingArrayPtr get_colors32(ScriptingObjectPtr self)
{
    const Mesh& mesh = Self(self);
    if (!Readable(mesh, kColorsRefused))
        return EmptyArray(Classes().color32, sizeof(ColorRGBA32));
    // Colours are asked for as four normalized bytes, the layout of ColorRGBA32, so a channel
    // stored in another format is converted on the way out.
    return ChannelArray(mesh, kShaderChannelColor, Classes().color32, sizeof(ColorRGBA32), kVertexFormatUNorm8, 4);
}

void SetColors32(Mesh& mesh, const Elements& values)
{
    if (Readable(mesh, kColorsRefused))
        mesh.SetColors32(static_cast<const ColorRGBA32*>(values.data), values.count);
}

void set_colors32(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    SetColors32(Self(self), ArrayElements(values, sizeof(ColorRGBA32)));
}

void SetColors32Internal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    Mesh& mesh = Self(self);
    Elements values;
    if (ListElements(list, Classes().color32, sizeof(ColorRGBA32), values))
        SetColors32(mesh, values);
}

void RecalculateBounds(ScriptingObjectPtr self)
{
    Mesh& mesh = Self(self);
    // Each recalculation has its own text, so the log names the call that was refused and not a
    // stream. The same test guards RecalculateNormals.
    if (Readable(mesh, "Not allowed to call RecalculateBounds() on mesh '%s'"))
        mesh.RecalculateBounds();
}

void RecalculateNormals(ScriptingObjectPtr self)
{
    Mesh& mesh = Self(self);
    if (Readable(mesh, "Not allowed to call RecalculateNormals() on mesh '%s'"))
        mesh.RecalculateNormals();
}

/// Indices travel as int32: a negative one reads as a large unsigned index, which SetIndices refuses.
void SetIndices(Mesh& mesh, const Elements& indices, int32_t subMesh)
{
    // An empty list still names the sub-mesh; SetIndices refuses only a null pointer with a count.
    static const uint32_t kNone = 0;
    // The placeholder is static so that its address is valid, and it is not read as an index
    // because the count beside it is 0. A sub-mesh of -1 becomes 4294967295 in the cast.
    mesh.SetTriangles(indices.count != 0 ? indices.data : &kNone, indices.count, uint32_t(subMesh),
                      kPrimitiveTriangles, 0);
}

void set_triangles(ScriptingObjectPtr self, ScriptingArrayPtr indices)
{
    Mesh& mesh = Self(self);
    if (!Readable(mesh, "Not allowed to access triangles on mesh '%s'"))
        return;
    // Reduces the mesh to a single sub-mesh before the indices are stored, so assigning the
    // triangles replaces those of the whole mesh and sub-mesh 0 is there to take them.
    // SetTriangles leaves the count alone and sets only the sub-mesh it is given.
    mesh.SetSubMeshCount(1, true);
    SetIndices(mesh, ArrayElements(indices, sizeof(int32_t)), 0);
}

void SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr indices, int32_t subMesh)
{
    Mesh& mesh = Self(self);
    if (Readable(mesh, "Not allowed to call SetTriangles() on mesh '%s'"))
        SetIndices(mesh, ArrayElements(indices, sizeof(int32_t)), subMesh);
}

void SetTrianglesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list, int32_t subMesh)
{
    Mesh& mesh = Self(self);
    // Tested before the list is looked at, so an unreadable mesh logs only this refusal, even when
    // the list would be refused too.
    if (!Readable(mesh, "Not allowed to call SetTriangles() on mesh '%s'"))
        return;
    Elements indices;
    // The element class must be int32 itself; a list of another integer type of the same width is
    // refused.
    if (ListElements(list, tollan::GetCoreClasses().int32, sizeof(int32_t), indices))
        SetIndices(mesh, indices, subMesh);
}

ScriptingArrayPtr GetIndices(ScriptingObjectPtr self, int32_t subMesh)
{
    const Mesh& mesh = Self(self);
    ScriptingClassPtr int32Class = tollan::GetCoreClasses().int32;
    if (!Readable(mesh, "Not allowed to call GetIndices() on mesh '%s'"))
        return EmptyArray(int32Class, sizeof(int32_t));
    // One unsigned comparison covers both ends: -1 becomes 4294967295 and fails like any index
    // past the last sub-mesh. With 2 sub-meshes only 0 and 1 pass.
    if (uint32_t(subMesh) >= mesh.GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", mesh.GetInstanceID());
        return EmptyArray(int32Class, sizeof(int32_t));
    }
    // The indices are gathered natively first because the managed array needs its length when it
    // is made.
    std::vector<uint32_t> indices;
    mesh.GetIndices(indices, uint32_t(subMesh));
    ScriptingArrayPtr array = NewScriptingArray(int32Class, sizeof(int32_t), int64_t(indices.size()));
    // A sub-mesh without indices returns the empty array as it is, since there is no element 0 to
    // take the address of; a failed allocation returns null.
    if (array != nullptr && !indices.empty())
    {
        auto* out = static_cast<int32_t*>(GetScriptingArrayElementAddress(array, 0, sizeof(int32_t)));
        for (size_t i = 0; i < indices.size(); ++i)
            out[i] = int32_t(indices[i]);
    }
    return array;
}

int32_t get_subMeshCount(ScriptingObjectPtr self)
{
    return int32_t(Self(self).GetSubMeshCount());
}

void set_subMeshCount(ScriptingObjectPtr self, int32_t count)
{
    Mesh& mesh = Self(self);
    // Has to come before the cast at the end, where -1 would turn into a request for 4294967295
    // sub-meshes.
    if (count < 0)
    {
        ErrorStringObject("subMeshCount can't be set to negative value", mesh.GetInstanceID());
        return;
    }
    // The limit itself is allowed: 65535 passes and 65536 is logged, with the old count kept.
    if (count > kMaxScriptSubMeshCount)
    {
        ErrorStringObject(FormatString("subMeshCount can't be set above %d", kMaxScriptSubMeshCount),
                          mesh.GetInstanceID());
        return;
    }
    mesh.SetSubMeshCount(uint32_t(count), true);
}

void MarkDynamic(ScriptingObjectPtr self)
{
    Mesh& mesh = Self(self);
    // Unlike the stream calls, an unreadable mesh is passed over here without a log.
    if (mesh.IsReadable())
        mesh.MarkDynamic();
}

// MeshFilter.

ScriptingObjectPtr get_sharedMesh(ScriptingObjectPtr self)
{
    // The filter refers to its mesh by instance ID, so the ID is resolved anew on each read.
    return TwinOf(PPtr<Mesh>(GetNativeOrThrow<MeshFilter>(self)->GetSharedMesh()));
}

void set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    MeshFilter& filter = *GetNativeOrThrow<MeshFilter>(self);
    const Mesh* native = GetNativeOrNull<Mesh>(mesh);
    // The filter stores an ID, not a pointer. Assigning null, or a managed mesh whose native
    // object does not resolve, stores the none ID and so clears the filter.
    filter.SetSharedMesh(native != nullptr ? native->GetInstanceID() : kInstanceIDNone);
}
} // namespace MeshCalls

void RegisterMeshBindings()
{
    using namespace MeshCalls;
    // Only the functions that take managed arguments are bound. The helpers working on Mesh& and
    // Elements stay internal, so a new entry must point to the one with the script's signature.
    RegisterBinding("QuarnEngine.Mesh::Internal_Create", &Internal_Create);
    RegisterBinding("QuarnEngine.Mesh::Clear", &Clear);
    RegisterBinding("QuarnEngine.Mesh::get_vertices", &get_vertices);
    RegisterBinding("QuarnEngine.Mesh::set_vertices", &set_vertices);
    RegisterBinding("QuarnEngine.Mesh::SetVerticesInternal", &SetVerticesInternal);
    RegisterBinding("QuarnEngine.Mesh::get_normals", &get_normals);
    RegisterBinding("QuarnEngine.Mesh::set_normals", &set_normals);
    RegisterBinding("QuarnEngine.Mesh::SetNormalsInternal", &SetNormalsInternal);
    RegisterBinding("QuarnEngine.Mesh::get_tangents", &get_tangents);
    RegisterBinding("QuarnEngine.Mesh::set_tangents", &set_tangents);
    RegisterBinding("QuarnEngine.Mesh::SetTangentsInternal", &SetTangentsInternal);
    RegisterBinding("QuarnEngine.Mesh::get_uv", &get_uv);
    RegisterBinding("QuarnEngine.Mesh::get_uv2", &get_uv2);
    RegisterBinding("QuarnEngine.Mesh::set_uv", &set_uv);
    RegisterBinding("QuarnEngine.Mesh::ExtractListData", &ExtractListData);
    RegisterBinding("QuarnEngine.Mesh::SetUVsInternal", &SetUVsInternal);
    RegisterBinding("QuarnEngine.Mesh::get_colors32", &get_colors32);
    RegisterBinding("QuarnEngine.Mesh::set_colors32", &set_colors32);
    RegisterBinding("QuarnEngine.Mesh::SetColors32Internal", &SetColors32Internal);
    RegisterBinding("QuarnEngine.Mesh::RecalculateBounds", &RecalculateBounds);
    RegisterBinding("QuarnEngine.Mesh::RecalculateNormals", &RecalculateNormals);
    RegisterBinding("QuarnEngine.Mesh::set_triangles", &set_triangles);
    // The names differ only in form, not in target: set_triangles resets the mesh to one sub-mesh,
    // while this one and its list variant write to the sub-mesh the script names.
    RegisterBinding("QuarnEngine.Mesh::SetTriangles", &SetTriangles);
    RegisterBinding("QuarnEngine.Mesh::SetTrianglesInternal", &SetTrianglesInternal);
    RegisterBinding("QuarnEngine.Mesh::GetIndices", &GetIndices);
    RegisterBinding("QuarnEngine.Mesh::get_subMeshCount", &get_subMeshCount);
    RegisterBinding("QuarnEngine.Mesh::set_subMeshCount", &set_subMeshCount);
    RegisterBinding("QuarnEngine.Mesh::MarkDynamic", &MarkDynamic);
    RegisterBinding("QuarnEngine.MeshFilter::get_sharedMesh", &get_sharedMesh);
    RegisterBinding("QuarnEngine.MeshFilter::set_sharedMesh", &set_sharedMesh);
}
