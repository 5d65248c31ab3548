// GLCallCounter: replaces every resolved entry of a dispatch table with a forwarder that counts the call and
// then calls the real function, so tests and benchmarks can judge batching and state caching by the GL calls
// that reach the driver. One counter at a time per process; the real pointers return when it is destroyed.
#pragma once

#include <cstddef>
#include <cstring>

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLEntryPoints.h"

class GLCallCounter
{
public:
    explicit GLCallCounter(GLEntryPoints& table) : m_Table(table)
    {
        Reset();
#define QUARN_GL_WRAP(result, name, ...) Wrap<offsetof(GLEntryPoints, name) / sizeof(void*)>(m_Table.name);
        QUARN_GL_ENTRY_POINTS(QUARN_GL_WRAP)
#undef QUARN_GL_WRAP
    }

    ~GLCallCounter()
    {
#define QUARN_GL_UNWRAP(result, name, ...) Unwrap<offsetof(GLEntryPoints, name) / sizeof(void*)>(m_Table.name);
        QUARN_GL_ENTRY_POINTS(QUARN_GL_UNWRAP)
#undef QUARN_GL_UNWRAP
    }

    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    /// Calls of the named GL function (by its field name) since the last reset; -1 for an unknown name.
    static int Count(const char* name)
    {
        for (size_t i = 0; i < GLEntryPoints::FieldCount(); ++i)
            if (std::strcmp(GLEntryPoints::FieldName(i), name) == 0)
                return Counts()[i];
        return -1;
    }
    /// All counted calls since the last reset.
    static long Total()
    {
        long total = 0;
        for (size_t i = 0; i < kFields; ++i)
            total += Counts()[i];
        return total;
    }
    static void Reset()
    {
        for (size_t i = 0; i < kFields; ++i)
            Counts()[i] = 0;
    }

private:
    static constexpr size_t kFields = sizeof(GLEntryPoints) / sizeof(void*);

    static int* Counts()
    {
        static int s_Counts[kFields];
        return s_Counts;
    }

    template <size_t Index, typename F> struct Forwarder;
    template <size_t Index, typename R, typename... A> struct Forwarder<Index, R (*)(A...)>
    {
        static inline R (*real)(A...) = nullptr;
        static R Call(A... arguments)
        {
            ++Counts()[Index];
            return real(arguments...);
        }
    };

    template <size_t Index, typename F> static void Wrap(F& field)
    {
        using Forward = Forwarder<Index, F>;
        if (field == nullptr || field == &Forward::Call)
            return;
        Forward::real = field;
        field = &Forward::Call;
    }

    template <size_t Index, typename F> static void Unwrap(F& field)
    {
        using Forward = Forwarder<Index, F>;
        if (field == &Forward::Call)
            field = Forward::real;
    }

    GLEntryPoints& m_Table;
};
