// The lifecycle record, made on first use and freed with the runtime statics, and its one-time setup.
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
constinit EngineLifecycleCallbacks* g_Record = nullptr;
constinit StartupRegistration g_Registration = nullptr;

void DestroyRecord(void*)
{
    FreeLabelled(g_Record, kMemManager);
    g_Record = nullptr;
}

// The slot is a runtime static made on first access: the runtime-static pass does not create it, only frees it.
[[maybe_unused]] const bool g_SlotRegistered = (RegisterRuntimeStatic(nullptr, &DestroyRecord, 0, nullptr), true);
} // namespace

EngineLifecycleCallbacks& GetEngineLifecycleCallbacks()
{
    if (g_Record == nullptr)
    {
        void* memory = AllocateLabelled(sizeof(EngineLifecycleCallbacks), 16, kMemManager, kAllocateOptionNone, "",
                                        __LINE__);
        std::memset(memory, 0, sizeof(EngineLifecycleCallbacks));
        g_Record = static_cast<EngineLifecycleCallbacks*>(memory);
    }
    return *g_Record;
}

void RunOneTimeSetupCallbacks(EngineLifecycleCallbacks& record)
{
    if (record.oneTimeSetupDone)
        return;
    // Registrations add runtime statics and callbacks; both must exist before the setup list runs.
    if (g_Registration != nullptr)
        g_Registration();
    CreateRuntimeStatics();
    record.oneTimeSetup.Invoke();
    record.oneTimeSetupDone = true;
}

void EngineLifecycleCallbacks::Run(const FixedCallbackList<>& list)
{
    RunOneTimeSetupCallbacks(*this);
    list.Invoke();
}

void SetStartupRegistration(StartupRegistration registration)
{
    g_Registration = registration;
}

StartupRegistration GetStartupRegistration()
{
    return g_Registration;
}
