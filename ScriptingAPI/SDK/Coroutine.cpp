// FunctionEnumerator: the steps of a C++ coroutine as IEnumerator's MoveNext and Current.
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
// The address must be one that Handle::address() gave for this promise type, as stored by
// get_return_object.
CoroutinePromise::Handle FrameOf(void* frame)
{
    return CoroutinePromise::Handle::from_address(frame);
}

[[noreturn]] void RaiseInvalidOperation(const char* message)
{
    tollan::RaiseException(tollan::CreateCoreException("InvalidOperationException", message));
}

[[noreturn]] void RaiseOutOfMemory()
{
    tollan::RaiseException(tollan::CreateCoreException("OutOfMemoryException", nullptr));
}
} // namespace

void* CoroutinePromise::operator new(std::size_t bytes)
{
    if (void* frame = tollan::AllocateRootMemory(bytes)) [[likely]]
        return frame;
    RaiseOutOfMemory();
}

tollan::Object* CoroutinePromise::get_return_object()
{
    auto* enumerator = static_cast<FunctionEnumerator*>(static_cast<void*>(tollan::NewObject(FunctionEnumerator::ManagedClass())));
    if (enumerator == nullptr)
        RaiseOutOfMemory();
    // The enumerator holds the frame by raw address and is what destroys it, through Finalize.
    enumerator->m_Frame = Handle::from_promise(*this).address();
    return enumerator;
}

bool FunctionEnumerator::MoveNext()
{
    // A finished coroutine has no frame, so further calls keep returning false.
    if (m_Frame == nullptr)
        return false;
    CoroutinePromise::Handle frame = FrameOf(m_Frame);
    CoroutinePromise& promise = frame.promise();
    // A body that steps its own enumerator arrives here, and resuming a coroutine that is not
    // suspended is undefined behaviour.
    if (promise.IsRunning())
        RaiseInvalidOperation("The coroutine is already running.");
    promise.SetRunning(true);
    frame.resume();
    // This line is reached even when the body threw, because unhandled_exception stores the error
    // instead of letting it leave resume.
    promise.SetRunning(false);
    if (!frame.done()) [[likely]]
        return true;
    // The function ended, by its end, co_return or an exception it let out.
    std::exception_ptr error = promise.TakeError();
    // The error was taken out first because the promise dies with the frame. The running flag must
    // be clear by now, or Finalize would return without destroying anything.
    Finalize();
    if (error)
        std::rethrow_exception(error);
    return false;
}

tollan::Object* FunctionEnumerator::get_Current()
{
    return m_Frame != nullptr ? FrameOf(m_Frame).promise().GetCurrent() : nullptr;
}

void FunctionEnumerator::Reset()
{
    tollan::RaiseException(tollan::CreateCoreException("NotSupportedException", "Specified method is not supported."));
}

void FunctionEnumerator::Finalize()
{
    if (m_Frame == nullptr || FrameOf(m_Frame).promise().IsRunning())
        return;
    void* frame = m_Frame;
    // Cleared before the destruction, so a local's destructor that reaches this enumerator finds
    // no frame and cannot destroy it twice.
    m_Frame = nullptr;
    FrameOf(frame).destroy();
}
} // namespace QuarnEngine
