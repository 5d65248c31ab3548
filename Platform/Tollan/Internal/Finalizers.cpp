#include "Platform/Tollan/Internal/Finalizers.h"

#include <string>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Internal/RuntimeState.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Runtime.h"

namespace tollan
{
namespace
{
thread_local int32_t tFinalizerDepth = 0;
} // namespace

bool IsRunningFinalizer()
{
    return tFinalizerDepth > 0;
}

void RunFinalizer(Object* object)
{
    if (object == nullptr || object->klass == nullptr)
        return;
    const Method* finalizer = GetClassLayout(object->klass).finalizer;
    if (finalizer == nullptr)
        return;
    // The flag covers the report too: the unhandled-exception handlers learn that a finalizer raised.
    ++tFinalizerDepth;
    Object* exception = nullptr;
    Invoke(finalizer, object, nullptr, &exception);
    if (exception != nullptr)
    {
        std::string where = "the finalizer " + FormatMethod(finalizer);
        ReportUnhandledException(exception, where.c_str());
    }
    --tFinalizerDepth;
}
} // namespace tollan
