// A random sequence of script calls on one mesh: vertex, normal, colour, uv and index arrays and lists of
// random lengths and values (NaN and infinities included), uv channels and dimensions, sub-mesh counts and
// clears, then the bounds recomputed, the mesh uploaded and every sub-mesh drawn through the null device.
// Whatever the calls did, no stored index may reach past the vertices. Managed exceptions are results.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Runtime.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Core/Draw/DrawHelpers.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/QuarnEngineImage.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
using QuarnEngine::Color32;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using QuarnEngine::Vector4;

// Plays the input as up to 64 script calls on one managed Mesh, then checks the native mesh behind
// it and takes that mesh through upload and draw. Call picks an operation by one byte and builds
// its arguments from the same Input cursor, so the order of reads decides what an input means.
// Runtime, class source and device are set up once per process, while the mesh is made and deleted
// for each input. FindApiClass serves that setup through kApiSource and tries the core image
// first, so a name found in both resolves to the core class.
ScriptingClassPtr FindApiClass(const char* nameSpace, const char* name)
{
    if (ScriptingClassPtr klass = tollan::FindClass(tollan::GetCoreImage(), nameSpace, name))
        return klass;
    return tollan::FindClass(QuarnEngine::GetQuarnEngineClasses().image, nameSpace, name);
}

// Lookups by class ID find nothing through this source; only lookups by name give a class.
ScriptingClassPtr NoClassForClassID(ClassIDType)
{
    return nullptr;
}

ScriptingImagePtr ApiImage(int32_t index)
{
    return index == 0 ? QuarnEngine::GetQuarnEngineClasses().image : nullptr;
}

const ScriptingClassSource kApiSource{&FindApiClass, &NoClassForClassID, &ApiImage};

/// The input read front to back; zeros once it is used up.
struct Input
{
    // data and size move together: size is the number of bytes left, which the call loop tests to
    // know when to stop.
    const uint8_t* data;
    size_t size;

