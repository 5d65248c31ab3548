#include "Runtime/Scripting/Fields/TransferScriptFields.h"

#include "Runtime/Scripting/Fields/ScriptCommandBuilder.h"
#include "Runtime/Scripting/Fields/ScriptCommandRunner.h"
#include "Runtime/Scripting/Fields/ScriptFieldKinds.h"
#include "Runtime/Scripting/Fields/TransferCommandCache.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptFieldTransferHooks.h"

namespace
{
void TransferWithKind(ScriptTransferKind kind, void* visitor, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                      MonoScriptCache* cache)
{
    if (instance == nullptr || klass == nullptr)
        return;
    const ScriptTransferKey key = MakeScriptTransferKey(kind);
    // The swapped read's list is not cached, but asking for it still builds the class's cached lists, whose
    // builds report the depth limit once per class: the list built here then reports nothing again.
    bool depthErrorReported = false;
    const ScriptCommandList* list = GetScriptCommandList(cache, key, depthErrorReported);
    ScriptCommandList temporary;
    if (list == nullptr)
    {
        temporary.depthErrorReported = depthErrorReported;
        BuildScriptCommands(GetScriptKindTable(kind), klass, temporary, 0, key, true);
        list = &temporary;
    }
    RunScriptCommands(*list, visitor, ManagedDataRef{true, reinterpret_cast<uint8_t*>(instance), klass});
}

const ScriptFieldTransfers kTransfers = {
    [](StreamBinaryWriter& v, ScriptingObjectPtr i, ScriptingClassPtr k, MonoScriptCache* c) { TransferScriptFields(v, i, k, c); },
    [](StreamBinaryReader& v, ScriptingObjectPtr i, ScriptingClassPtr k, MonoScriptCache* c) { TransferScriptFields(v, i, k, c); },
    [](ReferenceRemapper& v, ScriptingObjectPtr i, ScriptingClassPtr k, MonoScriptCache* c) { TransferScriptFields(v, i, k, c); },
    [](TypeTreeBuilder& v, ScriptingObjectPtr i, ScriptingClassPtr k, MonoScriptCache* c) { TransferScriptFields(v, i, k, c); },
    [](SwappedStreamBinaryReader& v, ScriptingObjectPtr i, ScriptingClassPtr k, MonoScriptCache* c) { TransferScriptFields(v, i, k, c); },
    [](TolerantBinaryReader& v, ScriptingObjectPtr i, ScriptingClassPtr k, MonoScriptCache* c) { TransferScriptFields(v, i, k, c); },
};
} // namespace

const ScriptKindTable& GetScriptKindTable(ScriptTransferKind kind)
{
    switch (kind)
    {
    case kScriptTransferRead: return GetReadKindTable();
    case kScriptTransferSwappedRead: return GetSwappedReadKindTable();
    case kScriptTransferWrite: return GetWriteKindTable();
    case kScriptTransferTolerantRead: return GetTolerantReadKindTable();
    case kScriptTransferTypeTree: return GetTypeTreeKindTable();
    case kScriptTransferRemap: break;
    }
    return GetRemapKindTable();
}

void TransferScriptFields(StreamBinaryWriter& writer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache)
{
    TransferWithKind(kScriptTransferWrite, &writer, instance, klass, cache);
}
void TransferScriptFields(StreamBinaryReader& reader, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache)
{
    TransferWithKind(kScriptTransferRead, &reader, instance, klass, cache);
}
void TransferScriptFields(SwappedStreamBinaryReader& reader, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache)
{
    TransferWithKind(kScriptTransferSwappedRead, &reader, instance, klass, cache);
}
void TransferScriptFields(TypeTreeBuilder& builder, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache)
{
    TransferWithKind(kScriptTransferTypeTree, &builder, instance, klass, cache);
}
void TransferScriptFields(TolerantBinaryReader& reader, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache)
{
    TransferWithKind(kScriptTransferTolerantRead, &reader, instance, klass, cache);
}
void TransferScriptFields(ReferenceRemapper& remapper, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache)
{
    TransferWithKind(kScriptTransferRemap, &remapper, instance, klass, cache);
}

void InstallScriptFieldTransfers()
{
    SetScriptFieldTransfers(&kTransfers);
    SetTransferCommandCacheDestroyer(&DestroyTransferCommandCache);
}
