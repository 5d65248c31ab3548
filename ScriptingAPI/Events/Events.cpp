// Stored listeners: their constructors and accessors, the stored type name's normalisation, validity, and
// the method lookup by name over the target's class chain.
#include <cstdint>
#include <cstring>
#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Events/StoredTypeName.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// QuarnEngine.ListenerArguments
void ListenerArguments::Construct() {}
tollan::Ref<Object> ListenerArguments::get_objectValue() { return m_ObjectValue; }
tollan::String* ListenerArguments::get_objectTypeName() { return m_ObjectTypeName; }
int32_t ListenerArguments::get_intValue() { return m_IntValue; }
float ListenerArguments::get_floatValue() { return m_FloatValue; }
tollan::String* ListenerArguments::get_stringValue() { return m_StringValue; }
// Stored data may hold any byte in the boolean: read as a byte, anything but 0 is true.
bool ListenerArguments::get_boolValue()
{
    uint8_t stored = 0;
    std::memcpy(&stored, &m_BoolValue, 1);
    return stored != 0;
}

void ListenerArguments::NormalizeTypeName()
{
    if (m_ObjectTypeName == nullptr || tollan::GetStringLength(m_ObjectTypeName) == 0)
        return;
    const std::u16string_view stored(tollan::GetStringChars(m_ObjectTypeName),
                                     static_cast<size_t>(tollan::GetStringLength(m_ObjectTypeName)));
    const std::u16string normalized = NormalizeStoredTypeName(stored);
    if (normalized.size() != stored.size())
        m_ObjectTypeName = tollan::NewStringFromUTF16(normalized.data(), static_cast<int32_t>(normalized.size()));
}

// QuarnEngine.SerializedListener
void SerializedListener::Construct()
{
    m_ListenerMode = ListenerMode::FromEvent;
    m_ArgumentValues = static_cast<ListenerArguments*>(tollan::NewObject(ListenerArguments::ManagedClass()));
    m_ListenerState = ListenerState::PlayerOnly;
}

bool SerializedListener::IsValid()
{
    return ::QuarnEngine::Object::op_Implicit(m_TargetObject) && m_FunctionName != nullptr &&
           tollan::GetStringLength(m_FunctionName) != 0;
}

// QuarnEngine.SerializedListenerGroup
void SerializedListenerGroup::Construct()
{
    m_Entries = tollan::List<SerializedListener*>::New();
}

// QuarnEngine.PersistentEventBase
namespace
{
bool IsPrimitive(const tollan::Type* type)
{
    const int32_t kind = tollan::GetTypeKind(type);
    return (kind >= tollan::kTypeBoolean && kind <= tollan::kTypeDouble) || kind == tollan::kTypeIntPtr ||
           kind == tollan::kTypeUIntPtr;
}

/// The default binder's test for one parameter: the same type, or a reference type the argument's class
/// derives from or implements (a value argument boxed into System.Object, say).
bool ParameterTakes(const tollan::Type* parameter, tollan::Class* argument)
{
    if (tollan::IsTypeByRef(parameter))
        return false;
    tollan::Class* parameterClass = tollan::GetTypeClass(parameter);
    if (parameterClass == nullptr || argument == nullptr)
        return false;
    if (parameterClass == argument)
        return true;
    return !tollan::IsClassValueType(parameterClass) && tollan::IsClassSubclassOf(argument, parameterClass);
}
} // namespace

void* PersistentEventBase::FindValidMethod(tollan::Object* target, tollan::String* functionName, tollan::ArrayRef<tollan::Object*> argumentTypes)
{
    if (target == nullptr || functionName == nullptr)
        return nullptr;
    const std::string name = tollan::StringToUTF8(functionName);
    const int64_t count = argumentTypes != nullptr ? tollan::GetArrayLength(argumentTypes.Get()) : 0;
    tollan::Object** typeObjects = argumentTypes != nullptr ? static_cast<tollan::Object**>(tollan::GetArrayData(argumentTypes.Get())) : nullptr;
    const tollan::Class* objectClass = tollan::GetCoreClasses().object;
    for (tollan::Class* klass = tollan::GetObjectClass(target); klass != nullptr && klass != objectClass;
         klass = tollan::GetClassParent(klass))
    {
        for (tollan::Method* method : tollan::GetClassMethods(klass))
        {
            if (!tollan::IsMethodInstance(method) || tollan::IsMethodGenericDefinition(method) ||
                name != tollan::GetMethodName(method) || tollan::GetMethodParamCount(method) != count)
                continue;
            bool takes = true;
            for (int64_t i = 0; i < count && takes; ++i)
                takes = ParameterTakes(tollan::GetMethodParamType(method, static_cast<int32_t>(i)),
                                       tollan::GetClassFromTypeObject(typeObjects[i]));
            if (!takes)
                continue;
            // Found at this level: accepted only when every parameter agrees with its requested type on being
            // primitive; otherwise the walk goes on with the base class.
            bool agrees = true;
            for (int64_t i = 0; i < count && agrees; ++i)
            {
                tollan::Class* requested = tollan::GetClassFromTypeObject(typeObjects[i]);
                agrees = IsPrimitive(tollan::GetMethodParamType(method, static_cast<int32_t>(i))) ==
                         IsPrimitive(tollan::GetClassType(requested));
            }
            if (agrees)
                return method;
            break;
        }
    }
    return nullptr;
}
} // namespace QuarnEngine
