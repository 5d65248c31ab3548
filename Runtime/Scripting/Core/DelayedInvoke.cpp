// Delayed invocation through the delayed-call manager.
#include "Runtime/Scripting/Core/DelayedInvoke.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"

namespace
{
/// Both clocks of the manager.
constexpr int32_t kInvokeMode = kDelayedCallFixedStep | kDelayedCallUpdate;
// The bound itself is refused because ScriptingInvoke tests with a strict greater-than: 0.00001 is
// rejected, 0.00002 passes, and 0 gets in through its own comparison as the run-once case.
constexpr float kMinimumRepeatRate = 0.00001f;

const char* NameOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// A request outlives the caller's string, so it carries its own copy. FreeName is handed over with
// it and must release under the label used here, kMemString.
char* CopyName(const char* name)
{
    // The terminator is counted: "Fire" takes 5 bytes, and an empty name still allocates 1.
    const size_t length = std::strlen(name) + 1;
    char* copy = static_cast<char*>(AllocateLabelled(length, 16, kMemString, kAllocateOptionNone, "", __LINE__));
    std::memcpy(copy, name, length);
    return copy;
}

void FreeName(void* name)
{
    FreeLabelled(name, kMemString);
}

// Compares contents, since the stored pointer is a request's private copy and can't equal the
// pointer a caller searches with.
bool NameEquals(void* stored, void* name)
{
    return std::strcmp(static_cast<const char*>(stored), static_cast<const char*>(name)) == 0;
}
} // namespace

void ScriptingInvoke(MonoBehaviour& behaviour, const char* methodName, float delay, float repeatRate)
{
    // Not above the minimum (a NaN included) and not 0: refused before anything is allocated.
    if (!(repeatRate > kMinimumRepeatRate || repeatRate == 0.0f))
        RaiseQuarnException("Invoke repeat rate has to be larger than 0.00001F)");
    DelayedCallManager* delayed = GetDelayedCallManager();
    if (delayed == nullptr)
        return;
    delayed->ScheduleCall(&InvokeRepeatingCallback, behaviour.GetInstanceID(), CopyName(NameOrEmpty(methodName)), &FreeName,
                          kInvokeMode, delay, repeatRate);
}

void ScriptingCancelInvoke(MonoBehaviour& behaviour, const char* methodName)
{
    // The searched name is not copied: it only serves the comparison during this call. The
    // const_cast fits the untyped parameter, and NameEquals only reads.
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCalls(behaviour.GetInstanceID(), &InvokeRepeatingCallback, &NameEquals,
                             const_cast<char*>(NameOrEmpty(methodName)));
}

// With no comparison function the method name plays no part; the instance ID and the callback
// alone select the requests.
void ScriptingCancelInvoke(MonoBehaviour& behaviour)
{
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCalls(behaviour.GetInstanceID(), &InvokeRepeatingCallback);
}

bool ScriptingIsInvoking(MonoBehaviour& behaviour, const char* methodName)
{
    const DelayedCallManager* delayed = GetDelayedCallManager();
    // Without a manager nothing can be queued, so the answer is false.
    return delayed != nullptr && delayed->HasDelayedCall(behaviour.GetInstanceID(), &InvokeRepeatingCallback,
                                                         &NameEquals, const_cast<char*>(NameOrEmpty(methodName)));
}

bool ScriptingIsInvoking(MonoBehaviour& behaviour)
{
    const DelayedCallManager* delayed = GetDelayedCallManager();
    return delayed != nullptr && delayed->HasDelayedCall(behaviour.GetInstanceID(), &InvokeRepeatingCallback);
}

void InvokeRepeatingCallback(Object* object, void* methodName)
{
    // The cast gives null for a null object and for one of another class, so both end quietly. A
    // behaviour can also lack its managed instance, for example when its script type is invalid.
    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object);
    if (behaviour != nullptr && behaviour->GetInstance() != nullptr)
        behaviour->CallMethodByName(static_cast<const char*>(methodName));
}
