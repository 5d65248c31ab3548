// The native class table: every engine ClassID with its registered name, base ClassID and abstract flag.
// ClassIDs are stored in serialized files, so these values are fixed. Classes pick their constants up from
// here at compile time (see ClassRegistration.h); a class missing here does not compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Ties native ClassIDs to their names, bases and abstract flags in one compile-time table, with
// two linear look-ups over it. The look-ups, by name and by ClassID, give a row index or -1, and
// ClassIDOf builds on the name look-up to turn a miss into a compile error. Bases are stored as
// ClassIDs, not row indexes, so climbing the hierarchy means looking up each baseClassID in turn
// until it is -1. Everything is constant data, so nothing here depends on the order of static
// initialization.
struct ClassTableEntry
{
    // Unique in the table. The highest value is 320, which fits the 327 slots of
    // kClassIDSlotCount; a ClassID of 327 or more would fall outside them.
    int32_t classID;
    // A string literal, never null: the name look-up builds a string_view from it, which needs a
    // terminated string.
    const char* name;
    /// -1 for the root class.
    int32_t baseClassID;
    // Not implied by having derived classes: Component and Texture2D serve as bases and are still
    // concrete.
    bool isAbstract;
};

// The rows ascend by ClassID, but the look-ups do not rely on it, and a base may stand after its
// derived class: GameObject (1) names 18, which comes later. Texture2D climbs 28, 27, 130, 18, 0
// and ends at -1. The IDs have gaps, so an ID is not a row index: Behaviour has ClassID 8 but sits
// at index 7.
inline constexpr ClassTableEntry kClassTable[] = {
    {0, "Object", -1, true},
    {1, "GameObject", 18, false},
    {2, "Component", 18, false},
    {3, "LevelGameManager", 9, true},
    {4, "Transform", 2, false},
    {5, "TimeManager", 6, false},
    {6, "GlobalGameManager", 9, true},
    {8, "Behaviour", 2, true},
    {9, "GameManager", 0, true},
    {11, "AudioManager", 6, false},
    {12, "ParticleAnimator", 2, false},
    {13, "InputManager", 6, false},
    {15, "EllipsoidParticleEmitter", 88, false},
    {18, "EditorExtension", 0, false},
    {19, "Physics2DSettings", 6, false},
    {20, "Camera", 8, false},
    {21, "Material", 130, false},
    {23, "MeshRenderer", 25, false},
    {25, "Renderer", 2, true},
    {26, "ParticleRenderer", 25, false},
    {27, "Texture", 130, true},
    {28, "Texture2D", 27, false},
    {30, "GraphicsSettings", 6, false},
    {33, "MeshFilter", 2, false},
    {43, "Mesh", 130, false},
    {47, "QualitySettings", 6, false},
    {48, "Shader", 49, false},
    {49, "TextAsset", 130, false},
    {50, "Rigidbody2D", 2, false},
    {53, "Collider2D", 8, true},
    {54, "Rigidbody", 2, false},
    {55, "PhysicsManager", 6, false},
    {56, "Collider", 2, true},
    {57, "Joint", 2, true},
    {58, "CircleCollider2D", 53, false},
    {60, "PolygonCollider2D", 53, false},
    {61, "BoxCollider2D", 53, false},
    {62, "PhysicsMaterial2D", 130, false},
    {65, "BoxCollider", 56, false},
    {68, "EdgeCollider2D", 53, false},
    {74, "AnimationClip", 207, false},
    {78, "TagManager", 6, false},
    {81, "AudioListener", 180, false},
    {82, "AudioSource", 180, false},
    {83, "AudioClip", 271, false},
    {84, "RenderTexture", 27, false},
    {88, "ParticleEmitter", 2, true},
    {89, "Cubemap", 28, false},
    {90, "Avatar", 130, false},
    {91, "AnimatorController", 93, false},
    {92, "GUILayer", 8, false},
    {93, "RuntimeAnimatorController", 130, true},
    {94, "ScriptMapper", 6, false},
    {95, "Animator", 320, false},
    {98, "DelayedCallManager", 6, false},
    {102, "TextMesh", 2, false},
    {104, "RenderSettings", 3, false},
    {108, "Light", 8, false},
    {111, "Animation", 8, false},
    {114, "MonoBehaviour", 8, false},
    {115, "MonoScript", 49, false},
    {116, "MonoManager", 6, false},
    {117, "Texture3D", 27, false},
    {120, "LineRenderer", 25, false},
    {121, "Flare", 130, false},
    {123, "LensFlare", 8, false},
    {124, "FlareLayer", 8, false},
    {128, "Font", 130, false},
    {129, "PlayerSettings", 6, false},
    {130, "NamedObject", 18, true},
    {131, "GUITexture", 133, false},
    {132, "GUIText", 133, false},
    {133, "GUIElement", 8, true},
    {141, "BuildSettings", 6, false},
    {142, "AssetBundle", 130, false},
    {143, "CharacterController", 56, false},
    {147, "ResourceManager", 6, false},
    {148, "NetworkView", 8, false},
    {149, "NetworkManager", 6, false},
    {150, "PreloadData", 130, false},
    {155, "MasterServerInterface", 6, false},
    {157, "LightmapSettings", 3, false},
    {180, "AudioBehaviour", 8, true},
    {198, "ParticleSystem", 2, false},
    {199, "ParticleSystemRenderer", 25, false},
    {200, "ShaderVariantCollection", 130, false},
    {207, "Motion", 130, true},
    {212, "SpriteRenderer", 25, false},
    {213, "Sprite", 130, false},
    {222, "CanvasRenderer", 2, false},
    {223, "Canvas", 8, false},
    {224, "RectTransform", 4, false},
    {225, "CanvasGroup", 8, false},
    {229, "AnchoredJoint2D", 230, true},
    {230, "Joint2D", 8, true},
    {231, "SpringJoint2D", 229, false},
    {232, "DistanceJoint2D", 229, false},
    {233, "HingeJoint2D", 229, false},
    {271, "SampleClip", 130, false},
    {300, "RuntimeInitializeOnLoadManager", 6, false},
    {301, "CloudWebServicesManager", 6, false},
    {303, "QuarnAnalyticsManager", 6, false},
    {310, "QuarnConnectSettings", 6, false},
    {320, "DirectorPlayer", 8, true},
};

