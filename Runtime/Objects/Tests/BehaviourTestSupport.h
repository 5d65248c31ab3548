// Helpers of the behaviour tests: a concrete behaviour that joins the three per-frame managers and records
// its calls, and a fixture with the managers created.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Behaviours/BehaviourManagers.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"

namespace BehaviourTests
{
using GameObjectTests::EventLog;

/// A behaviour (reported as ClassID 114) with one node per per-frame manager. Its calls are recorded as
/// "<tag>:<call>"; `onUpdate` runs inside its Update.
class TestBehaviour : public Behaviour
{
public:
    TestBehaviour(MemoryLabel label, ObjectCreationMode mode)
        : Behaviour(label, mode), updateNode(this), fixedNode(this), lateNode(this)
    {
    }
    ClassIDType GetDynamicClassID() const override { return 114; }

    void Update() override
    {
        EventLog().push_back(tag + ":update");
        if (onUpdate)
            onUpdate();
    }
    void FixedUpdate() override { EventLog().push_back(tag + ":fixed"); }
    void LateUpdate() override { EventLog().push_back(tag + ":late"); }

    void RegisterWithManager() override
    {
        ++joins;
        sawRegisteredWhenJoining = GetIsActiveAndEnabled();
        GetBehaviourManager()->AddBehaviour(updateNode, executionOrder);
        GetFixedBehaviourManager()->AddBehaviour(fixedNode, executionOrder);
        GetLateBehaviourManager()->AddBehaviour(lateNode, executionOrder);
    }
    void UnregisterFromManager() override
    {
        ++leaves;
        UnlinkAll();
    }
    void ReleaseBeforeDestroy() override { UnlinkAll(); }

    void UnlinkAll()
    {
        updateNode.RemoveFromList();
        fixedNode.RemoveFromList();
        lateNode.RemoveFromList();
    }

    UpdateListNode updateNode;
    UpdateListNode fixedNode;
    UpdateListNode lateNode;
    int32_t executionOrder = 0;
    std::string tag;
    std::function<void()> onUpdate;
    int joins = 0;
    int leaves = 0;
    bool sawRegisteredWhenJoining = false;
};

/// Game-object fixture whose class initialize callbacks created the update managers.
class BehaviourFixture : public GameObjectTests::GameObjectFixture
{
protected:
    /// A behaviour with an ID, attached to `go` when given (which awakens it).
    static TestBehaviour* NewBehaviour(const std::string& tag, Quarn::GameObject* go, int32_t executionOrder = 0)
    {
        TestBehaviour* behaviour = GameObjectTests::CreateWithID<TestBehaviour>();
        behaviour->tag = tag;
        behaviour->executionOrder = executionOrder;
        if (go != nullptr)
            go->AddComponentInternal(behaviour);
        return behaviour;
    }

    /// Runs one pass of `manager` and returns what it called.
    static std::vector<std::string> Pass(BaseBehaviourManager& manager)
    {
        EventLog().clear();
        manager.Update();
        std::vector<std::string> called = EventLog();
        EventLog().clear();
        return called;
    }

    static BaseBehaviourManager& Updates() { return *GetBehaviourManager(); }
};
} // namespace BehaviourTests
