// Script caches: classification of script classes, the script-method and native-message slots with their
// signature errors, sharing by class identifier (hash collisions included), the remote-call callback, the
// animation flags, and reference counting while two threads bind and release at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptMethodTable.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "Runtime/Scripting/Core/Tests/ScriptingManagerTestSupport.h"

namespace ScriptingManagerTests
{
namespace
{
using ScriptingTests::CountLogged;
using ScriptingTests::LoggedEntries;

constexpr int32_t kSignatureErrorMode = 0x804;

class ScriptCacheTest : public ScriptingManagerFixture
{
protected:
    void TearDown() override
    {
        for (MonoScriptCache* cache : m_Held)
            cache->Release();
        m_Held.clear();
        ScriptingManagerFixture::TearDown();
    }

    /// A cache held until the test ends.
    MonoScriptCache* Acquire(ScriptingClassPtr klass, Object* context = nullptr)
    {
        MonoScriptCache* cache = AcquireMonoScriptCache(klass, context);
        m_Held.push_back(cache);
        return cache;
    }

    static int32_t MessageSlot(const MessageDescriptor& message) { return kFirstNativeMessageSlot + message.messageID; }

    /// The slot's method name, "" when the slot is empty.
    static std::string SlotName(const MonoScriptCache* cache, int32_t slot)
    {
        return GetScriptingMethodName(cache->GetMethod(slot));
    }

