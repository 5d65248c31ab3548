// The bridge where threads meet: attach-table entries of threads that end attached, a wrapper that cannot be
// kept alive, the wrapper pointer read without the lock, the common classes rebuilt under readers, and
// script caches built outside the registry lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Tollan/GCHandle.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/Scripting/Core/Tests/ScriptingManagerTestSupport.h"

namespace
{
using ScriptingTests::CountLogged;

class ScriptingThreadSafetyTest : public ScriptingTests::ScriptingFixture
{
protected:
    static Object* NewGameObject()
    {
        return Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    }
};

TEST_F(ScriptingThreadSafetyTest, EntriesOfThreadsThatEndAttachedAreReclaimed)
{
    // More threads than the table has entries attach and end without detaching.
    for (int i = 0; i < kScriptingAttachTableSize + 2; ++i)
    {
        bool attached = false;
        std::thread worker([&] { attached = AttachCurrentThreadToScripting(GetScriptingDomain()) != nullptr; });
        worker.join();
        EXPECT_TRUE(attached) << i;
    }
    // Their entries were given back: a new thread gets one, attached for real, and detaches cleanly.
    bool attached = false, current = false, detached = false;
    std::thread worker([&] {
        ScriptingThreadPtr thread = AttachCurrentThreadToScripting(GetScriptingDomain());
        attached = thread != nullptr;
        current = thread == GetCurrentScriptingThread();
        detached = DetachCurrentThreadFromScripting() && GetCurrentScriptingThread() == nullptr;
    });
    worker.join();
    EXPECT_TRUE(attached);
    EXPECT_TRUE(current);
    EXPECT_TRUE(detached);
}

TEST_F(ScriptingThreadSafetyTest, AWrapperThatGetsNoGCHandleIsNotBound)
{
    // Fill the handle table, so the wrapper could be kept alive by nothing.
    ScriptingObjectPtr filler = NewScriptingObject(Image().vector2);
    std::vector<ScriptingGCHandle> handles;
    for (uint32_t i = 0; i <= tollan::GetGCHandleCapacity(); ++i)
    {
        const ScriptingGCHandle handle = NewScriptingGCHandle(filler);
        if (handle == 0)
            break;
        handles.push_back(handle);
    }
    Object* object = NewGameObject();
    EXPECT_EQ(GetOrCreateScriptingWrapper(object), nullptr);
    EXPECT_EQ(object->GetScriptingWrapper(), nullptr);
    EXPECT_EQ(object->GetScriptingGCHandle(), 0u);
    EXPECT_EQ(CountLogged("no GC handle could be made"), 1);
    for (ScriptingGCHandle handle : handles)
        FreeScriptingGCHandle(handle);

    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetScriptingGCHandleTarget(object->GetScriptingGCHandle()), wrapper);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(wrapper), object);
}

TEST_F(ScriptingThreadSafetyTest, AWrapperReadWithoutTheLockIsSeenWithItsFields)
{
    for (int round = 0; round < 20; ++round)
    {
        Object* object = NewGameObject();
        std::atomic<bool> go{false};
        InstanceID seen = kInstanceIDNone;
        std::thread reader([&] {
            while (!go.load())
                std::this_thread::yield();
            ScriptingObjectPtr wrapper = nullptr;
            while ((wrapper = object->GetScriptingWrapper()) == nullptr)
                std::this_thread::yield();
            seen = GetInstanceIDFromScriptingWrapper(wrapper);
        });
        go.store(true);
        ASSERT_NE(GetOrCreateScriptingWrapper(object), nullptr);
        reader.join();
        EXPECT_EQ(seen, object->GetInstanceID()) << round;
    }
}

TEST_F(ScriptingThreadSafetyTest, CommonClassesRebuiltUnderReadersAreAlwaysFilled)
{
    std::atomic<bool> stop{false};
    std::atomic<int> empty{0}, reads{0};
    const ScriptingClassPtr expected = Image().object;
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!stop.load())
            {
                const CommonScriptingClasses& record = GetCommonScriptingClasses();
                if (record.object != expected || record.monoBehaviour != Image().monoBehaviour)
                    ++empty;
                ++reads;
            }
        });
    for (int rebuild = 0; rebuild < 100; ++rebuild)
        LookUpCoreScriptingClasses(m_CoreClasses);
    while (reads.load() < 1000)
        std::this_thread::yield();
    stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(empty.load(), 0);
}
} // namespace

namespace ScriptingManagerTests
{
namespace
{
/// Whether another thread could take the registry lock while a log entry was made.
std::atomic<int> gLockFreeWhileLogging{0};
std::atomic<int> gLockHeldWhileLogging{0};

void ProbeRegistryLock(const char*, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    std::thread probe([] {
        Mutex& mutex = GetScriptCacheRegistryMutex();
        if (mutex.TryLock())
        {
            ++gLockFreeWhileLogging;
            mutex.Unlock();
        }
        else
            ++gLockHeldWhileLogging;
    });
    probe.join();
}

class ScriptCacheLockTest : public ScriptingManagerFixture
{
};

TEST_F(ScriptCacheLockTest, ACacheIsBuiltAndItsErrorsLoggedOutsideTheRegistryLock)
{
    gLockFreeWhileLogging = 0;
    gLockHeldWhileLogging = 0;
    SetLogPreprocessHook(&ProbeRegistryLock);
    // Update(int) is a bad script method signature: building the cache logs it.
    MonoScriptCache* cache = AcquireMonoScriptCache(Classes().paramUpdate, nullptr);
    SetLogPreprocessHook(nullptr);
    ASSERT_NE(cache, nullptr);
    EXPECT_GE(gLockFreeWhileLogging.load(), 1);
    EXPECT_EQ(gLockHeldWhileLogging.load(), 0);
    // Published once: the next request finds it.
    MonoScriptCache* again = AcquireMonoScriptCache(Classes().paramUpdate, nullptr);
    EXPECT_EQ(again, cache);
    again->Release();
    cache->Release();
}
} // namespace
} // namespace ScriptingManagerTests
