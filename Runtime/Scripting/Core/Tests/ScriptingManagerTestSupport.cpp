// The cache test images and the scripting-manager fixture.
#include "Runtime/Scripting/Core/Tests/ScriptingManagerTestSupport.h"

#include <mutex>

#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/Object.h"

namespace ScriptingManagerTests
{
namespace
{
// The class pointers of both cache test images are gathered once into this one struct, which later
// calls of GetCacheTestClasses share. The script classes' methods get empty bodies here, as
// lookups need only their declarations. The fixture builds on that in a fixed order: class
// pointers, native classes, message table, and then the manager that loads the images. TearDown
// deletes the manager while the base fixture is still up.
CacheTestClasses gClasses{};

// Runs only inside the call_once of GetCacheTestClasses, so gClasses is written a single time and
// can be read without a lock afterwards.
void FillCacheTestClasses()
{
    const CacheTestsClasses& c = GetCacheTestsClasses();
    CacheTestClasses& t = gClasses;
    t.image = c.image;
    t.lateImage = late::GetCacheTestsLateClasses().image;
    t.plain = c.PlainScript;
    t.derived = c.DerivedScript;
    t.paramUpdate = c.ParamScript;
    t.coroutines = c.CoroutineScript;
    t.renderImage = c.RenderImageScript;
    t.messages = c.MessageScript;
    t.objectMessages = c.ObjectMessageScript;
    t.gameObjectMessages = c.GameObjectMessageScript;
    t.abstractScript = c.AbstractScript;
    t.interfaceScript = c.IScript;
    t.notDerived = c.PlainObject;
    t.asset = c.AssetScript;
    t.outer = c.Outer;
    t.inner = c.Outer_Inner;
    t.collidingA = c.Colliding19351;
    t.collidingB = c.Colliding58176;
    t.shadowed = c.Shadowed;
    // The same class name as the entry above but from the other image; tests of the search order
    // tell the two apart by pointer.
    t.lateShadowed = late::GetCacheTestsLateClasses().Shadowed;
    t.fakeString = c.String;
    t.collision = c.Collision;
    t.rpcAttribute = c.RPC;
    t.remoteBase = c.RemoteBase;
    t.remoteDerived = c.RemoteDerived;
    t.stateMachineBehaviour = c.StateMachineBehaviour;
    t.sharedAttribute = c.SharedBetweenAnimatorsAttribute;
    t.stateScript = c.StateScript;
}
} // namespace

// The script methods are looked up, never run here: their bodies do nothing.
void PlainScript::Update() {}
void PlainScript::LateUpdate() {}
void PlainScript::Awake() {}
void PlainScript::Start() {}
void PlainScript::Main() {}
void PlainScript::FixedUpdate() {}
void DerivedScript::DerivedUpdate() {}
void ParamScript::Update(int32_t) {}
tollan::Object* CoroutineScript::Start() { return nullptr; }
tollan::Object* CoroutineScript::Main() { return nullptr; }
tollan::Object* CoroutineScript::Update() { return nullptr; }
void RenderImageScript::OnRenderImage(tollan::Object*) {}
void MessageScript::OnParticleCollision(tollan::Ref<ScriptingTests::Transform> ) {}
void MessageScript::OnLevelWasLoaded(int32_t) {}
void MessageScript::OnApplicationPause(float) {}
void MessageScript::OnApplicationQuit(int32_t) {}
void MessageScript::OnControllerColliderHit(tollan::Ref<ScriptingTests::Transform> ) {}
void MessageScript::OnBecameVisible(int32_t, int32_t) {}
void MessageScript::OnBecameInvisible() {}
void MessageScript::OnLayersChanged() {}
void ObjectMessageScript::OnParticleCollision(tollan::Object*) {}
void ObjectMessageScript::OnLevelWasLoaded() {}
void GameObjectMessageScript::OnParticleCollision(tollan::Ref<ScriptingTests::GameObject> ) {}
void AbstractScript::Update() {}
void PlainObject::Update() {}
void AssetScript::OnEnable() {}
void Colliding19351::Update() {}
void Colliding58176::LateUpdate() {}
void RemoteBase::Ping() {}
void RemoteBase::Shared() {}
void RemoteBase::Quiet() {}
void RemoteDerived::Pong() {}
void RemoteDerived::DerivedShared() {}

const CacheTestClasses& GetCacheTestClasses()
{
    static std::once_flag once;
    // The test image is requested before the class tables are read. If the lambda threw, the flag
    // would stay unset and the next call would try again.
    std::call_once(once, [] {
        ScriptingTests::GetScriptingTestImage();
        FillCacheTestClasses();
    });
    return gClasses;
}

void ScriptingManagerFixture::SetUp()
{
    ScriptingFixture::SetUp();
    GetCacheTestClasses();
    ObjectTests::RegisterTestClasses();
    // Registered ahead of InitializeAllClasses and of the manager, whose class maps are expected
    // to pair this ID with the managed QuarnEngine.Collision.
    Object::RegisterClass(kNativeCollisionClassID, 0, "Collision", 32, nullptr, true);
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();

    // The order of the names is the search order: CacheTests.dll precedes CacheTestsLate.dll, so
    // its Shadowed is the one found.
    manager = ScriptingTests::CreateTestMonoManager(
        {"QuarnEngine.dll", "TestScripts.dll", "CacheTests.dll", "CacheTestsLate.dll"});
    // A failed assertion leaves SetUp early, yet TearDown still runs, with a null manager.
    ASSERT_NE(manager, nullptr);
    // Drops what the start-up logged, so that a test counts only its own entries.
    ScriptingTests::ClearLoggedEntries();
}

void ScriptingManagerFixture::TearDown()
{
    // Also null when a test has deleted the manager itself.
    if (manager != nullptr)
        Object::DeleteObject(manager);
    ScriptingFixture::TearDown();
}
} // namespace ScriptingManagerTests
