#include "Runtime/Scripting/Fields/TransferCommandCache.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Scripting/Fields/ScriptCommandBuilder.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"

namespace
{
constexpr ScriptTransferKind kCachedKinds[] = {kScriptTransferRead, kScriptTransferWrite, kScriptTransferTypeTree,
                                               kScriptTransferRemap, kScriptTransferTolerantRead};
} // namespace

TransferCommandCache* BuildTransferCommandCache(ScriptingClassPtr klass, bool& depthErrorReported)
{
    TransferCommandCache* cache = QUARN_NEW(TransferCommandCache, kMemManaged)();
    for (ScriptTransferKind kind : kCachedKinds)
    {
        TransferCommandCache::Entry& entry = cache->entries[cache->count++];
        entry.key = MakeScriptTransferKey(kind);
        entry.list.depthErrorReported = depthErrorReported;
        BuildScriptCommands(GetScriptKindTable(kind), klass, entry.list, 0, entry.key, true);
        depthErrorReported = entry.list.depthErrorReported;
    }
    cache->depthLimitReported.store(depthErrorReported, std::memory_order_relaxed);
    return cache;
}

void DestroyTransferCommandCache(TransferCommandCache* cache)
{
    QuarnDelete(cache, kMemManaged);
}

const ScriptCommandList* GetScriptCommandList(MonoScriptCache* cache, ScriptTransferKey key, bool& depthErrorReported)
{
    if (cache == nullptr)
        return nullptr;
    TransferCommandCache* commands = cache->transferCommandCache.load(std::memory_order_acquire);
    if (commands == nullptr)
    {
        TransferCommandCache* built = BuildTransferCommandCache(cache->klass, depthErrorReported);
        TransferCommandCache* expected = nullptr;
        if (cache->transferCommandCache.compare_exchange_strong(expected, built, std::memory_order_acq_rel))
            commands = built;
        else
        {
            // Another thread published first: its record is the one every transfer runs.
            DestroyTransferCommandCache(built);
            commands = expected;
        }
    }
    if (commands->depthLimitReported.load(std::memory_order_relaxed))
        depthErrorReported = true;
    for (int32_t i = 0; i < commands->count; ++i)
        if (commands->entries[i].key == key)
            return &commands->entries[i].list;
    return nullptr;
}
