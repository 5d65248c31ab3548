// Script playables: the native node a managed playable makes, the one callback entry per class (none for a
// class that overrides nothing), callbacks reached only for what the class overrides, the refused cycle, and
// the scene unload that deletes every script playable and clears its managed object's native pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tollan/Object.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/ScriptPlayableCallbacks.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "ScriptingAPI/Tests/Director/DirectorScripts.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
namespace playablescripts = DirectorScripts;
namespace playableapi = QuarnEngine;

namespace
{
class ScriptPlayableTest : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        playablescripts::GetDirectorScriptsClasses();
    }

    template <class T> T* New()
    {
        auto* object = static_cast<T*>(static_cast<void*>(tollan::NewObject(T::ManagedClass())));
        object->Construct();
        return object;
    }

    static ::Playable* NodeOf(playableapi::Playable* managed)
    {
        return GetManagedPlayablePointer(reinterpret_cast<ScriptingObjectPtr>(managed));
    }
};
} // namespace

TEST_F(ScriptPlayableTest, EachClassCostsOneEntryAndOnlyItsOverridesAreCalled)
{
    DirectorManager& manager = GetDirectorManager();
    const size_t classesBefore = manager.GetScriptClassCount();
    playablescripts::PrepareOnly* first = New<playablescripts::PrepareOnly>();
    playablescripts::PrepareOnly* second = New<playablescripts::PrepareOnly>();
    playablescripts::Silent* silent = New<playablescripts::Silent>();
    playablescripts::Everything* everything = New<playablescripts::Everything>();
    EXPECT_EQ(manager.GetScriptClassCount(), classesBefore + 3);

    ::Playable* prepareNode = NodeOf(first);
    ASSERT_NE(prepareNode, nullptr);
    EXPECT_GE(prepareNode->GetCallbackIndex(), 1);
    EXPECT_EQ(NodeOf(second)->GetCallbackIndex(), prepareNode->GetCallbackIndex());
    EXPECT_EQ(NodeOf(silent)->GetCallbackIndex(), -1);
    EXPECT_TRUE(NodeOf(silent)->CanRunInJob());
    EXPECT_FALSE(prepareNode->CanRunInJob());
    EXPECT_NE(first->get_uniqueId(), second->get_uniqueId());

    // first <- everything: PrepareFrame reaches the class that overrides it, ProcessFrame only Everything.
    ASSERT_TRUE(playableapi::Playable::Connect(everything, first, -1, -1));
    FrameData frame;
    frame.frameId = 7;
    prepareNode->PrepareFrame(frame);
    NodeOf(everything)->PrepareFrame(frame);
    prepareNode->ProcessFrame(frame, nullptr, 0);
    NodeOf(everything)->ProcessFrame(frame, nullptr, 0);
    EXPECT_EQ(first->prepares, 1);
    EXPECT_EQ(first->lastFrameId, 7);
    EXPECT_EQ(everything->prepares, 1);
    EXPECT_EQ(everything->processes, 1);

    // PrepareOnly does not override OnSetPlayState or OnSetTime: the state is stored, its inputs are not reached.
    first->set_state(playableapi::PlayState::Paused);
    EXPECT_EQ(first->get_state(), playableapi::PlayState::Paused);
    EXPECT_EQ(everything->stateSets, 0);
    EXPECT_EQ(everything->get_state(), playableapi::PlayState::Playing);
    first->set_time(1.5);
    EXPECT_EQ(everything->timeSets, 0);
    // Everything overrides both, and passes them on.
    everything->set_time(2.5);
    EXPECT_EQ(everything->timeSets, 1);
    EXPECT_EQ(everything->lastTime, 2.5f);
}

TEST_F(ScriptPlayableTest, ACycleThroughConnectIsRefused)
{
    playablescripts::Silent* root = New<playablescripts::Silent>();
    playablescripts::Silent* child = New<playablescripts::Silent>();
    playablescripts::Silent* grandchild = New<playablescripts::Silent>();
    ASSERT_TRUE(playableapi::Playable::Connect(child, root, -1, -1));
    ASSERT_TRUE(playableapi::Playable::Connect(grandchild, child, -1, -1));
    EXPECT_FALSE(playableapi::Playable::Connect(root, grandchild, -1, -1));
    EXPECT_FALSE(playableapi::Playable::Connect(root, root, -1, -1));
    EXPECT_EQ(grandchild->get_inputCount(), 0);
    EXPECT_EQ(root->get_inputCount(), 1);
    EXPECT_EQ(ObjectTests::CountCaptured("the graph would be a cycle"), 2);
}

TEST_F(ScriptPlayableTest, ASceneUnloadDeletesEveryScriptPlayable)
{
    std::vector<playablescripts::PrepareOnly*> playables;
    for (int i = 0; i < 3; ++i)
        playables.push_back(New<playablescripts::PrepareOnly>());
    ASSERT_TRUE(playableapi::Playable::Connect(playables[1], playables[0], -1, -1));
    DirectorManager& manager = GetDirectorManager();
    manager.ProcessPlayableQueues();
    EXPECT_EQ(manager.GetLivePlayables().size(), 3u);

    // One was released by its script already, one was made since the last phase; the unload takes them all.
    playables[2]->Dispose();
    playables.push_back(New<playablescripts::PrepareOnly>());
    GetEngineEventCallbacks().sceneObjectsUnloaded.Invoke();
    EXPECT_TRUE(manager.GetLivePlayables().empty());
    EXPECT_EQ(manager.GetScriptClassCount(), 0u);
    for (playablescripts::PrepareOnly* playable : playables)
        EXPECT_EQ(NodeOf(playable), nullptr);
}
