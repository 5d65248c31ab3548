// The attributes' constructors and accessors, the component-rule queries over class attributes, and the
// equality of default values and native handle references.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Attribute.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// QuarnEngine.Serialization.FormerlySerializedAsAttribute
void FormerlySerializedAsAttribute::Construct(tollan::String* oldName)
{
    m_oldName = oldName;
}

tollan::String* FormerlySerializedAsAttribute::get_oldName()
{
    return m_oldName;
}

// These attributes hold no data: their presence on a class is the whole message, as
// HasOwnAttribute tests it for two of them below.
void SerializeField::Construct() {}
void SerializePrivateVariables::Construct() {}
void DisallowMultipleInclusionAttribute::Construct() {}
void EditorScriptAttribute::Construct() {}

void ComponentMenuPathAttribute::ConstructPath(tollan::String* menuPath)
{
    // A path given without an ordering gets 0, the same as passing 0 explicitly.
    ConstructOrdered(menuPath, 0);
}

void ComponentMenuPathAttribute::ConstructOrdered(tollan::String* menuPath, int32_t ordering)
{
    m_MenuPath = menuPath;
    m_Ordering = ordering;
}

tollan::String* ComponentMenuPathAttribute::get_menuPath()
{
    return m_MenuPath;
}

int32_t ComponentMenuPathAttribute::get_ordering()
{
    return m_Ordering;
}

// QuarnEngine.AttributeHelperEngine: each class below MonoBehaviour is asked for its own attributes.
namespace
{
/// The type's class and its bases, stopping before MonoBehaviour or at the end of the chain.
std::vector<tollan::Class*> ScriptClassChain(tollan::Object* type)
{
    // Classes are listed most-derived first: for C deriving from B deriving from MonoBehaviour the
    // result is C, B. MonoBehaviour itself, or a type with no class, gives an empty list.
    std::vector<tollan::Class*> chain;
    tollan::Class* stop = MonoBehaviour::ManagedClass();
    for (tollan::Class* klass = tollan::GetClassFromTypeObject(type); klass != nullptr && klass != stop;
         klass = tollan::GetClassParent(klass))
        chain.push_back(klass);
    return chain;
}

/// The class's own attributes only (the runtime keeps no inherited ones on a class): each base is asked itself.
bool HasOwnAttribute(tollan::Class* klass, tollan::Class* attribute)
{
    return tollan::ClassHasAttribute(klass, attribute);
}
} // namespace

// Returns the type object of the class nearest MonoBehaviour that carries the attribute, or null
// if none does. If both C and its base B carry it, the answer is B, which is why the chain is read
// backwards.
tollan::Object* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(tollan::Object* type)
{
    const std::vector<tollan::Class*> chain = ScriptClassChain(type);
    // Most-base first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (HasOwnAttribute(*it, DisallowMultipleInclusionAttribute::ManagedClass()))
            return tollan::GetTypeObject(tollan::GetClassType(*it));
    return nullptr;
}

void RequiredComponentsAttribute::ConstructOne(tollan::Object* requiredComponent)
{
    // Only the first slot is written; GetRequiredComponents skips slots that are null when it
    // merges several attributes.
    m_Type0 = requiredComponent;
}

void RequiredComponentsAttribute::ConstructTwo(tollan::Object* requiredComponent, tollan::Object* requiredComponent2)
{
    m_Type0 = requiredComponent;
    m_Type1 = requiredComponent2;
}

void RequiredComponentsAttribute::ConstructThree(tollan::Object* requiredComponent, tollan::Object* requiredComponent2,
                                                 tollan::Object* requiredComponent3)
{
    m_Type0 = requiredComponent;
    m_Type1 = requiredComponent2;
    m_Type2 = requiredComponent3;
}

