#include "Platform/Tollan/Internal/Finalizers.h"

#include <string>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Internal/RuntimeState.h"
#include "Platform/Tollan/Invoke.h"

namespace tollan
{
void RunFinalizer(Object* object)
{
    if (object == nullptr || object->klass == nullptr)
        return;
    const Method* finalizer = GetClassLayout(object->klass).finalizer;
    if (finalizer == nullptr)
        return;
    Object* exception = nullptr;
    Invoke(finalizer, object, nullptr, &exception);
    if (exception != nullptr)
    {
        std::string where = "the finalizer " + FormatMethod(finalizer);
        ReportUnhandledException(exception, where.c_str());
    }
}
} // namespace tollan
