// The bridge between native objects and managed wrappers: creation, binding, the race of two threads, the
// link after destruction, held managed views and the counted thread-attach table.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

// The directive below stays within this file's namespace: a jumbo unit shares the global one.
namespace ScriptingObjectBridgeCases
{
using namespace ScriptingTests;

namespace
{
class ScriptingObjectBridgeTest : public ScriptingFixture
{
protected:
    static Object* NewObjectOfClass(ClassIDType classID)
    {
        return Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    }
};
} // namespace

TEST_F(ScriptingObjectBridgeTest, WrapperIsMadeOnceWithTheObjectsIDAndPointerAndPinned)
{
    Object* object = NewObjectOfClass(Quarn::GameObject::kClassID);
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetScriptingObjectClass(wrapper), Image().gameObject);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(wrapper), object);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), object->GetInstanceID());
    // The managed side reads the same two fields by name.
    EXPECT_EQ(GetScriptingFieldOffset(GetScriptingClassField(Image().object, "m_InstanceID")), 16);
    EXPECT_EQ(GetScriptingFieldOffset(GetScriptingClassField(Image().object, "m_CachedPtr")), 24);

    EXPECT_EQ(GetOrCreateScriptingWrapper(object), wrapper);
    EXPECT_EQ(object->GetScriptingWrapper(), wrapper);
    EXPECT_EQ(GetScriptingGCHandleTarget(object->GetScriptingGCHandle()), wrapper);
    EXPECT_EQ(ScriptingObjectFromInstanceID(object->GetInstanceID()), wrapper);
    EXPECT_EQ(ScriptingObjectFromInstanceID(kInstanceIDNone), nullptr);
    EXPECT_EQ(GetOrCreateScriptingWrapper(nullptr), nullptr);
}

TEST_F(ScriptingObjectBridgeTest, WrapperClassFallsBackToTheNearestBaseWithAManagedClass)
{
    // RectTransform has no managed class of its own in the test image; its base Transform has.
    Object* rect = NewObjectOfClass(224);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(GetScriptingObjectClass(GetOrCreateScriptingWrapper(rect)), Image().transform);
    EXPECT_EQ(GetScriptingObjectClass(CreateScriptingObjectForClassID(224)), Image().transform);
    // Nothing on the chain of a manager class has one.
    EXPECT_EQ(CreateScriptingObjectForClassID(6), nullptr);
}

TEST_F(ScriptingObjectBridgeTest, ScriptComponentsAndObjectsWithoutManagedClassGetNoWrapper)
{
    Object* behaviour = NewObjectOfClass(114);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(GetOrCreateScriptingWrapper(behaviour), nullptr);
    EXPECT_EQ(behaviour->GetScriptingGCHandle(), 0u);

    SetScriptingClassSource(nullptr);
    Object* object = NewObjectOfClass(Quarn::GameObject::kClassID);
    EXPECT_EQ(GetOrCreateScriptingWrapper(object), nullptr);
}

TEST_F(ScriptingObjectBridgeTest, DestroyedObjectsWrapperComparesEqualToNull)
{
    Object* object = NewObjectOfClass(Quarn::GameObject::kClassID);
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
    const ScriptingGCHandle handle = object->GetScriptingGCHandle();
    ASSERT_NE(handle, 0u);

    auto equalsNull = [&](ScriptingObjectPtr candidate) {
        ScriptingInvocation equality(Image().objectEquality);
        equality.arguments.AddObject(candidate);
        equality.arguments.AddObject(nullptr);
        ScriptingExceptionPtr exception = nullptr;
        return equality.InvokeBool(exception);
    };
    EXPECT_FALSE(equalsNull(wrapper));

    Object::DeleteObject(object);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(wrapper), nullptr);
    EXPECT_EQ(GetScriptingGCHandleTarget(handle), nullptr);
    EXPECT_TRUE(equalsNull(wrapper));
}

TEST_F(ScriptingObjectBridgeTest, DetachingAWrapperClearsItsNativePointer)
{
    Object* object = NewObjectOfClass(Quarn::GameObject::kClassID);
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
    object->SetScriptingWrapper(nullptr);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(wrapper), nullptr);
    EXPECT_EQ(object->GetScriptingGCHandle(), 0u);
    // A later request makes a new wrapper.
    ScriptingObjectPtr second = GetOrCreateScriptingWrapper(object);
    EXPECT_NE(second, wrapper);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(second), object);
}

TEST_F(ScriptingObjectBridgeTest, BindingKeepsTheWrapperAnotherThreadBoundFirst)
{
    Object* object = NewObjectOfClass(Quarn::GameObject::kClassID);
    ScriptingObjectPtr first = CreateScriptingObjectForClassID(object->GetClassID());
    ScriptingObjectPtr late = CreateScriptingObjectForClassID(object->GetClassID());
    EXPECT_EQ(BindScriptingWrapper(first, object), first);
    EXPECT_EQ(BindScriptingWrapper(late, object), first);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(late), nullptr); // the loser is left untouched
    EXPECT_EQ(object->GetScriptingWrapper(), first);
}

