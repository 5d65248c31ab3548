// MonoBehaviour: calling script methods by handle and by name with one optional argument, and delivering
// native messages to script methods.
#include "Runtime/Scripting/Core/MonoBehaviour.h"

#include <cstring>

#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Physics/Interface/IPhysics.h"
#include "Runtime/Physics2D/Interface/IPhysics2D.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace
{
/// A boxed value converted to a primitive parameter kind; false when no conversion exists.
struct ConvertedValue
{
    alignas(8) unsigned char bytes[8];
};

bool ConvertPrimitive(ScriptingObjectPtr argument, int32_t argumentKind, int32_t parameterKind, ConvertedValue& out,
                      void*& pointer)
{
    void* value = UnboxScriptingValue(argument);
    if (value == nullptr)
        return false;
    if (argumentKind == parameterKind)
    {
        pointer = value;
        return true;
    }
    double number = 0.0;
    if (argumentKind == tollan::kTypeSingle)
        number = *static_cast<const float*>(value);
    else if (argumentKind == tollan::kTypeDouble)
        number = *static_cast<const double*>(value);
    else if (argumentKind == tollan::kTypeInt32)
        number = *static_cast<const int32_t*>(value);
    else
        return false;
    switch (parameterKind)
    {
    case tollan::kTypeDouble:
        if (argumentKind == tollan::kTypeSingle || argumentKind == tollan::kTypeInt32)
        {
            const double converted = number;
            std::memcpy(out.bytes, &converted, sizeof(converted));
            pointer = out.bytes;
            return true;
        }
        return false;
    case tollan::kTypeSingle:
        if (argumentKind == tollan::kTypeDouble || argumentKind == tollan::kTypeInt32)
        {
            const float converted = float(number);
            std::memcpy(out.bytes, &converted, sizeof(converted));
            pointer = out.bytes;
            return true;
        }
        return false;
    case tollan::kTypeInt32:
        if (argumentKind == tollan::kTypeDouble || argumentKind == tollan::kTypeSingle)
        {
            // Truncation toward zero; values outside the range of int32 have no conversion.
            if (!(number > -2147483649.0 && number < 2147483648.0))
                return false;
            const int32_t converted = int32_t(number);
            std::memcpy(out.bytes, &converted, sizeof(converted));
            pointer = out.bytes;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

ScriptingMethodPtr MonoBehaviour::FindMethod(const char* name) const
{
    if (GetInstance() == nullptr)
        return nullptr;
    return FindScriptingMethodWithFlags(GetClass(), name, -1, kScriptingMethodInstanceOnly);
}

bool MonoBehaviour::CallMethodNoArgs(ScriptingMethodPtr method)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || method == nullptr)
        return false;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(exception);
    return exception == nullptr;
}

bool MonoBehaviour::CallMethodByName(const char* name)
{
    if (GetInstance() == nullptr)
        return false;
    ScriptingMethodPtr method =
        FindScriptingMethodWithFlags(GetClass(), name, 0, kScriptingMethodInstanceOnly | kScriptingMethodNoParameters);
    if (method == nullptr)
        return false;
    return CallMethodNoArgs(method);
}

ScriptingObjectPtr MonoBehaviour::CallMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                         ScriptingExceptionPtr& exception)
{
    exception = nullptr;
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || method == nullptr)
        return nullptr;
    const char* methodName = GetScriptingMethodName(method);
    const int32_t parameterCount = GetScriptingMethodParamCount(method);
    if (parameterCount > 0 && argument == nullptr)
    {
        ErrorStringObject(FormatString("Failed to call function %s of class %s\n", methodName, GetScriptClassName().c_str()) +
                              FormatString("Calling function %s with no parameters but the function requires %d.",
                                           methodName, parameterCount),
                          GetInstanceID());
        return nullptr;
    }
    if (argument != nullptr && parameterCount != 0 && parameterCount != 1)
    {
        ErrorStringObject(FormatString("Failed to call function %s of class %s\n", methodName, GetScriptClassName().c_str()) +
                              FormatString("Calling function %s with 1 parameter but the function requires %d.",
                                           methodName, parameterCount),
                          GetInstanceID());
        return nullptr;
    }

    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.logException = false;
    // The converted value must outlive the call: the invocation keeps a pointer to it.
    ConvertedValue converted;
    if (parameterCount == 1)
    {
        ScriptingTypePtr parameterType = GetScriptingMethodParamType(method, 0);
        const int32_t parameterKind = GetScriptingTypeKind(parameterType);
        ScriptingClassPtr parameterClass = GetScriptingClassFromType(parameterType);
        ScriptingClassPtr argumentClass = GetScriptingObjectClass(argument);
        const int32_t argumentKind = GetScriptingTypeKind(GetScriptingClassType(argumentClass));
        void* pointer = nullptr;
        bool passed = false;
        if (parameterKind >= tollan::kTypeBoolean && parameterKind <= tollan::kTypeDouble)
            passed = ConvertPrimitive(argument, argumentKind, parameterKind, converted, pointer);
        else if (parameterKind == tollan::kTypeString)
        {
            passed = argumentKind == tollan::kTypeString;
            pointer = argument;
        }
        else if (parameterKind == tollan::kTypeObject)
        {
            passed = true;
            pointer = argument;
        }
        else if (parameterKind == tollan::kTypeValueType)
        {
            passed = argumentClass == parameterClass;
            pointer = UnboxScriptingValue(argument);
        }
        else
        {
            passed = IsScriptingClassSubclassOf(argumentClass, parameterClass);
            pointer = argument;
        }

        if (!passed)
        {
            // Nothing fits directly: the managed side calls it through reflection.
            ScriptingInvocation reflected(GetCommonScriptingClasses().setupCoroutineInvokeMember);
            if (reflected.method == nullptr)
                return nullptr;
            reflected.objectInstanceIDContextForException = GetInstanceID();
            reflected.logException = false;
            reflected.arguments.AddObject(instance);
            reflected.arguments.AddString(methodName);
            reflected.arguments.AddObject(argument);
            return reflected.Invoke(exception);
        }
        if ((parameterKind >= tollan::kTypeBoolean && parameterKind <= tollan::kTypeDouble) ||
            parameterKind == tollan::kTypeValueType)
            invocation.arguments.AddStruct(pointer);
        else
            invocation.arguments.AddObject(static_cast<ScriptingObjectPtr>(pointer));
    }
    return invocation.Invoke(exception);
}

