// AsyncOperation's finalizer: the native operation is released only when the handle has one, so a request
// that was never bound to an operation (a resource request the engine answered at once) finalizes quietly.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
void AsyncOperation::Finalize()
{
    if (m_Ptr == nullptr)
        return;
    InternalDestroy();
}
} // namespace QuarnEngine