    uint8_t Byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    int32_t Int()
    {
        // The first byte ends up highest, so 00 00 01 00 gives 256. The shifts are done unsigned
        // so that a set top bit is no signed overflow.
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | Byte();
        return int32_t(value);
    }
    /// Mostly small values (some past the vertices), at times any value, negatives included.
    int32_t Index() { return (Byte() & 7) == 0 ? Int() : int32_t(Byte() % 40); }
    float Float()
    {
        const uint8_t pick = Byte();
        // Picks 0 to 199 give quarter steps from -25 to 24.75 (pick 100 is 0); the other 56 take
        // any bit pattern, which is where NaN and infinities come from. A used-up input reads pick
        // 0 and so gives -25, not 0.
        if (pick < 200)
            return float(int(pick) - 100) * 0.25f;
        const uint32_t bits = uint32_t(Int());
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    /// A length mostly about a quad's, at times up to a few hundred.
    int32_t Length() { return (Byte() & 3) == 0 ? int32_t(Byte()) * 2 : int32_t(Byte() % 9); }
};

// The elements are written straight into the array's storage, so T must have the layout of klass's
// elements. A refused array comes back as null and is passed on to the mesh call as such.
template <class T, class Fill> tollan::Array* NewFilledArray(tollan::Class* klass, int32_t length, Fill fill)
{
    tollan::Array* array = tollan::NewArray(klass, length);
    if (array == nullptr)
        return nullptr;
    auto* elements = static_cast<T*>(tollan::GetArrayData(array));
    for (int32_t i = 0; i < length; ++i)
        elements[i] = fill();
    return array;
}

tollan::Array* Vectors3(Input& in)
{
    return NewFilledArray<Vector3>(Vector3::ManagedClass(), in.Length(),
                                   [&] { return Vector3{in.Float(), in.Float(), in.Float()}; });
}

tollan::Array* Vectors2(Input& in)
{
    return NewFilledArray<Vector2>(Vector2::ManagedClass(), in.Length(), [&] { return Vector2{in.Float(), in.Float()}; });
}

tollan::Array* Vectors4(Input& in)
{
    return NewFilledArray<Vector4>(Vector4::ManagedClass(), in.Length(),
                                   [&] { return Vector4{in.Float(), in.Float(), in.Float(), in.Float()}; });
}

tollan::Array* Ints(Input& in)
{
    // Lengths are often no multiple of three, so incomplete triangles occur: a length of 3 becomes
    // 4 indices, and 8 becomes 12.
    return NewFilledArray<int32_t>(tollan::GetCoreClasses().int32, in.Length() * 3 / 2, [&] { return in.Index(); });
}

/// A list whose count may disagree with its items.
template <class T, class Make> tollan::List<T>* ListOf(Input& in, Make make)
{
    auto* list = tollan::List<T>::New();
    const int32_t length = in.Length();
    for (int32_t i = 0; i < length; ++i)
        list->Add(make());
    // Writing _size directly bypasses Add, so about one list in sixteen claims a count unrelated
    // to its storage, such as a negative one or millions for four items.
    if ((in.Byte() & 15) == 0)
        list->_size = in.Int();
    return list;
}

void Call(QuarnEngine::Mesh& mesh, Input& in)
{
    // The modulus must match the number of branches, the default included. Changing it remaps the
    // selecting bytes of saved inputs.
    switch (in.Byte() % 18)
    {
    case 0: mesh.set_vertices(tollan::ArrayRef<QuarnEngine::Vector3>(Vectors3(in))); break;
    case 1: mesh.set_normals(tollan::ArrayRef<QuarnEngine::Vector3>(Vectors3(in))); break;
    case 2: mesh.set_tangents(tollan::ArrayRef<QuarnEngine::Vector4>(Vectors4(in))); break;
    case 3: mesh.set_uv(tollan::ArrayRef<QuarnEngine::Vector2>(Vectors2(in))); break;
    case 4:
    {
        const int32_t dimension = in.Byte() % 6;
        // Only dimensions 3 and 4 get an array of their own type; 0, 1, 2 and 5 all come with
        // Vector2 elements, so the stated dimension can disagree with the array. The count passed
        // below is also drawn apart from the array's real length.
        tollan::Array* values = dimension == 3 ? Vectors3(in) : dimension == 4 ? Vectors4(in) : Vectors2(in);
        mesh.SetUVsInternal(values, int32_t(in.Byte() % 6) - 1, dimension, (in.Byte() & 1) != 0 ? in.Int() : in.Length());
        break;
    }
    case 5:
        mesh.set_colors32(tollan::ArrayRef<Color32>(NewFilledArray<Color32>(
            Color32::ManagedClass(), in.Length(), [&] { return Color32{in.Byte(), in.Byte(), in.Byte(), in.Byte()}; })));
        break;
    case 6: mesh.set_triangles(tollan::ArrayRef<int32_t>(Ints(in))); break;
    // Sub-mesh numbers run from -1 to 4, so they fall on both sides of the valid range.
    case 7: mesh.SetTriangles(tollan::ArrayRef<int32_t>(Ints(in)), int32_t(in.Byte() % 6) - 1); break;
    case 8: mesh.SetTrianglesInternal(ListOf<int32_t>(in, [&] { return in.Index(); }), in.Byte() % 4); break;
    case 9: mesh.set_subMeshCount((in.Byte() & 15) == 0 ? in.Int() : int32_t(in.Byte() % 7) - 1); break;
    case 10: mesh.Clear((in.Byte() & 1) != 0); break;
    case 11:
        mesh.SetVerticesInternal(ListOf<Vector3>(in, [&] { return Vector3{in.Float(), in.Float(), in.Float()}; }));
        break;
    case 12: mesh.SetNormalsInternal(ListOf<Vector3>(in, [&] { return Vector3{in.Float(), in.Float(), in.Float()}; })); break;
    case 13: mesh.SetUVs(in.Byte() % 4, ListOf<Vector2>(in, [&] { return Vector2{in.Float(), in.Float()}; })); break;
    case 14: mesh.GetIndices(int32_t(in.Byte() % 6) - 1); break;
    case 15:
        // The results are dropped; the getters are called to run their copying on whatever state
        // the earlier calls left.
        mesh.get_vertices();
        mesh.get_uv();
        mesh.get_colors32();
        break;
    case 16: mesh.RecalculateNormals(); break;
    default: mesh.MarkDynamic(); break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NullGfxDevice* device = nullptr;
    // The initializer of a function-local static runs once, on the first input. The runtime and
    // the engine image come before SetScriptingClassSource because FindApiClass searches both
    // images.
    static const bool started = [] {
        StartFuzzRuntime(true);
        tollan::InitRuntime("TOLLAN Root Domain");
        RegisterCoreBindings();
        RegisterEngineApiImage();
        SetScriptingClassSource(&kApiSource);
        GetCommonScriptingClasses();
        device = new NullGfxDevice(kGfxRendererNone);
        SetGfxDevice(device);
        InstallMeshDrawServices();
        return true;
    }();
    (void)started;
    Input in{data, size};
    auto* managed = static_cast<QuarnEngine::Mesh*>(tollan::NewObject(QuarnEngine::Mesh::ManagedClass()));
    managed->ConstructEmpty();
    // The checks below need the native mesh behind the managed object; without one there is
    // nothing to test, so that traps.
    auto* mesh = static_cast<Mesh*>(GetCachedPtrFromScriptingWrapper(managed));
    if (mesh == nullptr)
        __builtin_trap();
    // The cap bounds the time of long inputs. A call begun on the last bytes still completes, with
    // zeros for what is lacking.
    for (int calls = 0; in.size != 0 && calls < 64; ++calls)
    {
        // The try surrounds a single call, so after a managed exception the sequence goes on with
        // the same mesh in the state the failed call left.
        try
        {
            Call(*managed, in);
        }
        catch (const tollan::ManagedException&)
        {
        }
    }
    // This runs outside the try, so a managed exception from here on is not caught and ends the
    // program.
    managed->RecalculateBounds();
    // Read after the last call, since a later call can clear or replace the vertices that earlier
    // indices were set against.
    const uint32_t vertexCount = mesh->GetVertexCount();
    for (uint32_t s = 0; s < mesh->GetSubMeshCount(); ++s)
    {
        std::vector<uint32_t> indices;
        mesh->GetIndices(indices, s);
        for (uint32_t index : indices)
            if (index >= vertexCount)
                __builtin_trap();
    }
    // Upload and draw follow the index check, so a bad index traps there before drawing can use
    // it.
    mesh->UploadToDevice();
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 0);
    DrawMesh(channels, *mesh, Matrix4x4f(), -1, 1);
    ::Object::DeleteObject(mesh);
    return 0;
}