Coroutine* MonoBehaviour::InvokeAndStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument)
{
    const InstanceID id = GetInstanceID();
    ScriptingObjectPtr instance = GetInstance();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = CallMethodWithArgument(method, argument, exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, id, "");
        return nullptr;
    }
    // The method may have destroyed this behaviour.
    if (result == nullptr || GetCachedPtrFromScriptingWrapper(instance) == nullptr)
        return nullptr;
    return TryStartCoroutineFromResult(*this, method, result);
}

// --- Native messages ---

void MonoBehaviour::HandleNotifyMessage(Object* receiver, int32_t messageID, MessageArgument* argument)
{
    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(receiver);
    if (behaviour == nullptr || behaviour->SkipsCalls())
        return;
    ScriptingMethodPtr method = behaviour->GetMethod(kFirstNativeMessageSlot + messageID);
    if (method == nullptr)
        return;
    const MessageHandlerTable* table = GetMessageHandlerTable();
    const MessageDescriptor* descriptor = table != nullptr ? table->GetDescriptor(messageID) : nullptr;
    if (!behaviour->GetEnabled() && descriptor != nullptr && (descriptor->options & kMessageNotToDisabledScripts) != 0)
        return;

    ScriptingObjectPtr instance = behaviour->GetInstance();
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = behaviour->GetInstanceID();
    MessageArgument none;
    const MessageArgument& data = argument != nullptr ? *argument : none;
    switch (data.kind)
    {
    case kMessageKindNone:
        break;
    case kMessageKindInt:
        invocation.arguments.AddInt(data.GetInt());
        break;
    case kMessageKindBool:
        invocation.arguments.AddBoolean(data.GetBool());
        break;
    case kMessageKindFloat:
        invocation.arguments.AddFloat(data.GetFloat());
        break;
    case kMessageKindScriptObject:
    {
        ScriptingClassPtr objectClass = GetScriptingObjectClass(data.scriptObject);
        ScriptingClassPtr parameterClass = GetScriptingClassFromType(GetScriptingMethodParamType(method, 0));
        if (objectClass != nullptr && parameterClass != nullptr && !IsScriptingClassSubclassOf(objectClass, parameterClass))
        {
            ErrorStringObject(FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                           GetScriptingMethodName(method), GetScriptingClassName(parameterClass),
                                           GetScriptingClassName(objectClass)),
                              behaviour->GetInstanceID());
            return;
        }
        invocation.arguments.AddObject(data.scriptObject);
        break;
    }
    case kMessageKindCollision:
    {
        IPhysics* physics = GetIPhysics();
        invocation.arguments.AddObject(physics != nullptr ? physics->ConvertCollisionToScripting(data.GetPointer()) : nullptr);
        break;
    }
    case kMessageKindCollision2D:
    {
        IPhysics2D* physics = GetIPhysics2D();
        invocation.arguments.AddObject(physics != nullptr ? physics->ConvertContactToCollision2D(data.GetPointer())
                                                          : nullptr);
        break;
    }
    default:
        invocation.arguments.AddObject(GetOrCreateScriptingWrapper(static_cast<Object*>(data.GetPointer())));
        break;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(exception);
    if (exception == nullptr && result != nullptr && GetCachedPtrFromScriptingWrapper(instance) != nullptr)
        TryStartCoroutineFromResult(*behaviour, method, result);
}

bool MonoBehaviour::CanHandleNotifyMessage(Object* receiver, int32_t messageID)
{
    const MonoBehaviour* behaviour = dynamic_cast<const MonoBehaviour*>(receiver);
    return behaviour != nullptr && behaviour->GetInstance() != nullptr &&
           behaviour->GetMethod(kFirstNativeMessageSlot + messageID) != nullptr;
}

uint32_t MonoBehaviour::GetNotificationMask() const
{
    if (GetInstance() == nullptr)
        return 0;
    auto has = [this](const MessageDescriptor& message) {
        return message.messageID >= 0 && GetMethod(kFirstNativeMessageSlot + message.messageID) != nullptr;
    };
    uint32_t mask = 0;
    if (has(kOnCollisionStay))
        mask |= 1u << 0;
    if (has(kOnCollisionEnter) || has(kOnCollisionExit))
        mask |= 1u << 1;
    if (has(kOnWillRenderObject))
        mask |= 1u << 4;
    if (has(kOnAnimatorMove))
        mask |= 1u << 6;
    if (has(kOnAnimatorIK))
        mask |= 1u << 7;
    if (has(kOnCollisionEnter2D) || has(kOnCollisionExit2D) || has(kOnCollisionStay2D))
        mask |= 1u << 8;
    if (has(kOnTriggerStay))
        mask |= 1u << 9;
    return mask;
}
