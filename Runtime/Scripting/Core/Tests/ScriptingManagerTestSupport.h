// Fixture of the scripting-manager and script-cache tests: the scripting fixture plus a real MonoManager that
// loads the test images and a third image "CacheTests.dll" of script classes shaped for the method cache
// (and "CacheTestsLate.dll" for the search order; both declared beside this file), the native message table,
// and a few native test classes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/Tests/CacheTestsClasses.h"
#include "Runtime/Scripting/Core/Tests/CacheTestsLateClasses.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace ScriptingManagerTests
{
/// Native test class named like the managed class "QuarnEngine.Collision".
constexpr ClassIDType kNativeCollisionClassID = 251;

/// Classes of "CacheTests.dll" (namespace "Tests" unless noted).
struct CacheTestClasses
{
    ScriptingImagePtr image;
    ScriptingImagePtr lateImage; ///< "CacheTestsLate.dll"

    ScriptingClassPtr plain;        ///< PlainScript: Update, LateUpdate, Awake, Start, Main; a static FixedUpdate
    ScriptingClassPtr derived;      ///< DerivedScript : PlainScript, its own Update
    ScriptingClassPtr paramUpdate;  ///< ParamScript: Update(int)
    ScriptingClassPtr coroutines;   ///< CoroutineScript: Start, Main and Update return IEnumerator
    ScriptingClassPtr renderImage;  ///< RenderImageScript: OnRenderImage(object)
    ScriptingClassPtr messages;     ///< MessageScript: message methods with unfitting parameters
    ScriptingClassPtr objectMessages;     ///< ObjectMessageScript: OnParticleCollision(object), OnLevelWasLoaded()
    ScriptingClassPtr gameObjectMessages; ///< GameObjectMessageScript: OnParticleCollision(GameObject)
    ScriptingClassPtr abstractScript;     ///< AbstractScript (abstract) : MonoBehaviour
    ScriptingClassPtr interfaceScript;    ///< IScript, an interface
    ScriptingClassPtr notDerived;         ///< PlainObject : System.Object
    ScriptingClassPtr asset;              ///< AssetScript : ScriptableObject
    ScriptingClassPtr outer;              ///< Outer : MonoBehaviour
    ScriptingClassPtr inner;              ///< Outer+Inner : MonoBehaviour
    ScriptingClassPtr collidingA;         ///< Colliding19351: its identifier's hash equals Colliding58176's
    ScriptingClassPtr collidingB;         ///< Colliding58176
    ScriptingClassPtr shadowed;           ///< Shadowed (the same name lives in "CacheTestsLate.dll")
    ScriptingClassPtr lateShadowed;       ///< Shadowed of "CacheTestsLate.dll"
    ScriptingClassPtr fakeString;         ///< "System"."String", hidden by the core library's
    ScriptingClassPtr collision;          ///< "QuarnEngine"."Collision" : QuarnEngine.Object
    ScriptingClassPtr rpcAttribute;       ///< "QuarnEngine"."RPC"
    ScriptingClassPtr remoteBase;         ///< RemoteBase: [RPC] Ping, [RPC] Shared, Quiet
    ScriptingClassPtr remoteDerived;      ///< RemoteDerived : RemoteBase: [RPC] Pong, [RPC] Shared
    ScriptingClassPtr stateMachineBehaviour; ///< "QuarnEngine"."StateMachineBehaviour" (ScriptableObject)
    ScriptingClassPtr sharedAttribute;       ///< "QuarnEngine"."SharedBetweenAnimatorsAttribute"
    ScriptingClassPtr stateScript;           ///< StateScript : StateMachineBehaviour, [SharedBetweenAnimators]
};

/// The classes; registered on the first call (main thread, runtime running).
const CacheTestClasses& GetCacheTestClasses();

/// Writes `data` (a stored layout written independently of the object) with the streamed writer, then reads
/// it into `target` with the stream reader, or with the tolerant reader against `data`'s own type tree.
template <class Data> void ReadStoredInto(Data& data, Object& target, bool tolerant)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    writer.Transfer(data, "Base");
    ASSERT_TRUE(writer.FinishWriting());
    const uint64_t size = sink.GetSize();
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    if (tolerant)
    {
        TypeTree tree;
        TypeTreeBuilder builder(tree, 0);
        builder.Transfer(data, "Base");
        TolerantBinaryReader reader(0, kMemTempAlloc);
        reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(source, 0, size);
        target.TransferTolerantRead(reader);
        reader.End();
        EXPECT_FALSE(reader.HasFailed());
    }
    else
    {
        StreamBinaryReader reader(0, kMemTempAlloc);
        reader.InitRead(source, 0, size);
        target.TransferRead(reader);
        reader.End();
        EXPECT_FALSE(reader.HasFailed());
    }
}

class ScriptingManagerFixture : public ScriptingTests::ScriptingFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A produced MonoManager in slot 5, with the three test images named, loaded and mapped.
    MonoManager* manager = nullptr;
    const CacheTestClasses& Classes() const { return GetCacheTestClasses(); }
};
} // namespace ScriptingManagerTests
