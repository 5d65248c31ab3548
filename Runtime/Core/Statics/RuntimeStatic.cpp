// The runtime-static table: registration, ordered creation and reverse destruction.
#include "Runtime/Core/Statics/RuntimeStatic.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
struct RuntimeStaticEntry
{
    int32_t order;
    void* userData;
    RuntimeStaticCallback create;
    RuntimeStaticCallback destroy;
    bool created;
};

constexpr int32_t kMaxRuntimeStatics = 350;

// Zero-initialised before any static initialiser runs, so registration works from the first one.
RuntimeStaticEntry g_Entries[kMaxRuntimeStatics];
int32_t g_EntryCount = 0;
} // namespace

void RegisterRuntimeStatic(RuntimeStaticCallback create, RuntimeStaticCallback destroy, int32_t order, void* userData)
{
    if (g_EntryCount >= kMaxRuntimeStatics)
    {
        // The table is sized for every static of the engine; running past it is a build fault.
        std::fprintf(stderr, "Too many runtime statics registered (limit %d)\n", kMaxRuntimeStatics);
        std::abort();
    }
    g_Entries[g_EntryCount++] = RuntimeStaticEntry{order, userData, create, destroy, false};
}

void CreateRuntimeStatics()
{
    std::stable_sort(g_Entries, g_Entries + g_EntryCount,
                     [](const RuntimeStaticEntry& a, const RuntimeStaticEntry& b) { return a.order < b.order; });
    // The count is re-read on every step: a create callback may register further statics.
    for (int32_t i = 0; i < g_EntryCount; ++i)
    {
        RuntimeStaticEntry& entry = g_Entries[i];
        if (entry.create == nullptr || entry.created)
            continue;
        entry.created = true;
        entry.create(entry.userData);
    }
}

void DestroyRuntimeStatics()
{
    for (int32_t i = g_EntryCount - 1; i >= 0; --i)
    {
        if (g_Entries[i].destroy != nullptr)
            g_Entries[i].destroy(g_Entries[i].userData);
        // Destroyed statics are made again by the next CreateRuntimeStatics.
        g_Entries[i].created = false;
    }
}
