// BuiltinResourceManager: the table of built-in resources, its filling, look-ups and unloading.
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace
{
// The compile-time half of a row; Initialize adds the instance ID. Names are string literals, so
// the pointers copied into the rows stay valid for the whole run.
struct TableRow
{
    int64_t localFileID;
    const char* name;
    ClassIDType classID;
};

// The order of the rows is free, because Initialize sorts its own copy. A name alone is not a key:
// "Arial.ttf" stands for a Material, a Font and a Texture2D. A new row needs a (name, ClassID)
// pair not yet used, since a look-up returns just one of two equal rows.
constexpr TableRow kTable[] = {
    {17, "Internal-ErrorShader.shader", ClassIDOf("Shader")},
    {62, "Camera-DepthNormalTexture.shader", ClassIDOf("Shader")},
    {64, "Internal-PrePassCollectShadows.shader", ClassIDOf("Shader")},
    {65, "Internal-CombineDepthNormals.shader", ClassIDOf("Shader")},
    {66, "Internal-BlitCopy.shader", ClassIDOf("Shader")},
    {68, "Internal-Clear.shader", ClassIDOf("Shader")},
    {69, "Internal-Colored.shader", ClassIDOf("Shader")},
    {102, "Internal-Flare.shader", ClassIDOf("Shader")},
    {105, "Internal-Halo.shader", ClassIDOf("Shader")},
    {10001, "Soft.psd", ClassIDOf("Texture2D")},
    {9000, "Internal-GUITextureClip.shader", ClassIDOf("Shader")},
    {9001, "Internal-GUITextureClipText.shader", ClassIDOf("Shader")},
    {9002, "Internal-GUITexture.shader", ClassIDOf("Shader")},
    {9003, "Internal-GUITextureBlit.shader", ClassIDOf("Shader")},
    {10100, "Arial.ttf", ClassIDOf("Material")},
    {10101, "Font.shader", ClassIDOf("Shader")},
    {10102, "Arial.ttf", ClassIDOf("Font")},
    {10103, "Arial.ttf", ClassIDOf("Texture2D")},
    {10202, "Cube.fbx", ClassIDOf("Mesh")},
    {10206, "New-Cylinder.fbx", ClassIDOf("Mesh")},
    {10207, "New-Sphere.fbx", ClassIDOf("Mesh")},
    {10208, "New-Capsule.fbx", ClassIDOf("Mesh")},
    {10209, "New-Plane.fbx", ClassIDOf("Mesh")},
    {10210, "Quad.fbx", ClassIDOf("Mesh")},
    {10211, "icosphere.fbx", ClassIDOf("Mesh")},
    {10212, "icosahedron.fbx", ClassIDOf("Mesh")},
    {10213, "pyramid.fbx", ClassIDOf("Mesh")},
    {10200, "Sphere.fbx", ClassIDOf("Mesh")},
    {10203, "Cylinder.fbx", ClassIDOf("Mesh")},
    {10204, "Plane.fbx", ClassIDOf("Mesh")},
    {10205, "Capsule.fbx", ClassIDOf("Mesh")},
    {10401, "EscToExit_back.png", ClassIDOf("Texture2D")},
    {10402, "EscToExit_text.png", ClassIDOf("Texture2D")},
    {10411, "WarningSign.psd", ClassIDOf("Texture2D")},
    {10753, "Sprites-Default.shader", ClassIDOf("Shader")},
    {10754, "Sprites-Default.mat", ClassIDOf("Material")},
    {10760, "Particles-Additive.shader", ClassIDOf("Shader")},
    {10761, "Particles-AlphaBlended.shader", ClassIDOf("Shader")},
    {10770, "UI-Default.shader", ClassIDOf("Shader")},
    {10780, "Standard.shader", ClassIDOf("Shader")},
    {10790, "Sprites-Lit.shader", ClassIDOf("Shader")},
    {10800, "Skybox-SixFaces.shader", ClassIDOf("Shader")},
    {11000, "GameSkin/GameSkin.guiskin", ClassIDOf("MonoBehaviour")},
    {11001, "GameSkin/box.png", ClassIDOf("Texture2D")},
    {11002, "GameSkin/button active.png", ClassIDOf("Texture2D")},
    {11003, "GameSkin/button hover.png", ClassIDOf("Texture2D")},
    {11004, "GameSkin/button on hover.png", ClassIDOf("Texture2D")},
    {11005, "GameSkin/button on.png", ClassIDOf("Texture2D")},
    {11006, "GameSkin/button.png", ClassIDOf("Texture2D")},
    {11007, "GameSkin/horizontal scrollbar thumb.png", ClassIDOf("Texture2D")},
    {11008, "GameSkin/horizontal scrollbar.png", ClassIDOf("Texture2D")},
    {11009, "GameSkin/horizontalslider.png", ClassIDOf("Texture2D")},
    {11010, "GameSkin/slider thumb active.png", ClassIDOf("Texture2D")},
    {11011, "GameSkin/slider thumb.png", ClassIDOf("Texture2D")},
    {11012, "GameSkin/slidert humb hover.png", ClassIDOf("Texture2D")},
    {11013, "GameSkin/toggle active.png", ClassIDOf("Texture2D")},
    {11014, "GameSkin/toggle hover.png", ClassIDOf("Texture2D")},
    {11015, "GameSkin/toggle on hover.png", ClassIDOf("Texture2D")},
    {11016, "GameSkin/toggle on.png", ClassIDOf("Texture2D")},
    {11017, "GameSkin/toggle on active.png", ClassIDOf("Texture2D")},
    {11018, "GameSkin/toggle.png", ClassIDOf("Texture2D")},
    {11019, "GameSkin/vertical scrollbar thumb.png", ClassIDOf("Texture2D")},
    {11020, "GameSkin/vertical scrollbar.png", ClassIDOf("Texture2D")},
    {11021, "GameSkin/verticalslider.png", ClassIDOf("Texture2D")},
    {11022, "GameSkin/window on.png", ClassIDOf("Texture2D")},
    {11023, "GameSkin/window.png", ClassIDOf("Texture2D")},
    {11024, "GameSkin/textfield.png", ClassIDOf("Texture2D")},
    {11025, "GameSkin/textfield on.png", ClassIDOf("Texture2D")},
    {11026, "GameSkin/textfield hover.png", ClassIDOf("Texture2D")},
    {11998, "DeveloperConsole", ClassIDOf("MonoScript")},
    {11999, "UserAuthorizationDialog", ClassIDOf("MonoScript")},
    {12001, "GUISkin", ClassIDOf("MonoScript")},
};

/// The names looked for before the table is filled.
constexpr const char* kEarlyNames[] = {"Internal-Halo.shader",    "Internal-GUITexture.shader", "Soft.psd",
                                       "UI/UI-Default.shader", "UI/UI-DefaultFont.shader",   "Normal-Diffuse.shader"};

// Matches the whole string, including case and any folder prefix. GetResource uses it only while
// the table is unfilled, to decide between a silent null and going on with the look-up.
bool IsEarlyName(const char* name)
{
    for (const char* early : kEarlyNames)
        if (std::strcmp(name, early) == 0)
            return true;
    return false;
}

// The one ordering shared by the sort and the binary search; changing it for only one of them
// breaks look-ups. strcmp compares bytes, so capitals come before small letters: "Sphere.fbx"
// sorts before "icosphere.fbx". Equal pairs give false, as std::sort and std::lower_bound require.
bool RowLess(const BuiltinResourceManager::Row& row, const char* name, ClassIDType classID)
{
    const int order = std::strcmp(row.name, name);
    return order < 0 || (order == 0 && row.classID < classID);
}

RuntimeStatic<BuiltinResourceManager> gBuiltinResources(kMemResource, "", "BuiltinResourceManager");
} // namespace