    std::vector<MonoScriptCache*> m_Held;
};

TEST_F(ScriptCacheTest, ScriptClassesAreClassifiedAndOnlyUsableOnesGetSlots)
{
    struct Case
    {
        const char* what;
        ScriptingClassPtr klass;
        int32_t type;
    };
    const Case cases[] = {
        {"behaviour", Classes().plain, kMonoBehaviourClass},
        {"scriptable object", Classes().asset, kScriptableObjectClass},
        {"missing class", nullptr, kScriptMissing},
        {"abstract class", Classes().abstractScript, kScriptClassAbstract},
        {"interface", Classes().interfaceScript, kScriptClassAbstract},
        {"generic definition", Image().genericBehaviour, kScriptClassGeneric},
        {"not derived", Classes().notDerived, kScriptClassNotDerived},
    };
    const size_t slotCount = size_t(kFirstNativeMessageSlot + GetMessageHandlerTable()->GetMessageCount());
    for (const Case& c : cases)
    {
        MonoScriptCache* cache = Acquire(c.klass);
        EXPECT_EQ(cache->scriptType, c.type) << c.what;
        EXPECT_EQ(cache->klass, c.klass) << c.what;
        EXPECT_EQ(cache->methods.size(), IsValidScriptType(c.type) ? slotCount : 0u) << c.what;
    }
    EXPECT_EQ(Acquire(nullptr)->classIdentifier, "ClassNotFound");
    EXPECT_EQ(LoggedEntries().size(), 0u);
}

TEST_F(ScriptCacheTest, ScriptMethodSlotsHoldTheMostDerivedInstanceMethodOfEachName)
{
    const MonoScriptCache* plain = Acquire(Classes().plain);
    EXPECT_EQ(GetScriptingMethodClass(plain->GetMethod(kScriptUpdate)), Classes().plain);
    EXPECT_EQ(SlotName(plain, kScriptLateUpdate), "LateUpdate");
    EXPECT_EQ(SlotName(plain, kScriptAwake), "Awake");
    // A plain Start and Main fill both their plain and their coroutine slots.
    EXPECT_EQ(SlotName(plain, kScriptStart), "Start");
    EXPECT_EQ(SlotName(plain, kScriptCoroutineStart), "Start");
    EXPECT_EQ(SlotName(plain, kScriptMain), "Main");
    EXPECT_EQ(SlotName(plain, kScriptCoroutineMain), "Main");
    // The static FixedUpdate is not a script method.
    EXPECT_EQ(plain->GetMethod(kScriptFixedUpdate), nullptr);
    EXPECT_EQ(plain->GetMethod(kScriptOnEnable), nullptr);

    const MonoScriptCache* derived = Acquire(Classes().derived);
    EXPECT_EQ(GetScriptingMethodClass(derived->GetMethod(kScriptUpdate)), Classes().derived);
    EXPECT_EQ(GetScriptingMethodClass(derived->GetMethod(kScriptAwake)), Classes().plain);
    EXPECT_EQ(LoggedEntries().size(), 0u);
}

TEST_F(ScriptCacheTest, BadScriptMethodSignaturesLeaveTheirSlotsEmptyAndAreReportedOncePerClass)
{
    MonoBehaviour* context =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const MonoScriptCache* parameters = Acquire(Classes().paramUpdate, context);
    EXPECT_EQ(parameters->GetMethod(kScriptUpdate), nullptr);
    // Shared: the second request builds nothing and reports nothing.
    EXPECT_EQ(Acquire(Classes().paramUpdate), parameters);
    ASSERT_EQ(CountLogged("Script error (ParamScript): Update() can not take parameters."), 1);
    for (const ScriptingTests::LoggedEntry& entry : LoggedEntries())
    {
        EXPECT_EQ(entry.mode, kSignatureErrorMode);
        EXPECT_EQ(entry.instanceID, context->GetInstanceID());
    }

    ScriptingTests::ClearLoggedEntries();
    const MonoScriptCache* coroutines = Acquire(Classes().coroutines);
    EXPECT_EQ(coroutines->GetMethod(kScriptStart), nullptr);
    EXPECT_EQ(SlotName(coroutines, kScriptCoroutineStart), "Start");
    EXPECT_EQ(coroutines->GetMethod(kScriptMain), nullptr);
    EXPECT_EQ(SlotName(coroutines, kScriptCoroutineMain), "Main");
    EXPECT_EQ(coroutines->GetMethod(kScriptUpdate), nullptr);
    EXPECT_EQ(CountLogged("Script error (CoroutineScript): Update() can not be a coroutine.", kSignatureErrorMode), 1);
    EXPECT_EQ(LoggedEntries().size(), 1u) << "a coroutine Start or Main is no error";

    ScriptingTests::ClearLoggedEntries();
    const MonoScriptCache* render = Acquire(Classes().renderImage);
    EXPECT_EQ(render->GetMethod(kScriptOnRenderImage), nullptr);
    EXPECT_EQ(CountLogged("Script error (RenderImageScript): OnRenderImage.\nThe function must have exactly 2 "
                          "parameters.\nThe function will be ignored.",
                          kSignatureErrorMode),
              1);
}

TEST_F(ScriptCacheTest, MessageSlotsTakeOnlyMethodsWhoseParameterFitsTheMessage)
{
    const MonoScriptCache* cache = Acquire(Classes().messages);
    const std::string fix = "The message will be ignored.";
    struct Case
    {
        const MessageDescriptor& message;
        bool filled;
        const char* logged;
    };
    const Case cases[] = {
        // A native parameter class: the parameter must derive from it.
        {kOnParticleCollision, false, "This message parameter has to be of type: GameObject\n"},
        // A pseudo class ID: the parameter's class must map to it.
        {kOnLevelWasLoaded, true, nullptr},
        {kOnApplicationPause, false, "This message parameter has to be of type: \n"},
        {kOnApplicationQuit, false, "The message may not have any parameters.\n"},
        // Any managed object: checked only when delivered.
        {kOnControllerColliderHit, true, nullptr},
        {kOnBecameVisible, false, "The message must have 0 or 1 parameters.\n"},
        {kOnBecameInvisible, true, nullptr},
        // Not delivered to scripts at all.
        {kOnLayersChanged, false, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(cache->GetMethod(MessageSlot(c.message)) != nullptr, c.filled) << c.message.name;
        if (c.logged != nullptr)
        {
            EXPECT_EQ(CountLogged(std::string("Script error: ") + c.message.name + "\n" + c.logged + fix, kSignatureErrorMode), 1)
                << c.message.name;
        }
    }
    EXPECT_EQ(LoggedEntries().size(), 4u);

    ScriptingTests::ClearLoggedEntries();
    const MonoScriptCache* objects = Acquire(Classes().objectMessages);
    EXPECT_NE(objects->GetMethod(MessageSlot(kOnParticleCollision)), nullptr) << "System.Object fits every message";
    EXPECT_NE(objects->GetMethod(MessageSlot(kOnLevelWasLoaded)), nullptr) << "no parameter fits every message";
    const MonoScriptCache* gameObjects = Acquire(Classes().gameObjectMessages);
    EXPECT_NE(gameObjects->GetMethod(MessageSlot(kOnParticleCollision)), nullptr);
    EXPECT_EQ(LoggedEntries().size(), 0u);
}

TEST_F(ScriptCacheTest, OneClassSharesOneCacheThatGoesWithItsLastHolder)
{
    MonoBehaviour* first =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    MonoBehaviour* second =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    first->SetScriptClass(Classes().plain);
    second->SetScriptClass(Classes().plain);
    MonoScriptCache* cache = first->GetScriptCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(second->GetScriptCache(), cache);
    EXPECT_EQ(cache->refCount.load(), 3) << "two holders and the registry";
    EXPECT_EQ(first->GetScriptClass(), Classes().plain);
    EXPECT_EQ(manager->FindScriptCache(cache->classIdentifierHash, cache->classIdentifier.c_str()), cache);
    EXPECT_EQ(manager->GetScriptCacheCount(), 1u);

    Object::DeleteObject(first);
    EXPECT_EQ(manager->GetScriptCacheCount(), 1u);
    EXPECT_EQ(cache->refCount.load(), 2);
    Object::DeleteObject(second);
    EXPECT_EQ(manager->GetScriptCacheCount(), 0u);

    // Behaviours whose class is missing share the missing-class cache.
    MonoBehaviour* lost =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    MonoBehaviour* alsoLost =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    lost->SetScriptClass(nullptr);
    alsoLost->SetScriptClass(nullptr);
    EXPECT_EQ(lost->GetScriptCache(), alsoLost->GetScriptCache());
    EXPECT_EQ(lost->GetScriptType(), kScriptMissing);
    EXPECT_EQ(lost->GetScriptClass(), nullptr);

    // Rebinding releases the old cache.
    lost->SetScriptClass(Classes().derived);
    EXPECT_EQ(lost->GetScriptClass(), Classes().derived);
    EXPECT_EQ(alsoLost->GetScriptCache()->refCount.load(), 2);
}

TEST_F(ScriptCacheTest, ClassesWhoseIdentifierHashesCollideGetCachesOfTheirOwn)
{
    const std::string a = GetScriptClassIdentifier(Classes().collidingA);
    const std::string b = GetScriptClassIdentifier(Classes().collidingB);
    EXPECT_EQ(a, "CacheTests:Tests:Colliding19351");
    ASSERT_EQ(HashScriptClassIdentifier(a), HashScriptClassIdentifier(b)) << "the test relies on a real collision";

    MonoScriptCache* first = AcquireMonoScriptCache(Classes().collidingA, nullptr);
    MonoScriptCache* second = Acquire(Classes().collidingB);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->klass, Classes().collidingA);
    EXPECT_EQ(second->klass, Classes().collidingB);
    EXPECT_EQ(SlotName(first, kScriptUpdate), "Update");
    EXPECT_EQ(first->GetMethod(kScriptLateUpdate), nullptr);
    EXPECT_EQ(SlotName(second, kScriptLateUpdate), "LateUpdate");
    EXPECT_EQ(manager->GetScriptCacheCount(), 2u);
    EXPECT_EQ(Acquire(Classes().collidingB), second);
    EXPECT_EQ(AcquireMonoScriptCache(Classes().collidingA, nullptr), first);
    first->Release();

    // Dropping one leaves the other registered under the shared hash.
    first->Release();
    EXPECT_EQ(manager->GetScriptCacheCount(), 1u);
    EXPECT_EQ(manager->FindScriptCache(HashScriptClassIdentifier(a), a.c_str()), nullptr);
    EXPECT_EQ(manager->FindScriptCache(HashScriptClassIdentifier(b), b.c_str()), second);
}

TEST_F(ScriptCacheTest, IdentifiersNameImageNamespaceAndNestedClass)
{
    EXPECT_EQ(GetScriptClassIdentifier(Classes().inner), "CacheTests:Tests:Outer+Inner");
    EXPECT_EQ(GetScriptClassIdentifier(Image().spinner), "TestScripts::Spinner");
    EXPECT_EQ(GetScriptClassIdentifier(nullptr), "");
    EXPECT_NE(Acquire(Classes().inner), Acquire(Classes().outer));
}

std::vector<std::string> gRemoteCalls;
void RecordRemoteCall(const char* name, ScriptingMethodPtr method)
{
    gRemoteCalls.push_back(std::string(name) + ":" + GetScriptingClassName(GetScriptingMethodClass(method)));
}

TEST_F(ScriptCacheTest, RemoteCallMethodsAreReportedMostDerivedFirstAndAnimationFlagsAreSet)
{
    gRemoteCalls.clear();
    RegisterRPCAttributeCallback(&RecordRemoteCall);
    Acquire(Classes().remoteDerived);
    RegisterRPCAttributeCallback(nullptr);
    EXPECT_EQ(gRemoteCalls, (std::vector<std::string>{"Pong:RemoteDerived", "Shared:RemoteDerived", "Ping:RemoteBase",
                                                      "Shared:RemoteBase"}));

    const MonoScriptCache* state = Acquire(Classes().stateScript);
    EXPECT_EQ(state->scriptType, kScriptableObjectClass);
    EXPECT_TRUE(state->isStateMachineBehaviour);
    EXPECT_TRUE(state->isSharedBetweenAnimators);
    const MonoScriptCache* plain = Acquire(Classes().plain);
    EXPECT_FALSE(plain->isStateMachineBehaviour);
    EXPECT_FALSE(plain->isSharedBetweenAnimators);
}

TEST_F(ScriptCacheTest, ParameterChecksNameTheExpectedClasses)
{
    ScriptingMethodPtr update = FindScriptingMethodByName(Classes().paramUpdate, "Update", -1);
    const ScriptingClassPtr transform = Image().transform;
    EXPECT_FALSE(CheckMethodParameters(update, Classes().paramUpdate, {transform}, nullptr));
    EXPECT_EQ(CountLogged("Script error(ParamScript): Update.\nThe function parameters have to be of type: Transform."
                          "\nThe function will be ignored.",
                          kSignatureErrorMode),
              1);
    EXPECT_FALSE(CheckMethodParameters(update, Classes().paramUpdate, {transform, transform}, nullptr));
    EXPECT_EQ(CountLogged("Script error (ParamScript): Update.\nThe function must have exactly 2 parameters.\nThe "
                          "function will be ignored."),
              1);
    EXPECT_TRUE(CheckMethodParameters(update, Classes().paramUpdate, {manager->GetCoreScriptingClasses().int32}, nullptr));
    // A parameter declared as System.Object takes every expected class.
    ScriptingMethodPtr render = FindScriptingMethodByName(Classes().renderImage, "OnRenderImage", -1);
    EXPECT_TRUE(CheckMethodParameters(render, Classes().renderImage, {transform}, nullptr));
}

TEST_F(ScriptCacheTest, ScriptTypeMessagesNameTheClass)
{
    struct Case
    {
        int32_t type;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {kScriptMissing, "A", "The referenced script on this Behaviour is missing!"},
        {kScriptClassGeneric, "A", "The class named 'A' is generic. Generic MonoBehaviours are not supported!"},
        {kScriptClassInterface, "A", "The class named 'A' is an interface. The script can't be an interface!"},
        {kScriptClassAbstract, "A", "The class named 'A' is abstract. The script class can't be abstract!"},
        {kScriptClassNotFound, "", "The class named 'Unknown' does not exist!"},
        {kScriptClassNotDerived, "A", "The class named 'A' is not derived from MonoBehaviour or ScriptableObject!"},
        {kScriptTypeNotInitialized, "A", "The class named 'A' is not yet initialized!"},
        {kMonoBehaviourClass, "A", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetScriptTypeMessage(c.type, c.name), c.text) << c.type;
    EXPECT_FALSE(IsValidScriptType(-1));
    EXPECT_TRUE(IsValidScriptType(1));
}

TEST_F(ScriptCacheTest, BindingAndReleasingFromTwoThreadsAtOnceKeepsOneCacheWithExactCounts)
{
    // The loading thread binds scripts while the main thread does: each takes and drops the class's cache
    // many times while the registry may drop it whenever nobody holds it.
    constexpr int kRounds = 2000;
    std::atomic<bool> go{false};
    std::atomic<int> mismatches{0};
    auto worker = [&](ScriptingClassPtr klass) {
        while (!go.load())
            std::this_thread::yield();
        for (int i = 0; i < kRounds; ++i)
        {
            MonoScriptCache* cache = AcquireMonoScriptCache(klass, nullptr);
            if (cache->klass != klass)
                ++mismatches;
            cache->Release();
        }
    };
    std::thread other(worker, Classes().plain);
    std::thread third(worker, Classes().derived);
    go.store(true);
    worker(Classes().plain);
    other.join();
    third.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(manager->GetScriptCacheCount(), 0u);
}
} // namespace
} // namespace ScriptingManagerTests
