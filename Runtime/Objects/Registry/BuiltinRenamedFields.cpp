/*
 * Feeds the renamed-field registry with pairs of former and current field names, keyed by type
 * name. Most renames come from a constant table and are passed on as plain text, with no class
 * look-up. A rename that concerns a whole hierarchy is instead expanded through the class registry
 * into one entry per concrete class. That second path sees only classes already registered, so it
 * has to run after class registration.
 */
#include "Runtime/Objects/Registry/BuiltinRenamedFields.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"

namespace
{
/// (type name, former name, current name) of the engine classes' renamed fields.
struct BuiltinRename
{
    const char* typeName;
    const char* formerName;
    const char* currentName;
};

// Each row applies to exactly the type it names and isn't spread to derived classes. For example,
// the MeshFilter row maps the former "m_LodMesh" to "m_Mesh".
constexpr BuiltinRename kBuiltinRenames[] = {
    {"Camera", "is ortho graphic", "orthographic"},
    {"Light", "m_IndirectIntensity", "m_BounceIntensity"},
    {"RenderSettings", "m_Ambient", "m_AmbientLight"},
    {"RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity"},
    {"MeshFilter", "m_LodMesh", "m_Mesh"},
    {"LineRenderer", "m_WorldSpace", "m_UseWorldSpace"},
    {"RectTransform", "m_Position", "m_AnchoredPosition"},
    {"PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb"},
    {"PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb"},
    {"PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier"},
    {"PlayerSettings", "iPhoneBundleVersion", "bundleVersion"},
    {"GUISkin", "customStyles", "m_CustomStyles"},
    {"MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier"},
    {"PhysicsManager", "m_BounceTreshold", "m_BounceThreshold"},
    {"PolygonCollider2D", "m_Poly", "m_Points"},
    {"Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks"},
    {"Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics"},
    {"Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible"},
    {"AnimationClip", "m_UseCompression", "m_Compressed"},
    {"AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings"},
    {"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"},
    {"AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"},
    {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
    {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
    {"StateConstant", "m_ID", "m_PathID"},
    {"CharacterInfo", "width", "advance"},
};
} // namespace

void RegisterRenamedFieldForDerivedClasses(const char* className, const char* formerName, const char* currentName)
{
    if (className == nullptr)
        return;
    const ClassIDType classID = Object::ClassNameToClassID(className);
    // -1 means the name is unknown or the class registry doesn't exist yet; in both cases nothing
    // is registered.
    if (classID == -1)
        return;
    dynamic_array<ClassIDType> derived(kMemSerialization);
    // The true argument leaves out abstract classes, the named class included if it is abstract.
    Object::FindDerivedClassIDs(classID, derived, true);
    for (ClassIDType id : derived)
        if (const char* name = Object::ClassIDToClassName(id))
            RegisterRenamedField(name, formerName, currentName);
}

void RegisterBuiltinRenamedFields()
{
    for (const BuiltinRename& rename : kBuiltinRenames)
        RegisterRenamedField(rename.typeName, rename.formerName, rename.currentName);
    // Goes through the hierarchy, so it adds nothing as long as no class named Joint2D is
    // registered.
    RegisterRenamedFieldForDerivedClasses("Joint2D", "m_CollideConnected", "m_EnableCollision");
}