// Follows the number of rows, so adding a class needs no second edit here.
inline constexpr size_t kClassTableSize = sizeof(kClassTable) / sizeof(kClassTable[0]);

/// Index of the entry with that name, or -1.
constexpr int32_t FindClassTableIndexByName(std::string_view name)
{
    // The first match wins, so a name entered twice would hide the later row.
    for (size_t i = 0; i < kClassTableSize; ++i)
    {
        // Compares the characters, not the pointers, and is case-sensitive: "Guitext" does not
        // find "GUIText".
        if (name == kClassTable[i].name)
            return static_cast<int32_t>(i);
    }
    // Zero cannot mean a miss, since index 0 is the row of Object.
    return -1;
}

/// The ClassID of the class registered under `name`. A name missing from the table does not compile.
consteval int32_t ClassIDOf(std::string_view name)
{
    // The result is a row index and must not be used as a ClassID: "Behaviour" gives 7 here, and
    // the function returns 8.
    const int32_t index = FindClassTableIndexByName(name);
    // No exception is ever thrown at run time: reaching a throw during constant evaluation makes
    // the call ill-formed, and the compiler stops there.
    if (index < 0)
        throw "the class is missing from the class table";
    return kClassTable[index].classID;
}

/// Index of the entry with that ClassID, or -1.
constexpr int32_t FindClassTableIndexByID(int32_t classID)
{
    // The gaps between the IDs rule out indexing the table directly, hence the scan.
    for (size_t i = 0; i < kClassTableSize; ++i)
    {
        // No row has ClassID -1, so passing on the root's baseClassID yields -1 and ends a climb.
        if (kClassTable[i].classID == classID)
            return static_cast<int32_t>(i);
    }
    return -1;
}
