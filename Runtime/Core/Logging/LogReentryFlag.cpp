// The re-entry flag lives in a thread-specific key created by a static initialiser and deleted at exit.
// A message logged before that initialiser ran creates the key early; if the key cannot be created, or
// after it was deleted at exit, a thread-local fallback keeps the guard working.
#include "Runtime/Core/Logging/LogReentryFlag.h"

#include <atomic>
#include <mutex>
#include <pthread.h>

namespace
{
// All members are constant-initialised, so they are valid before any static initialiser runs.
pthread_key_t s_Key;
std::once_flag s_KeyOnce;
std::atomic<bool> s_KeyLive{false};
thread_local bool t_FallbackFlag = false;

void CreateKey()
{
    std::call_once(s_KeyOnce,
                   []
                   {
                       if (pthread_key_create(&s_Key, nullptr) == 0)
                           s_KeyLive.store(true, std::memory_order_release);
                   });
}

struct ReentryKeyLifetime
{
    ReentryKeyLifetime() { CreateKey(); }
    ~ReentryKeyLifetime()
    {
        if (s_KeyLive.exchange(false, std::memory_order_acq_rel))
            pthread_key_delete(s_Key);
    }
};
ReentryKeyLifetime s_ReentryKeyLifetime;

bool KeyUsable()
{
    CreateKey();
    return s_KeyLive.load(std::memory_order_acquire);
}
} // namespace

bool IsLogDispatchActiveOnThisThread()
{
    if (KeyUsable())
        return pthread_getspecific(s_Key) != nullptr || t_FallbackFlag;
    return t_FallbackFlag;
}

void SetLogDispatchActiveOnThisThread(bool active)
{
    if (KeyUsable())
    {
        static char s_Marker;
        pthread_setspecific(s_Key, active ? &s_Marker : nullptr);
    }
    t_FallbackFlag = active;
}
