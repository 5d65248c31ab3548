// AsyncOperation's finalizer: the native operation is released only when the handle has one, so a request
// that was never bound to an operation (a resource request the engine answered at once) finalizes quietly.
#include "ScriptingAPI/Calls/ResolvedCall.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
void AsyncOperation::Finalize()
{
    if (m_Ptr == nullptr)
        return;
    QUARN_RESOLVED_CALL(destroy, void (*)(AsyncOperation*), "QuarnEngine.AsyncOperation::InternalDestroy");
    destroy(this);
}
} // namespace QuarnEngine
