// Coroutines as functions: a script method returning an IEnumerator (tollan::Object*) that uses co_yield is a
// C++20 coroutine. `co_yield` hands the engine a yield instruction (WaitForSeconds, another coroutine, ...)
// or null for the next frame; `co_return` or the end of the body ends it. The call makes a managed
// FunctionEnumerator over the suspended frame; the frame lives in memory the collector scans, so references
// held in locals and arguments stay alive between steps.
#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Ref.h"
#include "Platform/Tollan/RootMemory.h"

namespace QuarnEngine
{
class CoroutinePromise
{
public:
    using Handle = std::coroutine_handle<CoroutinePromise>;

    /// Frames come from scanned memory; when that ran out the call raises System.OutOfMemoryException.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* frame) { tollan::FreeRootMemory(frame); }

    /// The managed enumerator over this frame (defined with FunctionEnumerator).
    tollan::Object* get_return_object();
    /// Managed iterators run nothing before the first MoveNext.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    template <class T>
        requires std::is_convertible_v<T*, tollan::Object*>
    std::suspend_always yield_value(T* instruction)
    {
        m_Current = instruction;
        return {};
    }
    template <class T>
        requires std::is_convertible_v<T*, tollan::Object*>
    std::suspend_always yield_value(tollan::Ref<T> instruction)
    {
        m_Current = instruction.Get();
        return {};
    }
    std::suspend_always yield_value(std::nullptr_t)
    {
        m_Current = nullptr;
        return {};
    }
    void return_void() { m_Current = nullptr; }
    /// A managed exception of the body goes on to the caller of MoveNext.
    void unhandled_exception() { m_Error = std::current_exception(); }

    tollan::Object* GetCurrent() const { return m_Current; }
    std::exception_ptr TakeError() { return std::exchange(m_Error, nullptr); }
    bool IsRunning() const { return m_Running; }
    void SetRunning(bool running) { m_Running = running; }

private:
    tollan::Object* m_Current = nullptr;
    std::exception_ptr m_Error;
    bool m_Running = false;
};
} // namespace QuarnEngine

/// Every function returning a managed object that uses co_yield or co_return is such a coroutine.
template <class... Arguments>
struct std::coroutine_traits<tollan::Object*, Arguments...>
{
    using promise_type = QuarnEngine::CoroutinePromise;
};
