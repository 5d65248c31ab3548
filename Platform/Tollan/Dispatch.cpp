// Slot calls that leave the fast path, and static constructors: run once, on the first thread that touches
// the class, while other threads wait.
#include "Platform/Tollan/Dispatch.h"

#include <condition_variable>
#include <mutex>
#include <string>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/GCHandle.h"
#include "Platform/Tollan/Internal/CallFrame.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/String.h"

namespace tollan
{
namespace
{
constexpr int32_t kNotRun = 0;
constexpr int32_t kRunning = 1;
constexpr int32_t kDone = 2;
constexpr int32_t kFailed = 3;

std::mutex& InitMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::condition_variable& InitDone()
{
    static std::condition_variable* done = new std::condition_variable;
    return *done;
}

std::string FullName(const Class* klass)
{
    return klass->nameSpace.empty() ? klass->name : klass->nameSpace + "." + klass->name;
}

void SetState(Class* klass, int32_t state)
{
    __atomic_store_n(&klass->initialized, state, __ATOMIC_RELEASE);
}

Object* TypeInitializationError(Class* klass)
{
    Object* inner = GetGCHandleTarget(klass->initError);
    const std::string innerText = StringToUTF8(GetExceptionMessage(inner));
    return NewCoreException(GetCoreClasses().typeInitializationException,
                            "The type initializer for '%s' threw an exception: %s", FullName(klass).c_str(),
                            innerText.c_str());
}
} // namespace

bool TryInitializeClass(Class* klass, Object** exception)
{
    *exception = nullptr;
    if (__atomic_load_n(&klass->initialized, __ATOMIC_ACQUIRE) == kDone)
        return true;
    if (!IsSealed(klass) && !SealClass(klass))
        return true;
    if (klass->parent != nullptr && !TryInitializeClass(klass->parent, exception))
        return false;
    std::unique_lock<std::mutex> lock(InitMutex());
    for (;;)
    {
        const int32_t state = klass->initialized;
        if (state == kDone)
            return true;
        if (state == kFailed)
        {
            lock.unlock();
            *exception = TypeInitializationError(klass);
            return false;
        }
        if (state == kRunning)
        {
            // The running thread itself sees the class as its constructor has made it so far.
            if (klass->initThread == std::this_thread::get_id())
                return true;
            InitDone().wait(lock);
            continue;
        }
        if (klass->staticConstructor == nullptr)
        {
            SetState(klass, kDone);
            return true;
        }
        klass->initThread = std::this_thread::get_id();
        SetState(klass, kRunning);
        lock.unlock();
        Object* raised = nullptr;
        Invoke(klass->staticConstructor, nullptr, nullptr, &raised);
        lock.lock();
        if (raised != nullptr)
            klass->initError = NewGCHandle(raised);
        klass->initThread = std::thread::id();
        SetState(klass, raised != nullptr ? kFailed : kDone);
        InitDone().notify_all();
    }
}

void RunClassConstructor(Class* klass)
{
    Object* exception = nullptr;
    if (klass != nullptr && !TryInitializeClass(klass, &exception))
        RaiseException(exception);
}

namespace dispatch_detail
{
void RaiseBadSlot(const Object* object, int32_t slot, const Class* interfaceClass)
{
    const CoreClasses& core = GetCoreClasses();
    if (object == nullptr)
        RaiseNullReference();
    if (interfaceClass != nullptr)
        RaiseException(NewCoreException(core.missingMethodException,
                                        "%s implements no method of slot %d of %s.", object->klass->name.c_str(),
                                        slot, FullName(interfaceClass).c_str()));
    RaiseException(NewCoreException(core.missingMethodException, "%s has no virtual slot %d.",
                                    object->klass->name.c_str(), slot));
}

Object* CallGeneric(const MethodSlot& slot, Object* target, void* const* arguments)
{
    const Method* method = slot.method;
    if (method == nullptr)
        RaiseException(NewCoreException(GetCoreClasses().missingMethodException, "The slot holds no implementation."));
    if (method->invoker == nullptr)
        RaiseException(NewCoreException(GetCoreClasses().missingMethodException, "Method '%s' has no implementation.",
                                        FormatMethod(method).c_str()));
    CallFrame frame(method);
    return method->invoker(method->callable, method, target, arguments);
}

void* UnboxResult(Object* result)
{
    if (result == nullptr)
        RaiseException(NewCoreException(GetCoreClasses().nullReferenceException, "The call gave no value."));
    return Unbox(result);
}
} // namespace dispatch_detail
} // namespace tollan
