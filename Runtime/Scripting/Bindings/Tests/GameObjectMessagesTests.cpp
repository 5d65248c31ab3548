// Messages to a game object, up its ancestors and down its subtree, with receivers that destroy their own
// game object, destroy another one or add a child while the walk runs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Scripting/Bindings/Components/GameObjectMessages.h"
#include "Runtime/Scripting/Bindings/Tests/BindingsFixture.h"
#include "Runtime/Scripting/Bindings/Tests/MessageReceiverNatives.h"

namespace BindingTests
{
namespace
{
// Checks which receivers a message reaches, in what order, and what the call reports, while the
// receivers may change the hierarchy. The receiver scripts log their game object's name in
// `gCalls` and look up in `gActions`, by that name, what to do to the hierarchy; `gVictim` is the
// sibling to destroy. This state is global and outlives a test, so SetUp resets it, and the tests
// clear it again between steps that compare the log.
class GameObjectMessages : public BindingsFixture
{
protected:
    void SetUp() override
    {
        BindingsFixture::SetUp();
        MessageReceivers::gActions.clear();
        MessageReceivers::gCalls.clear();
        MessageReceivers::gVictim = nullptr;
    }
    void TearDown() override
    {
        // Cleared before the base fixture takes the environment down, so that no action stays
        // armed past the test.
        MessageReceivers::gActions.clear();
        BindingsFixture::TearDown();
    }

    // The transform is attached first, so the receivers start at component index 1.
    GameObject* WithReceivers(const char* name, GameObject* parent, int receivers = 1)
    {
        GameObject* go = NewGameObject(name, parent);
        for (int i = 0; i < receivers; ++i)
            AddScript(go, Classes().Receiver);
        return go;
    }
};
} // namespace

TEST_F(GameObjectMessages, SendMessageCallsEveryReceiverOfAnActiveGameObjectUntilItIsDestroyed)
{
    GameObject* pair = WithReceivers("pair", nullptr, 2);
    EXPECT_TRUE(ScriptingSendMessage(*pair, "Ping", nullptr));
    // One entry per receiver, so two scripts on the same game object log its name twice.
    EXPECT_EQ(MessageReceivers::gCalls, (std::vector<std::string>{"pair", "pair"}));
    // No method of that name, and an inactive game object, call nobody.
    EXPECT_FALSE(ScriptingSendMessage(*pair, "Pong", nullptr));
    EXPECT_FALSE(ScriptingSendMessage(*pair, nullptr, nullptr));
    pair->SetActive(false);
    // Sending does not empty the log; without this the two "pair" entries from above would still
    // be there.
    MessageReceivers::gCalls.clear();
    EXPECT_FALSE(ScriptingSendMessage(*pair, "Ping", nullptr));
    EXPECT_TRUE(MessageReceivers::gCalls.empty());

    // The first receiver destroys the game object: the call ends there and counts as received.
    GameObject* doomed = WithReceivers("doomed", nullptr, 2);
    MessageReceivers::gActions["doomed"] = MessageReceivers::Action::kDestroyOwnGameObject;
    EXPECT_TRUE(ScriptingSendMessage(*doomed, "Ping", nullptr));
    // The log was empty before this call, so a single entry shows that the second receiver was not
    // called.
    EXPECT_EQ(MessageReceivers::gCalls, (std::vector<std::string>{"doomed"}));

    // The value reaches a method with one parameter.
    GameObject* taker = WithReceivers("taker", nullptr);
    ScriptingObjectPtr value = Twin(taker);
    EXPECT_TRUE(ScriptingSendMessage(*taker, "Take", value));
    // Index 0 is the transform, index 1 the only receiver.
    auto* receiver = static_cast<Receiver*>(static_cast<MonoBehaviour&>(taker->GetComponentAtIndex(1)).GetInstance());
    EXPECT_EQ(receiver->lastValue, value);
}

TEST_F(GameObjectMessages, WalksUpAndDownSurviveReceiversThatChangeTheHierarchy)
{
    using MessageReceivers::Action;
    const struct
    {
        const char* what;
        bool broadcast;
        // Maps a game object's name to what its receiver does; names not listed only log the call.
        std::map<std::string, Action> actions;
        std::vector<std::string> calls;
    } cases[] = {
        {"broadcast, depth first in child order", true, {}, {"root", "first", "deep", "second"}},
        // The children are recorded after the game object's own receivers ran.
        {"a child added by the root's receiver", true, {{"root", Action::kAddChild}},
         {"root", "first", "deep", "second", "added"}},
        {"a sibling destroyed before its turn", true, {{"first", Action::kDestroySibling}}, {"root", "first", "deep"}},
        {"a receiver destroying its game object ends its subtree", true, {{"first", Action::kDestroyOwnGameObject}},
         {"root", "first", "second"}},
        {"upwards from the deepest", false, {}, {"deep", "first", "root"}},
        {"upwards ends where a game object is destroyed", false, {{"first", Action::kDestroyOwnGameObject}},
         {"deep", "first"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built anew for each row, because the receivers may have destroyed or added game objects.
        // The actions are set only after the hierarchy stands.
        GameObject* root = WithReceivers("root", nullptr);
        GameObject* first = WithReceivers("first", root);
        GameObject* deep = WithReceivers("deep", first);
        GameObject* second = WithReceivers("second", root);
        MessageReceivers::gActions = c.actions;
        MessageReceivers::gVictim = second;
        MessageReceivers::gCalls.clear();
        const bool called = c.broadcast ? ScriptingBroadcastMessage(*root, "Ping", nullptr)
                                        : ScriptingSendMessageUpwards(*deep, "Ping", nullptr);
        // True in all rows, including those that destroy a game object: the starting one's
        // receiver has run by then.
        EXPECT_TRUE(called);
        // With `first` destroying its sibling, the log is root, first, deep: `second` is gone
        // before its turn, while the subtree of `first` is still walked. With `first` destroying
        // itself, deep drops out and `second` is still reached.
        EXPECT_EQ(MessageReceivers::gCalls, c.calls);
        MessageReceivers::gActions.clear();
        if (Object::FindInstanceIDInMap(root->GetInstanceID()) != nullptr)
            DestroyGameObjectImmediate(root);
    }
}

TEST_F(GameObjectMessages, WalksWithoutReceiversReportNone)
{
    GameObject* root = NewGameObject("root");
    NewGameObject("child", root);
    EXPECT_FALSE(ScriptingBroadcastMessage(*root, "Ping", nullptr));
    // Starts at the child, so the walk passes two game objects without receivers before it reports
    // that nobody was called.
    EXPECT_FALSE(ScriptingSendMessageUpwards(TransformOf(root).GetChild(0).GetGameObject(), "Ping", nullptr));
}
} // namespace BindingTests
