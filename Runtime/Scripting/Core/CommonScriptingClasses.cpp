// Building, replacing and releasing the record of common engine classes.
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"

#include <atomic>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"

namespace
{
constexpr const char* kEngineAssembly = "QuarnEngine.dll";

std::atomic<CommonScriptingClasses*> gCurrent{nullptr};
bool gLookupRegistered = false;
/// Set while the first record is being filled (lock held): a lookup that logs meanwhile reads the empty
/// record rather than starting another build.
bool gBuilding = false;
/// Records replaced by a rebuild. Readers hold a record without a lock, so a replaced one is kept until
/// ReleaseCommonScriptingClasses, which runs when no script code does.
std::vector<CommonScriptingClasses*>* gRetired = new std::vector<CommonScriptingClasses*>;

/// Recursive, so that a lookup that logs (and a log hook that reads the record) cannot deadlock.
Mutex& RecordMutex()
{
    static Mutex mutex;
    return mutex;
}

/// An empty record (every entry null), used before any has been built and when allocation failed.
const CommonScriptingClasses& EmptyRecord()
{
    static const CommonScriptingClasses empty;
    return empty;
}

void FillRecord(CommonScriptingClasses& record)
{
#define QUARN_LOOK_UP_CLASS(member, nameSpace, className)                                                             \
    record.member = FindScriptingClass(kEngineAssembly, nameSpace, className);
#define QUARN_LOOK_UP_CLASS_LOG(member, nameSpace, className)                                                         \
    record.member = FindScriptingClassOrLog(kEngineAssembly, nameSpace, className);
#define QUARN_LOOK_UP_METHOD(member, nameSpace, className, methodName)                                                \
    record.member = FindScriptingMethod(kEngineAssembly, nameSpace, className, methodName);
#define QUARN_LOOK_UP_METHOD_LOG(member, nameSpace, className, methodName)                                            \
    record.member = FindScriptingMethodOrLog(kEngineAssembly, nameSpace, className, methodName);
    QUARN_COMMON_SCRIPTING_CLASSES(QUARN_LOOK_UP_CLASS, QUARN_LOOK_UP_CLASS_LOG, QUARN_LOOK_UP_METHOD,
                                   QUARN_LOOK_UP_METHOD_LOG)
#undef QUARN_LOOK_UP_CLASS
#undef QUARN_LOOK_UP_CLASS_LOG
#undef QUARN_LOOK_UP_METHOD
#undef QUARN_LOOK_UP_METHOD_LOG
}

/// Fills a new record, then publishes it; the previous one is retired, not freed. Lock held.
void BuildRecord()
{
    CommonScriptingClasses* record = QUARN_NEW(CommonScriptingClasses, kMemScriptManager)();
    gBuilding = true;
    FillRecord(*record);
    gBuilding = false;
    if (CommonScriptingClasses* previous = gCurrent.exchange(record, std::memory_order_acq_rel))
        gRetired->push_back(previous);
}

void RebuildCommonScriptingClasses()
{
    AutoLock lock(RecordMutex());
    BuildRecord();
}
} // namespace

const CommonScriptingClasses& GetCommonScriptingClasses()
{
    if (const CommonScriptingClasses* record = gCurrent.load(std::memory_order_acquire))
        return *record;
    AutoLock lock(RecordMutex());
    if (gBuilding)
        return EmptyRecord();
    if (gCurrent.load(std::memory_order_acquire) == nullptr)
    {
        BuildRecord();
        if (!gLookupRegistered)
            gLookupRegistered = RegisterScriptingClassLookup(&RebuildCommonScriptingClasses, &ReleaseCommonScriptingClasses);
    }
    const CommonScriptingClasses* record = gCurrent.load(std::memory_order_acquire);
    return record != nullptr ? *record : EmptyRecord();
}

void ReleaseCommonScriptingClasses()
{
    AutoLock lock(RecordMutex());
    QuarnDelete(gCurrent.exchange(nullptr, std::memory_order_acq_rel), kMemScriptManager);
    for (CommonScriptingClasses* retired : *gRetired)
        QuarnDelete(retired, kMemScriptManager);
    gRetired->clear();
}
