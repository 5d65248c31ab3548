// The scripting fixture and its log capture.
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

#include <atomic>
#include <mutex>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Runtime/Scripting/Core/ScriptingStackTrace.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"

namespace ScriptingTests
{
namespace
{
std::mutex gLogMutex;
std::vector<LoggedEntry> gEntries;
std::atomic<bool> gStackTraceHook{false};

/// Set while this thread records an entry. Growing the list allocates, and the allocator may log a note of
/// its own; that nested entry is dropped rather than recorded into the list being grown.
thread_local bool tRecording = false;

/// The allocator's note on a new address region: when it comes depends on where the heap lies (the
/// sanitizers' heaps span many regions), so no test can count on it; it is not recorded.
constexpr const char* kRegionNote = "Using memoryadresses from more that 16GB of memory";

void Record(LoggedEntry entry)
{
    if (tRecording || entry.message == kRegionNote)
        return;
    tRecording = true;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        gEntries.push_back(std::move(entry));
    }
    tRecording = false;
}

void CaptureHook(const char* message, std::string& stackTrace, std::string& consoleStackTrace, int32_t errorNumber,
                 std::string& file, int32_t& line, int32_t mode, int32_t instanceID)
{
    if (gStackTraceHook.load())
        LogStackTraceHook(message, stackTrace, consoleStackTrace, errorNumber, file, line, mode, instanceID);
    LoggedEntry entry;
    entry.message = message != nullptr ? message : "";
    entry.mode = mode;
    entry.instanceID = instanceID;
    entry.stackTrace = stackTrace;
    entry.rawStackTrace = consoleStackTrace;
    Record(std::move(entry));
}

void CaptureException(const char* message, const char* stackTrace, const char* consoleStackTrace, int32_t, const char*,
                      int32_t, int32_t mode, int32_t instanceID, int64_t, int64_t)
{
    LoggedEntry entry;
    entry.message = message != nullptr ? message : "";
    entry.mode = mode;
    entry.instanceID = instanceID;
    entry.stackTrace = stackTrace != nullptr ? stackTrace : "";
    entry.rawStackTrace = consoleStackTrace != nullptr ? consoleStackTrace : "";
    entry.exceptionEntry = true;
    Record(std::move(entry));
}
} // namespace

std::vector<LoggedEntry> LoggedEntries()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    return gEntries;
}

void ClearLoggedEntries()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    gEntries.clear();
}

int CountLogged(const std::string& text, int32_t mode)
{
    int count = 0;
    for (const LoggedEntry& entry : LoggedEntries())
        if (entry.message.find(text) != std::string::npos && (mode == -1 || entry.mode == mode))
            ++count;
    return count;
}

void SetStackTraceHookEnabled(bool enabled)
{
    gStackTraceHook.store(enabled);
}

MonoManager* CreateTestMonoManager(std::initializer_list<const char*> assemblyNames)
{
    auto* manager =
        static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (manager == nullptr)
        return nullptr;
    MonoManager::AssemblyNameList& names = manager->GetAssemblyNames();
    for (const char* name : assemblyNames)
        names.emplace_back(name);
    manager->LoadAssemblies();
    LookUpCoreScriptingClasses(manager->GetCoreScriptingClasses());
    manager->MapNativeClassesToScriptingClasses();
    return manager;
}

void ScriptingFixture::SetUp()
{
    ObjectFixture::SetUp();
    GetScriptingTestImage();
    // The runtime outlives the test; the main thread's record does not (see TearDown).
    if (ScriptingDomainPtr domain = GetScriptingDomain())
        AttachScriptingThread(domain);
    SetScriptingClassSource(&GetScriptingTestClassSource());
    SetScriptingLogDispatch(&CaptureException);
    SetLogPreprocessHook(&CaptureHook);
    SetStackTraceHookEnabled(false);
    // The first use registers the common record's lookup; the core lookup then resolves both records.
    GetCommonScriptingClasses();
    LookUpCoreScriptingClasses(m_CoreClasses);
    ClearLoggedEntries();
    ObjectTests::CapturedConsole().clear();
}

void ScriptingFixture::TearDown()
{
    SetStackTraceHookEnabled(false);
    SetLogPreprocessHook(nullptr);
    SetScriptingLogDispatch(nullptr);
    ReleaseCommonScriptingClasses();
    SetScriptingClassSource(nullptr);
    // The runtime runs for the whole process, but the main thread's record goes back while the memory manager
    // still runs: released after its shutdown (by the thread's exit guard, at exit) it would never be freed.
    DetachScriptingThread(GetCurrentScriptingThread());
    ObjectFixture::TearDown();
}
} // namespace ScriptingTests
