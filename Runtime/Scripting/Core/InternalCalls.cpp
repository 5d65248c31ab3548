// The internal-call table forwarded to the managed runtime's table.
#include "Runtime/Scripting/Core/InternalCalls.h"

#include <atomic>

#include "Platform/Tollan/InternalCalls.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
std::atomic<void (*)()> gInternalCallDriver{nullptr};
} // namespace

void RegisterInternalCall(const char* name, InternalCallFunction function)
{
    // Refused here, so the error goes to the engine log rather than the runtime's.
    if (name == nullptr || name[0] == '\0' || function == nullptr)
    {
        ErrorString("RegisterInternalCall: an internal call needs a name and a function");
        return;
    }
    tollan::RegisterInternalCall(name, function);
}

InternalCallFunction FindInternalCall(const char* name)
{
    if (name == nullptr)
        return nullptr;
    return tollan::FindInternalCall(name);
}

void SetInternalCallDriver(void (*driver)())
{
    gInternalCallDriver.store(driver, std::memory_order_release);
}

void RegisterAllInternalCalls()
{
    if (void (*driver)() = gInternalCallDriver.load(std::memory_order_acquire))
        driver();
}
