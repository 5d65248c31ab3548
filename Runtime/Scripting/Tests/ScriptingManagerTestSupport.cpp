// The cache test images and the scripting-manager fixture.
#include "Runtime/Scripting/Tests/ScriptingManagerTestSupport.h"

#include <mutex>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/Object.h"

namespace ScriptingManagerTests
{
namespace
{
using tollan::Class;
using tollan::ClassBuilder;
using tollan::MethodBuilder;

// Filled once by RegisterCacheTestImages and read through GetCacheTestClasses.
CacheTestClasses gClasses{};

/// The engine image's class of that name when it has one (the shared test image may grow), else a new one.
Class* EngineClassOrNew(const ScriptingTests::TestImage& engine, ScriptingImagePtr image, const char* name, Class* parent)
{
    // The search covers only the shared engine image. A class made here goes into the caller's
    // image instead, under the same namespace and name.
    if (Class* existing = tollan::FindClass(engine.engineImage, "QuarnEngine", name))
        return existing;
    return ClassBuilder(image, "QuarnEngine", name).Parent(parent);
}

// Builds the classes in dependency order: a parent, declaring class or attribute has to exist
// before the class that refers to it.
void RegisterCacheTestImages()
{
    const ScriptingTests::TestImage& engine = ScriptingTests::GetScriptingTestImage();
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    CacheTestClasses& c = gClasses;
    c.image = tollan::RegisterImage("CacheTests.dll");
    c.lateImage = tollan::RegisterImage("CacheTestsLate.dll");
    const char* ns = "Tests";

    // Five instance methods without parameters, plus a static FixedUpdate, so a lookup that has to
    // tell static from instance methods has both in one class.
    c.plain = ClassBuilder(c.image, ns, "PlainScript").Parent(engine.monoBehaviour);
    MethodBuilder(c.plain, "Update");
    MethodBuilder(c.plain, "LateUpdate");
    MethodBuilder(c.plain, "Awake");
    MethodBuilder(c.plain, "Start");
    MethodBuilder(c.plain, "Main");
    MethodBuilder(c.plain, "FixedUpdate").Flags(tollan::kMethodStatic);

    // Declares only Update again; Awake, Start and the rest can be found only by walking up to
    // PlainScript.
    c.derived = ClassBuilder(c.image, ns, "DerivedScript").Parent(c.plain);
    MethodBuilder(c.derived, "Update");

    // The name matches PlainScript's Update but the signature does not, which separates lookup by
    // name from a check of the parameters.
    c.paramUpdate = ClassBuilder(c.image, ns, "ParamScript").Parent(engine.monoBehaviour);
    MethodBuilder(c.paramUpdate, "Update").Params({core.int32});

    // All three methods return an enumerator, Update included, while PlainScript has the same
    // names without a return type set here.
    c.coroutines = ClassBuilder(c.image, ns, "CoroutineScript").Parent(engine.monoBehaviour);
    MethodBuilder(c.coroutines, "Start").Returns(core.iEnumerator);
    MethodBuilder(c.coroutines, "Main").Returns(core.iEnumerator);
    MethodBuilder(c.coroutines, "Update").Returns(core.iEnumerator);

    c.renderImage = ClassBuilder(c.image, ns, "RenderImageScript").Parent(engine.monoBehaviour);
    MethodBuilder(c.renderImage, "OnRenderImage").Params({core.object});

    // Gives message methods a mix of signatures: one parameter of various types, two parameters
    // (OnBecameVisible) and none (OnBecameInvisible, OnLayersChanged).
    c.messages = ClassBuilder(c.image, ns, "MessageScript").Parent(engine.monoBehaviour);
    MethodBuilder(c.messages, "OnParticleCollision").Params({engine.transform});
    MethodBuilder(c.messages, "OnLevelWasLoaded").Params({core.int32});
    MethodBuilder(c.messages, "OnApplicationPause").Params({core.single});
    MethodBuilder(c.messages, "OnApplicationQuit").Params({core.int32});
    MethodBuilder(c.messages, "OnControllerColliderHit").Params({engine.transform});
    MethodBuilder(c.messages, "OnBecameVisible").Params({core.int32, core.int32});
    MethodBuilder(c.messages, "OnBecameInvisible");
    MethodBuilder(c.messages, "OnLayersChanged");

    // Repeats two message names with other signatures. OnParticleCollision takes a Transform in
    // MessageScript, a plain object here and a GameObject in the next class; OnLevelWasLoaded
    // takes an int there and nothing here.
    c.objectMessages = ClassBuilder(c.image, ns, "ObjectMessageScript").Parent(engine.monoBehaviour);
    MethodBuilder(c.objectMessages, "OnParticleCollision").Params({core.object});
    MethodBuilder(c.objectMessages, "OnLevelWasLoaded");

    c.gameObjectMessages = ClassBuilder(c.image, ns, "GameObjectMessageScript").Parent(engine.monoBehaviour);
    MethodBuilder(c.gameObjectMessages, "OnParticleCollision").Params({engine.gameObject});

    // The next few classes are not ordinary components: an abstract script, an interface, a class
    // with an Update but no script base, and a ScriptableObject.
    c.abstractScript = ClassBuilder(c.image, ns, "AbstractScript").Parent(engine.monoBehaviour).Flags(tollan::kClassAbstract);
    MethodBuilder(c.abstractScript, "Update");
    c.interfaceScript = ClassBuilder(c.image, ns, "IScript").Flags(tollan::kClassInterface);
    c.notDerived = ClassBuilder(c.image, ns, "PlainObject");
    MethodBuilder(c.notDerived, "Update");
    c.asset = ClassBuilder(c.image, ns, "AssetScript").Parent(engine.scriptableObject);
    MethodBuilder(c.asset, "OnEnable");

    c.outer = ClassBuilder(c.image, ns, "Outer").Parent(engine.monoBehaviour);
    // Nested in Outer but derived from MonoBehaviour, so the declaring class and the parent
    // differ.
    c.inner = ClassBuilder(c.image, ns, "Inner").Parent(engine.monoBehaviour).DeclaringClass(c.outer);

    // Found by searching identifiers "CacheTests:Tests:Colliding<n>": these two share one 32-bit hash.
    c.collidingA = ClassBuilder(c.image, ns, "Colliding19351").Parent(engine.monoBehaviour);
    // The two classes of the pair declare different methods, so a cache that matched on the hash
    // alone would show the wrong one.
    MethodBuilder(c.collidingA, "Update");
    c.collidingB = ClassBuilder(c.image, ns, "Colliding58176").Parent(engine.monoBehaviour);
    MethodBuilder(c.collidingB, "LateUpdate");

    // One full name in two images, so only the image tells the two classes apart.
    c.shadowed = ClassBuilder(c.image, ns, "Shadowed");
    c.lateShadowed = ClassBuilder(c.lateImage, ns, "Shadowed");
    // Shares its full name with the core library's string class but is a separate class in a test
    // image.
    c.fakeString = ClassBuilder(c.image, "System", "String");

    c.collision = ClassBuilder(c.image, "QuarnEngine", "Collision").Parent(engine.object);

    c.rpcAttribute = EngineClassOrNew(engine, c.image, "RPC", core.attribute);
    // Ping and Shared carry the RPC attribute and Quiet does not. RemoteDerived adds Pong and
    // declares Shared again, also marked, so a walk over both classes meets that name twice.
    c.remoteBase = ClassBuilder(c.image, ns, "RemoteBase").Parent(engine.monoBehaviour);
    MethodBuilder(c.remoteBase, "Ping").Attribute(c.rpcAttribute);
    MethodBuilder(c.remoteBase, "Shared").Attribute(c.rpcAttribute);
    MethodBuilder(c.remoteBase, "Quiet");
    c.remoteDerived = ClassBuilder(c.image, ns, "RemoteDerived").Parent(c.remoteBase);
    MethodBuilder(c.remoteDerived, "Pong").Attribute(c.rpcAttribute);
    MethodBuilder(c.remoteDerived, "Shared").Attribute(c.rpcAttribute);

    c.stateMachineBehaviour = EngineClassOrNew(engine, c.image, "StateMachineBehaviour", engine.scriptableObject);
    c.sharedAttribute = EngineClassOrNew(engine, c.image, "SharedBetweenAnimatorsAttribute", core.attribute);
    // Here the attribute sits on the class itself, not on a method as with RPC.
    c.stateScript =
        ClassBuilder(c.image, ns, "StateScript").Parent(c.stateMachineBehaviour).Attribute(c.sharedAttribute);
}
} // namespace

const CacheTestClasses& GetCacheTestClasses()
{
    static std::once_flag once;
    // Every test's SetUp comes through here, but the images are registered once per process; later
    // calls only return the filled table.
    std::call_once(once, &RegisterCacheTestImages);
    return gClasses;
}

void ScriptingManagerFixture::SetUp()
{
    ScriptingFixture::SetUp();
    // The images have to be registered before LoadAssemblies below, which is given only their
    // names.
    GetCacheTestClasses();
    ObjectTests::RegisterTestClasses();
    // Added before InitializeAllClasses, so that the native Collision class is part of that pass
    // and can later be paired with the managed one.
    Object::RegisterClass(kNativeCollisionClassID, 0, "Collision", 32, nullptr, true);
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();

    manager = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // A failed assertion leaves SetUp at this point with a null manager, which TearDown allows
    // for.
    ASSERT_NE(manager, nullptr);
    MonoManager::AssemblyNameList& names = manager->GetAssemblyNames();
    // CacheTests.dll is listed ahead of CacheTestsLate.dll, and that order matters for Shadowed,
    // which both images define.
    names.emplace_back("QuarnEngine.dll");
    names.emplace_back("TestScripts.dll");
    names.emplace_back("CacheTests.dll");
    names.emplace_back("CacheTestsLate.dll");
    manager->LoadAssemblies();
    // The lookups and the class mapping work on what LoadAssemblies brought in, so they follow it.
    LookUpCoreScriptingClasses(manager->GetCoreScriptingClasses());
    manager->MapNativeClassesToScriptingClasses();
    // Drops whatever the set-up logged, so a test counts only its own messages.
    ScriptingTests::ClearLoggedEntries();
}

void ScriptingManagerFixture::TearDown()
{
    // The manager is deleted before the base fixture is torn down, the reverse of the order in
    // SetUp.
    if (manager != nullptr)
        Object::DeleteObject(manager);
    ScriptingFixture::TearDown();
}
} // namespace ScriptingManagerTests