// Walks from the type up towards MonoBehaviour and gathers the types named by each class's
// attributes, derived classes first. The result has one of three forms: null when no visited class
// has the attribute, a three-slot array that may hold nulls, or an array of the exact size without
// nulls. Duplicates are kept.
tollan::ArrayRef<tollan::Object*> AttributeHelperEngine::GetRequiredComponents(tollan::Object* type)
{
    tollan::Class* stop = MonoBehaviour::ManagedClass();
    tollan::Class* typeClass = tollan::GetCoreClasses().type;
    tollan::Class* attributeClass = RequiredComponentsAttribute::ManagedClass();
    // The collected types stay in a managed list (collector-visible) until the result array is made.
    tollan::Array* list = nullptr;
    int64_t count = 0;
    tollan::Class* klass = tollan::GetClassFromTypeObject(type);
    while (klass != nullptr && klass != stop)
    {
        tollan::Array* attributes = tollan::GetClassCustomAttributes(klass, attributeClass);
        // The walk steps to the parent before the attributes are examined. From here on klass is
        // the parent, so klass == stop below means that the class just read sits directly under
        // MonoBehaviour.
        klass = tollan::GetClassParent(klass);
        const int64_t found = tollan::GetArrayLength(attributes);
        for (int64_t i = 0; i < found; ++i)
        {
            auto* attribute = *static_cast<RequiredComponentsAttribute**>(tollan::GetArrayElementAddress(attributes, i));
            // The slots are taken in declaration order, which is also their order in the result.
            tollan::Object* types[] = {attribute->m_Type0, attribute->m_Type1, attribute->m_Type2};
            // One attribute on the class right below MonoBehaviour: its three types as they are.
            if (list == nullptr && found == 1 && klass == stop)
            {
                // This array always has three slots, so an attribute naming one type gives that
                // type and whatever the other two fields hold, nulls included. The shortcut needs
                // an unset list, since returning here would otherwise drop types collected from
                // derived classes.
                tollan::Array* result = tollan::NewArray(typeClass, 3);
                for (int64_t k = 0; k < 3; ++k)
                    *static_cast<tollan::Object**>(tollan::GetArrayElementAddress(result, k)) = types[k];
                return tollan::ArrayRef<tollan::Object *>(result);
            }
            for (tollan::Object* required : types)
            {
                // A null slot names no component and must not reach the merged result.
                if (required == nullptr)
                    continue;
                // The list's array length is its capacity, and count is the part in use. The fifth
                // type finds count and length both 4, so an array of 8 is made, the four entries
                // are copied and the new one goes to index 4.
                if (list == nullptr || count == tollan::GetArrayLength(list))
                {
                    tollan::Array* grown = tollan::NewArray(typeClass, count == 0 ? 4 : count * 2);
                    for (int64_t k = 0; k < count; ++k)
                        *static_cast<tollan::Object**>(tollan::GetArrayElementAddress(grown, k)) =
                            *static_cast<tollan::Object**>(tollan::GetArrayElementAddress(list, k));
                    list = grown;
                }
                *static_cast<tollan::Object**>(tollan::GetArrayElementAddress(list, count++)) = required;
            }
        }
        // Setting the list here also turns off the shortcut for the base classes still to come.
        // Count stays 0, so the next type found goes to index 0 of this array.
        if (found > 0 && list == nullptr)
            list = tollan::NewArray(typeClass, 4); // attributes that named no type still make a (possibly empty) list
    }
    // Null means that no attribute was found at all; attributes that named no type give an empty
    // array instead.
    if (list == nullptr)
        return nullptr;
    // Trims the spare capacity: three types held in a list of four slots give an array of three.
    tollan::Array* result = tollan::NewArray(typeClass, count);
    for (int64_t k = 0; k < count; ++k)
        *static_cast<tollan::Object**>(tollan::GetArrayElementAddress(result, k)) =
            *static_cast<tollan::Object**>(tollan::GetArrayElementAddress(list, k));
    return tollan::ArrayRef<tollan::Object *>(result);
}

// One marked class anywhere in the chain is enough, so a script deriving from a marked script also
// counts.
bool AttributeHelperEngine::CheckIsEditorScript(tollan::Object* type)
{
    for (tollan::Class* klass : ScriptClassChain(type))
        if (HasOwnAttribute(klass, EditorScriptAttribute::ManagedClass()))
            return true;
    return false;
}

void PropertyAttribute::Construct() {}

void SpacingAttribute::ConstructDefault()
{
    // The default height is 8.
    ConstructHeight(8.0f);
}

void SpacingAttribute::ConstructHeight(float value)
{
    height = value;
}

void TextLinesAttribute::Construct(int32_t minimum, int32_t maximum)
{
    minLines = minimum;
    maxLines = maximum;
}

void HintTextAttribute::Construct(tollan::String* value)
{
    text = value;
}

void LoadTypeAttribute::Construct()
{
    m_LoadType = 0;
}

int32_t LoadTypeAttribute::get_loadType()
{
    return m_LoadType;
}

void LoadTypeAttribute::set_loadType(int32_t value)
{
    m_LoadType = value;
}

void HeaderAttribute::Construct(tollan::String* value)
{
    header = value;
}

void RangeAttribute::Construct(float minimum, float maximum)
{
    PropertyAttribute::Construct();
    // The bounds are stored as given, with no check that min is below max.
    min = minimum;
    max = maximum;
}

void HideInInspector::Construct() {}
void ExcludeFromDocsAttribute::Construct() {}

void StructAlignmentAttribute::Construct()
{
    Align = 1;
}

void DefaultValueAttribute::Construct(tollan::String* value)
{
    m_DefaultValue = value;
}

tollan::String* DefaultValueAttribute::get_Value()
{
    return m_DefaultValue;
}

