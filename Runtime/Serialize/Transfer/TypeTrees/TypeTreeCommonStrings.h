// The common-string table of type trees: one constant buffer of the names most classes use, shared by every
// tree (a stored name offset with bit 31 set points into it), and the lookup set over it.
#pragma once

#include <cstddef>
#include <cstdint>

/// 1042 bytes of NUL-terminated names followed by one more NUL that ends the buffer. The offsets are part of
/// the file format and must never change.
inline constexpr char TypeTreeCommonStrings[] =
    "AABB\0AnimationClip\0AnimationCurve\0AnimationState\0Array\0Base\0BitField\0bitset\0bool\0char\0"
    "ColorRGBA\0Component\0data\0deque\0double\0dynamic_array\0FastPropertyName\0first\0float\0Font\0"
    "GameObject\0Generic Mono\0GradientNEW\0GUID\0GUIStyle\0int\0list\0long long\0map\0Matrix4x4f\0"
    "MdFour\0MonoBehaviour\0MonoScript\0m_ByteSize\0m_Curve\0m_EditorClassIdentifier\0m_EditorHideFlags\0"
    "m_Enabled\0m_ExtensionPtr\0m_GameObject\0m_Index\0m_IsArray\0m_IsStatic\0m_MetaFlag\0m_Name\0"
    "m_ObjectHideFlags\0m_PrefabInternal\0m_PrefabParentObject\0m_Script\0m_StaticEditorFlags\0m_Type\0"
    "m_Version\0Object\0pair\0PPtr<Component>\0PPtr<GameObject>\0PPtr<Material>\0PPtr<MonoBehaviour>\0"
    "PPtr<MonoScript>\0PPtr<Object>\0PPtr<Prefab>\0PPtr<Sprite>\0PPtr<TextAsset>\0PPtr<Texture>\0"
    "PPtr<Texture2D>\0PPtr<Transform>\0Prefab\0Quaternionf\0Rectf\0RectInt\0RectOffset\0second\0set\0"
    "short\0size\0SInt16\0SInt32\0SInt64\0SInt8\0staticvector\0string\0TextAsset\0TextMesh\0Texture\0"
    "Texture2D\0Transform\0TypelessData\0UInt16\0UInt32\0UInt64\0UInt8\0unsigned int\0"
    "unsigned long long\0unsigned short\0vector\0Vector2f\0Vector3f\0Vector4f\0"
    "m_ScriptingClassIdentifier\0";

/// Bytes of the names (the final NUL excluded).
inline constexpr size_t kTypeTreeCommonStringsSize = sizeof(TypeTreeCommonStrings) - 1;
static_assert(kTypeTreeCommonStringsSize == 1042, "the common-string offsets are fixed by the file format");

/// Bit of a stored name offset that selects the common buffer.
inline constexpr uint32_t kCommonStringBit = 0x80000000u;

/// Named pointers into the common buffer for the type names transfer routines pass most. Names that both lie
/// in the buffer compare by address.
namespace CommonString
{
inline constexpr const char* kBufferBegin = TypeTreeCommonStrings;
/// The NUL that ends the buffer; also the shared empty text.
inline constexpr const char* kBufferEnd = TypeTreeCommonStrings + kTypeTreeCommonStringsSize;

inline constexpr const char* kArray = TypeTreeCommonStrings + 49; // "Array"
inline constexpr const char* kBase = TypeTreeCommonStrings + 55; // "Base"
inline constexpr const char* kBool = TypeTreeCommonStrings + 76; // "bool"
inline constexpr const char* kChar = TypeTreeCommonStrings + 81; // "char"
inline constexpr const char* kColorRGBA = TypeTreeCommonStrings + 86; // "ColorRGBA"
inline constexpr const char* kData = TypeTreeCommonStrings + 106; // "data"
inline constexpr const char* kDouble = TypeTreeCommonStrings + 117; // "double"
inline constexpr const char* kFirst = TypeTreeCommonStrings + 155; // "first"
inline constexpr const char* kFloat = TypeTreeCommonStrings + 161; // "float"
inline constexpr const char* kInt = TypeTreeCommonStrings + 222; // "int"
inline constexpr const char* kMap = TypeTreeCommonStrings + 241; // "map"
inline constexpr const char* kPair = TypeTreeCommonStrings + 543; // "pair"
inline constexpr const char* kPPtrMaterial = TypeTreeCommonStrings + 581; // "PPtr<Material>"
inline constexpr const char* kPPtrObject = TypeTreeCommonStrings + 633; // "PPtr<Object>"
inline constexpr const char* kPPtrSprite = TypeTreeCommonStrings + 659; // "PPtr<Sprite>"
inline constexpr const char* kQuaternionf = TypeTreeCommonStrings + 741; // "Quaternionf"
inline constexpr const char* kRectf = TypeTreeCommonStrings + 753; // "Rectf"
inline constexpr const char* kSecond = TypeTreeCommonStrings + 778; // "second"
inline constexpr const char* kSet = TypeTreeCommonStrings + 785; // "set"
inline constexpr const char* kSInt16 = TypeTreeCommonStrings + 800; // "SInt16"
inline constexpr const char* kSInt32 = TypeTreeCommonStrings + 807; // "SInt32"
inline constexpr const char* kSInt64 = TypeTreeCommonStrings + 814; // "SInt64"
inline constexpr const char* kSInt8 = TypeTreeCommonStrings + 821; // "SInt8"
inline constexpr const char* kSize = TypeTreeCommonStrings + 795; // "size"
inline constexpr const char* kStaticvector = TypeTreeCommonStrings + 827; // "staticvector"
inline constexpr const char* kString = TypeTreeCommonStrings + 840; // "string"
inline constexpr const char* kTypelessData = TypeTreeCommonStrings + 894; // "TypelessData"
inline constexpr const char* kUInt16 = TypeTreeCommonStrings + 907; // "UInt16"
inline constexpr const char* kUInt32 = TypeTreeCommonStrings + 914; // "UInt32"
inline constexpr const char* kUInt64 = TypeTreeCommonStrings + 921; // "UInt64"
inline constexpr const char* kUInt8 = TypeTreeCommonStrings + 928; // "UInt8"
inline constexpr const char* kUnsignedInt = TypeTreeCommonStrings + 934; // "unsigned int"
inline constexpr const char* kVector = TypeTreeCommonStrings + 981; // "vector"
inline constexpr const char* kVector2f = TypeTreeCommonStrings + 988; // "Vector2f"
inline constexpr const char* kVector3f = TypeTreeCommonStrings + 997; // "Vector3f"
inline constexpr const char* kVector4f = TypeTreeCommonStrings + 1006; // "Vector4f"
} // namespace CommonString

/// True when `name` points into the common buffer (its end excluded).
inline bool IsCommonString(const char* name)
{
    const uintptr_t p = reinterpret_cast<uintptr_t>(name);
    return p >= reinterpret_cast<uintptr_t>(CommonString::kBufferBegin) &&
           p < reinterpret_cast<uintptr_t>(CommonString::kBufferEnd);
}

/// Compares two names: by address when both lie in the common buffer, byte-wise otherwise.
bool TypeTreeNamesEqual(const char* a, const char* b);

/// ELF hash of a name, its bytes taken as signed characters.
uint32_t CommonStringHash(const char* name);

/// The set of the common names, built once on first use (immutable afterwards, readable by any thread).
class CommonStringSet
{
public:
    static constexpr int kBucketCount = 19;
    /// The common copy of `name`, or null. A pointer already inside the buffer is returned as it is.
    static const char* Find(const char* name);
};