void BuiltinResourceManager::Initialize()
{
    m_ResourceFilePath = kResourceFilePath;
    m_Filled = true;
    // Clearing first lets a repeated call rebuild the table without duplicate rows.
    m_Rows.clear();
    PersistentManager* persistent = GetPersistentManagerPtr();
    for (const TableRow& row : kTable)
    {
        // The IDs are resolved once, here, so the persistent manager must exist before this call.
        // Without it every row is still added, but with ID 0, and stays that way until the table
        // is filled again.
        const InstanceID id =
            persistent != nullptr ? persistent->PathAndLocalIDToInstanceID(m_ResourceFilePath.c_str(), row.localFileID) : 0;
        m_Rows.push_back(Row{row.name, row.classID, row.localFileID, id});
    }
    // FindRow's binary search relies on this order, so rows must not be appended or changed
    // afterwards without sorting again.
    std::sort(m_Rows.begin(), m_Rows.end(), [](const Row& a, const Row& b) { return RowLess(a, b.name, b.classID); });
}

const BuiltinResourceManager::Row* BuiltinResourceManager::FindRow(ClassIDType classID, const char* name) const
{
    // The 0 is a dummy value that the comparison ignores; the real key is captured by the lambda.
    // The search gives the first row not less than the key, which need not be a match: a Mesh
    // named "Cone.fbx" lands on "Cube.fbx".
    auto it = std::lower_bound(m_Rows.begin(), m_Rows.end(), 0, [&](const Row& row, int) { return RowLess(row, name, classID); });
    // The end test must come first, as a key beyond the last row leaves nothing to dereference.
    // The class and the name are then both compared to reject a mere neighbour. The returned
    // pointer refers into m_Rows and is invalid once the table is refilled or cleared.
    return it != m_Rows.end() && it->classID == classID && std::strcmp(it->name, name) == 0 ? &*it : nullptr;
}