bool DefaultValueAttribute::Equals(tollan::Object* obj)
{
    // Null or an object of another type is unequal, not an error. The test must precede the cast
    // below, which does no checking of its own.
    if (obj == nullptr || !tollan::IsInstanceOf(obj, ManagedClass()))
        return false;
    tollan::String* other = static_cast<DefaultValueAttribute*>(obj)->m_DefaultValue;
    // Two attributes without a value are equal, and one without a value never equals one that has
    // it.
    if (m_DefaultValue == nullptr)
        return other == nullptr;
    // The text is compared, not the string objects, so two separate strings with the same
    // characters are equal.
    return other != nullptr && tollan::StringToUTF8(m_DefaultValue) == tollan::StringToUTF8(other);
}

int32_t DefaultValueAttribute::GetHashCode()
{
    if (m_DefaultValue == nullptr)
        return static_cast<int32_t>(reinterpret_cast<uintptr_t>(this) >> 3);
    // Hashes the same UTF-8 text that Equals compares, so equal non-null values get equal hashes.
    // The cast narrows the result to 32 bits.
    return static_cast<int32_t>(std::hash<std::string>()(tollan::StringToUTF8(m_DefaultValue)));
}

// QuarnEngine.NativeHandleReference
void NativeHandleReference::Construct() {}

bool NativeHandleReference::op_Equality(tollan::Ref<NativeHandleReference> x, tollan::Ref<NativeHandleReference> y)
{
    // A reference with no handle counts as null.
    const void* left = x != nullptr ? x->m_Handle : nullptr;
    const void* right = y != nullptr ? y->m_Handle : nullptr;
    // Identity is that of the handle: two distinct reference objects holding the same handle are
    // equal.
    return left == right;
}

bool NativeHandleReference::Equals(tollan::Object* o)
{
    // The cast is made only after the type check; otherwise null is handed to op_Equality.
    NativeHandleReference* other =
        o != nullptr && tollan::IsInstanceOf(o, ManagedClass()) ? static_cast<NativeHandleReference*>(o) : nullptr;
    return op_Equality(this, other);
}

int32_t NativeHandleReference::GetHashCode()
{
    // Folds the upper half of the address into the lower, so handles that differ only above bit 31
    // still hash differently. A handle of 0x100000010 gives 0x11, and a null handle gives 0. Equal
    // handles give equal hashes, in step with op_Equality.
    const auto handle = reinterpret_cast<uintptr_t>(m_Handle);
    return static_cast<int32_t>(handle ^ (handle >> 32));
}

// QuarnEngine.HumanBone
tollan::String* HumanBone::get_boneName()
{
    return m_BoneName;
}

void HumanBone::set_boneName(tollan::String* value)
{
    m_BoneName = value;
}

tollan::String* HumanBone::get_humanName()
{
    return m_HumanName;
}

void HumanBone::set_humanName(tollan::String* value)
{
    m_HumanName = value;
}

// QuarnEngine.HostData
void HostData::Construct() {}

bool HostData::get_useNat()
{
    // The flag is stored as a number: the setter writes 1 or 0, and the getter takes a value other
    // than 0 as true. m_PasswordProtected follows the same scheme.
    return m_Nat != 0;
}

void HostData::set_useNat(bool value)
{
    m_Nat = value ? 1 : 0;
}

tollan::String* HostData::get_gameType()
{
    return m_GameType;
}

void HostData::set_gameType(tollan::String* value)
{
    m_GameType = value;
}

tollan::String* HostData::get_gameName()
{
    return m_GameName;
}

void HostData::set_gameName(tollan::String* value)
{
    m_GameName = value;
}

int32_t HostData::get_connectedPlayers()
{
    return m_ConnectedPlayers;
}

void HostData::set_connectedPlayers(int32_t value)
{
    // Stored as given, without comparing it with m_PlayerLimit.
    m_ConnectedPlayers = value;
}

int32_t HostData::get_playerLimit()
{
    return m_PlayerLimit;
}

void HostData::set_playerLimit(int32_t value)
{
    m_PlayerLimit = value;
}

tollan::ArrayRef<tollan::String*> HostData::get_ip()
{
    return m_IP;
}

void HostData::set_ip(tollan::ArrayRef<tollan::String*> value)
{
    m_IP = value;
}

int32_t HostData::get_port()
{
    return m_Port;
}

void HostData::set_port(int32_t value)
{
    m_Port = value;
}

bool HostData::get_passwordProtected()
{
    return m_PasswordProtected != 0;
}

void HostData::set_passwordProtected(bool value)
{
    m_PasswordProtected = value ? 1 : 0;
}

tollan::String* HostData::get_comment()
{
    return m_Comment;
}

void HostData::set_comment(tollan::String* value)
{
    m_Comment = value;
}

tollan::String* HostData::get_guid()
{
    return m_GUID;
}

void HostData::set_guid(tollan::String* value)
{
    m_GUID = value;
}
} // namespace QuarnEngine
