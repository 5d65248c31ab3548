// The installed loading services.
#include "Runtime/Loading/LoadingServices.h"

#include <atomic>

namespace
{
// Value-initialised, so each entry is null and callers need to test only the entry they use, not
// the record.
constexpr LoadingServices kNoServices{};
std::atomic<const LoadingServices*> gServices{nullptr};
} // namespace

void SetLoadingServices(const LoadingServices* services)
{
    // Pairs with the acquire load below: a thread that sees the pointer also sees the entries
    // written before it was installed.
    gServices.store(services, std::memory_order_release);
}

const LoadingServices& GetLoadingServices()
{
    const LoadingServices* services = gServices.load(std::memory_order_acquire);
    return services != nullptr ? *services : kNoServices;
}