TEST_F(ScriptingObjectBridgeTest, TwoThreadsAskingForOneObjectsWrapperGetTheSameWrapper)
{
    constexpr int kObjects = 300;
    std::vector<Object*> objects;
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(NewObjectOfClass(Quarn::GameObject::kClassID));

    std::vector<ScriptingObjectPtr> seen[2];
    std::barrier gate(2);
    auto ask = [&](int side) {
        // Both threads go on either way: the other one waits at the gate.
        EXPECT_NE(AttachCurrentThreadToScripting(GetScriptingDomain()), nullptr);
        for (Object* object : objects)
        {
            gate.arrive_and_wait();
            seen[side].push_back(GetOrCreateScriptingWrapper(object));
        }
        EXPECT_TRUE(DetachCurrentThreadFromScripting());
    };
    std::thread a(ask, 0);
    std::thread b(ask, 1);
    a.join();
    b.join();

    ASSERT_EQ(seen[0].size(), size_t(kObjects));
    ASSERT_EQ(seen[1].size(), size_t(kObjects));
    for (int i = 0; i < kObjects; ++i)
    {
        ASSERT_NE(seen[0][i], nullptr);
        EXPECT_EQ(seen[0][i], seen[1][i]) << "object " << i;
        EXPECT_EQ(objects[i]->GetScriptingWrapper(), seen[0][i]);
        EXPECT_EQ(GetScriptingGCHandleTarget(objects[i]->GetScriptingGCHandle()), seen[0][i]);
    }
}

namespace
{
/// A native record with a managed view: the handle comes first.
struct ViewHolder
{
    ScriptingGCHandle handle = 0;
    int32_t payload = 7;
};
} // namespace

TEST_F(ScriptingObjectBridgeTest, HeldManagedViewIsMadeOnceAndPointsBackToItsHolder)
{
    ViewHolder holder;
    ScriptingObjectPtr view = GetOrCreateHeldScriptingObject(&holder.handle, Image().object);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(holder.handle, 0u);
    EXPECT_EQ(*tollan::FieldAt<void*>(view, 16), &holder);
    EXPECT_EQ(GetOrCreateHeldScriptingObject(&holder.handle, Image().object), view);

    // A handle released behind the holder's back is replaced by a new view.
    FreeScriptingGCHandle(holder.handle);
    ScriptingObjectPtr replaced = GetOrCreateHeldScriptingObject(&holder.handle, Image().object);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(GetScriptingGCHandleTarget(holder.handle), replaced);
    FreeScriptingGCHandle(holder.handle);

    EXPECT_EQ(GetOrCreateHeldScriptingObject(nullptr, Image().object), nullptr);
    ScriptingGCHandle empty = 0;
    EXPECT_EQ(GetOrCreateHeldScriptingObject(&empty, nullptr), nullptr);
    EXPECT_EQ(empty, 0u);
}

TEST_F(ScriptingObjectBridgeTest, AttachTableCountsPerThreadAndRefusesAFifthThread)
{
    ScriptingDomainPtr domain = GetScriptingDomain();
    ASSERT_NE(domain, nullptr);
    EXPECT_FALSE(DetachCurrentThreadFromScripting()); // the main thread holds no entry

    std::barrier attached(kScriptingAttachTableSize + 1);
    std::barrier release(kScriptingAttachTableSize + 1);
    std::atomic<int> failures{0};
    std::vector<std::thread> holders;
    for (int i = 0; i < kScriptingAttachTableSize; ++i)
        holders.emplace_back([&] {
            ScriptingThreadPtr thread = AttachCurrentThreadToScripting(domain);
            // A second attach of the same thread raises its count and gives the same runtime thread.
            if (thread == nullptr || AttachCurrentThreadToScripting(domain) != thread ||
                GetCurrentScriptingThread() != thread)
                ++failures;
            attached.arrive_and_wait();
            release.arrive_and_wait();
            if (!DetachCurrentThreadFromScripting() || GetCurrentScriptingThread() == nullptr)
                ++failures; // still attached after the first detach
            if (!DetachCurrentThreadFromScripting() || GetCurrentScriptingThread() != nullptr)
                ++failures;
            if (DetachCurrentThreadFromScripting())
                ++failures;
        });
    attached.arrive_and_wait();

    ScriptingThreadPtr fifth = reinterpret_cast<ScriptingThreadPtr>(1);
    std::thread([&] { fifth = AttachCurrentThreadToScripting(domain); }).join();
    EXPECT_EQ(fifth, nullptr);

    release.arrive_and_wait();
    for (std::thread& holder : holders)
        holder.join();
    EXPECT_EQ(failures.load(), 0);

    // With the entries free again a new thread gets one.
    ScriptingThreadPtr later = nullptr;
    std::thread([&] {
        later = AttachCurrentThreadToScripting(domain);
        DetachCurrentThreadFromScripting();
    }).join();
    EXPECT_NE(later, nullptr);
}

} // namespace ScriptingObjectBridgeCases
