// The command lists of one script class, built once for the read, write, type-tree, remap and tolerant-read
// kinds and published into the class's script cache with a compare-and-swap; the swapped read builds its
// list per transfer.
#pragma once

#include <atomic>

#include "Runtime/Scripting/Fields/ScriptFieldCommand.h"

struct MonoScriptCache;

constexpr int kTransferCommandCacheCapacity = 9;

struct TransferCommandCache
{
    int32_t count = 0;
    /// A build of the class's lists reported the field depth limit: later builds (the swapped read's, one per
    /// transfer) do not report it again.
    std::atomic<bool> depthLimitReported{false};
    struct Entry
    {
        ScriptTransferKey key = 0;
        ScriptCommandList list;
    } entries[kTransferCommandCacheCapacity];
};

/// The kind table of a transfer kind (the five cached kinds and the swapped read).
const ScriptKindTable& GetScriptKindTable(ScriptTransferKind kind);

/// The cached list of `key`; null without a cache or for a key that is not cached. Builds and publishes the
/// cache on first use, carrying `depthErrorReported` into and out of the builds; set as well when an earlier
/// build of the class reported the depth limit.
const ScriptCommandList* GetScriptCommandList(MonoScriptCache* cache, ScriptTransferKey key, bool& depthErrorReported);
/// Builds the five lists of a class in a new record (not published).
TransferCommandCache* BuildTransferCommandCache(ScriptingClassPtr klass, bool& depthErrorReported);
void DestroyTransferCommandCache(TransferCommandCache* cache);
