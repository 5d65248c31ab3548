// Update-manager passes: execution order, joining order, and members joining and leaving during a pass.
#include "Runtime/Objects/Tests/BehaviourTestSupport.h"

namespace BehaviourTests
{
namespace
{
using Strings = std::vector<std::string>;

class BehaviourPasses : public BehaviourFixture
{
};
} // namespace

// "late" is attached first, yet "early" must be called first: order -100 sorts before 0, and
// attachment order doesn't override it.
TEST_F(BehaviourPasses, LowerExecutionOrderFirstAndEachManagerCallsItsOwnOperation)
{
    Quarn::GameObject* go = GameObjectTests::CreateGameObject("go");
    NewBehaviour("late", go, 0);
    NewBehaviour("early", go, -100);
    // The second round shows that a pass leaves its members registered and in the same order.
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(Pass(Updates()), (Strings{"early:update", "late:update"})) << pass;
    // The same two behaviours answer here without being registered again, so one enabled behaviour
    // belongs to the update, fixed and late managers at once.
    EXPECT_EQ(Pass(*GetFixedBehaviourManager()), (Strings{"early:fixed", "late:fixed"}));
    EXPECT_EQ(Pass(*GetLateBehaviourManager()), (Strings{"early:late", "late:late"}));
    // Nothing joins the fourth manager; its pass does nothing.
    EXPECT_EQ(Pass(*GetUpdateManager()), Strings{});
    EXPECT_EQ(GetUpdateManager()->CountMembers(), 0u);
}

// One scenario of the table below: an action run from inside a pass, and the calls expected in
// that pass and in the next.
struct DuringPassCase
{
    const char* name;
    /// What B does inside its Update, given A, B, C and a spare D (not yet attached) on the game object `go`.
    std::function<void(TestBehaviour* a, TestBehaviour* b, TestBehaviour* c, TestBehaviour* d, Quarn::GameObject* go)> action;
    // Calls of the pass in which the action runs, including those made before B's turn.
    Strings firstPass;
    // Calls of the following pass, in which B no longer runs the action; this shows the membership
    // and order left behind.
    Strings secondPass;
};

TEST_F(BehaviourPasses, MembersJoiningAndLeavingDuringAPass)
{
    const DuringPassCase cases[] = {
        {"B disables C before its turn",
         [](TestBehaviour*, TestBehaviour*, TestBehaviour* c, TestBehaviour*, Quarn::GameObject*) { c->SetEnabled(false); },
         {"A:update", "B:update"},
         {"A:update", "B:update"}},
        {"B disables A after its turn",
         [](TestBehaviour* a, TestBehaviour*, TestBehaviour*, TestBehaviour*, Quarn::GameObject*) { a->SetEnabled(false); },
         {"A:update", "B:update", "C:update"},
         {"B:update", "C:update"}},
        {"B leaves during its own call",
         [](TestBehaviour*, TestBehaviour* b, TestBehaviour*, TestBehaviour*, Quarn::GameObject*) { b->SetEnabled(false); },
         {"A:update", "B:update", "C:update"},
         {"A:update", "C:update"}},
        {"B adds a new behaviour D",
         [](TestBehaviour*, TestBehaviour*, TestBehaviour*, TestBehaviour* d, Quarn::GameObject* go) { go->AddComponentInternal(d); },
         {"A:update", "B:update", "C:update"},
         {"A:update", "B:update", "C:update", "D:update"}},
        {"B disables and re-enables itself",
         [](TestBehaviour*, TestBehaviour* b, TestBehaviour*, TestBehaviour*, Quarn::GameObject*) {
             // Leaving and rejoining puts B behind C, so A, B, C becomes A, C, B in the next pass.
             // B isn't called a second time in the current one.
             b->SetEnabled(false);
             b->SetEnabled(true);
         },
         {"A:update", "B:update", "C:update"},
         {"A:update", "C:update", "B:update"}},
        {"B disables and re-enables C before its turn",
         [](TestBehaviour*, TestBehaviour*, TestBehaviour* c, TestBehaviour*, Quarn::GameObject*) {
             // C loses its turn although it is enabled again before the pass would reach it: a
             // member that rejoins during a pass waits for the next one.
             c->SetEnabled(false);
             c->SetEnabled(true);
         },
         {"A:update", "B:update"},
         {"A:update", "B:update", "C:update"}},
        {"B destroys C",
         [](TestBehaviour*, TestBehaviour*, TestBehaviour* c, TestBehaviour*, Quarn::GameObject* go) {
             // C is detached before it is deleted, so the game object's component list no longer
             // holds it. The running pass must then get past the deleted member without calling
             // it.
             go->RemoveComponentAtIndex(go->GetComponentIndex(c));
             Object::DeleteObject(c);
         },
         {"A:update", "B:update"},
         {"A:update", "B:update"}},
        {"B deactivates the game object",
         [](TestBehaviour*, TestBehaviour*, TestBehaviour*, TestBehaviour*, Quarn::GameObject* go) { go->Deactivate(3); },
         {"A:update", "B:update"},
         {}},
    };
    for (const DuringPassCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        Quarn::GameObject* go = GameObjectTests::CreateGameObject("go");
        TestBehaviour* a = NewBehaviour("A", go);
        TestBehaviour* b = NewBehaviour("B", go);
        TestBehaviour* c = NewBehaviour("C", go);
        // D has no game object yet, so it is in no manager and shows up only in the case that
        // attaches it.
        TestBehaviour* d = NewBehaviour("D", nullptr);
        bool done = false;
        // The action must run only once, because B is updated again in the second pass: a repeat
        // would attach D twice, or move B once more. The captured locals outlive both passes of
        // the iteration.
        b->onUpdate = [&] {
            if (!done)
                testCase.action(a, b, c, d, go);
            done = true;
        };
        EXPECT_EQ(Pass(Updates()), testCase.firstPass);
        EXPECT_EQ(Pass(Updates()), testCase.secondPass);
        // Leave nothing of this case in the managers for the next one.
        go->Deactivate(3);
        EXPECT_EQ(Updates().CountMembers(), 0u);
        DeleteAllObjects();
    }
}

// Both new orders wait, on either side of the running one: 50 sorts after 0 and would still lie
// ahead of the pass, yet "later" is not called until the next.
TEST_F(BehaviourPasses, ANewExecutionOrderJoiningDuringAPassWaitsForTheNextPass)
{
    Quarn::GameObject* go = GameObjectTests::CreateGameObject("go");
    TestBehaviour* first = NewBehaviour("first", go, 0);
    TestBehaviour* later = NewBehaviour("later", nullptr, 50);
    TestBehaviour* earlier = NewBehaviour("earlier", nullptr, -50);
    first->onUpdate = [&] {
        // The second pass calls this again, when both behaviours are already attached.
        if (later->GetGameObjectPtr() != nullptr)
            return;
        go->AddComponentInternal(later);
        go->AddComponentInternal(earlier);
    };
    EXPECT_EQ(Pass(Updates()), (Strings{"first:update"}));
    EXPECT_EQ(Pass(Updates()), (Strings{"earlier:update", "first:update", "later:update"}));
    // One key for each of the orders -50, 0 and 50.
    EXPECT_EQ(Updates().CountKeys(), 3u);
}

TEST_F(BehaviourPasses, AddingALinkedNodeMovesItAndKeysStayOnceUsed)
{
    Quarn::GameObject* go = GameObjectTests::CreateGameObject("go");
    TestBehaviour* a = NewBehaviour("A", go);
    NewBehaviour("B", go);
    EXPECT_EQ(Pass(Updates()), (Strings{"A:update", "B:update"}));

    // Adding again moves A to the end of its key's pending list, never duplicating it.
    Updates().AddBehaviour(a->updateNode, 0);
    EXPECT_EQ(Updates().CountMembers(), 2u);
    EXPECT_EQ(Pass(Updates()), (Strings{"B:update", "A:update"}));

    // Moving to another key leaves the old key in place, empty.
    Updates().AddBehaviour(a->updateNode, 7);
    // Key 7 sorts after 0, so B still precedes A. The calls match the previous pass, and the key
    // count below is what reveals the move.
    EXPECT_EQ(Pass(Updates()), (Strings{"B:update", "A:update"}));
    // Disabling takes A out of key 7 too, though the test put it there by hand. Keys 0 and 7 both
    // remain, with B as the only member.
    a->SetEnabled(false);
    EXPECT_EQ(Updates().CountKeys(), 2u);
    EXPECT_EQ(Updates().CountMembers(), 1u);

    // Unlinking a node that is in no list changes nothing.
    a->updateNode.RemoveFromList();
    EXPECT_FALSE(a->updateNode.IsInList());
    EXPECT_EQ(Pass(Updates()), (Strings{"B:update"}));
}

TEST_F(BehaviourPasses, ManagersDestroyedBeforeTheirMembersLeaveTheMembersUnlinked)
{
    Quarn::GameObject* go = GameObjectTests::CreateGameObject("go");
    TestBehaviour* a = NewBehaviour("A", go);
    // Without this the checks after the destruction would also pass for a node that had not been
    // linked at all.
    ASSERT_TRUE(a->updateNode.IsInList());
    DestroyBehaviourManagers();
    EXPECT_EQ(GetBehaviourManager(), nullptr);
    EXPECT_EQ(GetUpdateManager(), nullptr);
    // The nodes are part of the behaviour and outlive the lists, so destroying a manager has to
    // unlink them.
    EXPECT_FALSE(a->updateNode.IsInList());
    EXPECT_FALSE(a->lateNode.IsInList());
    // Leaving afterwards touches no freed list.
    a->UnlinkAll();
    Object::DeleteObject(a);
    // The getters return null since the destruction, so the managers are created again; the new
    // update manager starts without members.
    CreateBehaviourManagers();
    EXPECT_EQ(GetBehaviourManager()->CountMembers(), 0u);
}
} // namespace BehaviourTests
