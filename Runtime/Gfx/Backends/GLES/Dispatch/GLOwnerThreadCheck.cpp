/*
 * Holds the context's owner thread in one atomic and, where QUARN_GL_OWNER_CHECKS is defined, puts
 * forwarders in front of table entries. Each forwarder is a template instance for one slot, and
 * the function it calls sits in a static that all tables share. Wrapping also fills two parallel
 * arrays, which the reverse lookup scans to get from a forwarder to its function.
 */
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLOwnerThreadCheck.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace
{
std::atomic<ThreadID> s_Owner{};
// Counts the table in pointer-sized slots, so a field at byte offset 24 is slot 3 with 8-byte
// pointers.
constexpr size_t kEntryPointSlots = sizeof(GLEntryPoints) / sizeof(void*);
/// Per field, the forwarder and the function it calls, once wrapped.
void* s_Forwarders[kEntryPointSlots] = {};
void* s_Functions[kEntryPointSlots] = {};

#if defined(QUARN_GL_OWNER_CHECKS)
[[noreturn]] void ReportForeignThread(size_t field)
{
    const char* name = GLEntryPoints::FieldName(field);
    std::fprintf(stderr, "GL call %s from thread %lu: the GL context belongs to thread %lu\n",
                 name != nullptr ? name : "?", static_cast<unsigned long>(GetCurrentThreadID()),
                 static_cast<unsigned long>(s_Owner.load(std::memory_order_relaxed)));
    std::fflush(stderr);
    std::abort();
}

template <size_t Index, typename F> struct Checker;
template <size_t Index, typename R, typename... A> struct Checker<Index, R(GL_APIENTRY*)(A...)>
{
    static inline R(GL_APIENTRY* real)(A...) = nullptr;
    static R GL_APIENTRY Call(A... arguments)
    {
        if (!pthread_equal(GetCurrentThreadID(), s_Owner.load(std::memory_order_relaxed)))
            ReportForeignThread(Index);
        return real(arguments...);
    }
};

template <size_t Index, typename F> void Wrap(F& field)
{
    using Check = Checker<Index, F>;
    // A null entry stays null, so callers can still test whether a function was resolved.
    if (field == nullptr || field == &Check::Call)
        return;
    // One forwarder serves every table; a table that holds another function for this entry calls it directly.
    if (Check::real != nullptr && Check::real != field)
        return;
    Check::real = field;
    field = &Check::Call;
    s_Forwarders[Index] = reinterpret_cast<void*>(&Check::Call);
    s_Functions[Index] = reinterpret_cast<void*>(Check::real);
}
#endif
} // namespace

bool GLOwnerThreadChecksEnabled()
{
#if defined(QUARN_GL_OWNER_CHECKS)
    return true;
#else
    return false;
#endif
}

void InstallGLOwnerThreadCheck(GLEntryPoints& table, ThreadID owner)
{
    // Recorded before wrapping, so a forwarder finds the new owner from its first call on.
    NoteGLOwnerThread(owner);
#if defined(QUARN_GL_OWNER_CHECKS)
#define QUARN_GL_WRAP_CHECK(result, name, ...) Wrap<offsetof(GLEntryPoints, name) / sizeof(void*)>(table.name);
    QUARN_GL_ENTRY_POINTS(QUARN_GL_WRAP_CHECK)
#undef QUARN_GL_WRAP_CHECK
#else
    (void)table;
#endif
}

void NoteGLOwnerThread(ThreadID owner)
{
    s_Owner.store(owner, std::memory_order_relaxed);
}

void* GLFunctionBehindOwnerThreadCheck(void* address)
{
    if (address == nullptr)
        return nullptr;
    for (size_t i = 0; i < kEntryPointSlots; ++i)
        if (s_Forwarders[i] == address)
            return s_Functions[i];
    // Unwrapped entries, and every entry in builds without the checks, match no slot and come back
    // unchanged.
    return address;
}