InstanceID BuiltinResourceManager::GetInstanceID(ClassIDType classID, const char* name) const
{
    // A null name is caught here because FindRow passes it to strcmp, which does not accept null.
    // No object is loaded on this path.
    const Row* row = name != nullptr ? FindRow(classID, name) : nullptr;
    return row != nullptr ? row->instanceID : kInstanceIDNone;
}

Object* BuiltinResourceManager::GetResource(ClassIDType classID, const char* name)
{
    // A null name is replaced before anything else, since both the strcmp in IsEarlyName and the
    // message below need a real string.
    if (name == nullptr)
        name = "";
    // Before Initialize the rows are empty, so even an early name gets kInstanceIDNone from the
    // look-up; what it skips is this silent return.
    if (!m_Filled && !IsEarlyName(name))
        return nullptr;
    const InstanceID id = GetInstanceID(classID, name);
    Object* object = Object::IDToPointer(id);
    // The object's own class is checked, not just the row's, and a derived class is accepted. A
    // pair missing from the table, an object that did not load and an object of another class all
    // end in the same message.
    if (object != nullptr && IsDerivedFromClassID(object->GetClassID(), classID))
        return object;
    std::string message = "The resource ";
    message += name;
    message += " could not be loaded from the resource file!";
    ErrorString(message.c_str());
    return nullptr;
}

void BuiltinResourceManager::UnloadAll()
{
    // FindInstanceIDInMap is used instead of the IDToPointer of GetResource, so that objects not
    // in memory are not loaded merely to be deleted. Pointers obtained earlier from GetResource
    // are invalid after this loop.
    for (const Row& row : m_Rows)
        if (Object* object = Object::FindInstanceIDInMap(row.instanceID))
            Object::DeleteObject(object);
    // Clearing comes after the loop, which needs the rows' IDs. m_Filled stays true, so a later
    // GetResource goes through the look-up and does not return silently; only Initialize brings
    // the rows back.
    m_Rows.clear();
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Dereferences without a test, so it may be called only while the runtime static exists; code
    // that can run outside that time should use GetBuiltinResourceManagerPtr and test for null.
    return *gBuiltinResources.Get();
}

BuiltinResourceManager* GetBuiltinResourceManagerPtr()
{
    return gBuiltinResources.Get();
}

void InitializeBuiltinResources()
{
    // Call it after the persistent manager has been created, because the instance IDs are resolved
    // during this call and not at the first look-up.
    GetBuiltinResourceManager().Initialize();
}
