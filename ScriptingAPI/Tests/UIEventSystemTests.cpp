// The UI event system over real game objects and script receivers: dispatch to live receivers with logged
// failures, nested sends up two chains, hover chains, the selection guard, the order of raycast hits, the
// drag threshold, the standalone module's moves, click streaks and touch-or-mouse frames, and the touch-only
// module's touches without navigation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Runtime/ShellGlue/Services/InputSources.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "ScriptingAPI/Tests/UIEvents/ProbeLog.h"
#include "ScriptingAPI/Tests/UIEvents/UIEventScripts.h"
#include "ScriptingAPI/UI/Core/PooledLists.h"
#include "ScriptingAPI/UI/Events/EventDispatch.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;
using Log = std::vector<std::string>;

namespace
{
// The hooks installed in SetUp are plain functions with no context argument, so what they catch
// goes into these globals. Globals outlive a test, which is why SetUp empties both lists.
std::vector<std::string> gLoggedErrors;
std::vector<std::string> gLoggedExceptions;

// Keeps the text of each message that reaches the hook, whatever its severity arguments say. A
// null message is stored as an empty string, so the count checked by a test still goes up.
void CaptureLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    gLoggedErrors.emplace_back(message != nullptr ? message : "");
}

// Collects raised exceptions apart from the plain log, so that a test can tell a receiver's
// exception from an error the event system logs itself.
void CaptureException(const char* message, const char*, const char*, int32_t, const char*, int32_t, int32_t, int32_t, int64_t,
                      int64_t)
{
    gLoggedExceptions.emplace_back(message != nullptr ? message : "");
}

// Builds the managers that a frame of UI input needs on top of the object fixture. A test calls
// NewSystem or sets m_System itself, adds probes and raycasters, sets keys or touches, calls
// RunFrame, then compares the probe log with an exact sequence of lines.
class UIEventSystem : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // Without this wrapper a fatal assertion inside the helper would only leave the helper,
        // and SetUp would go on with m_Time unset, which RunFrame dereferences.
        ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(m_Time, m_Delayed));
        // The class has to be registered before InitializeAllClasses runs, and both have to come
        // before Produce creates an instance by class ID.
        RegisterClassInfo<InputManager>();
        ::Object::InitializeAllClasses();
        m_Input = static_cast<InputManager*>(::Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Input, nullptr);
        m_Input->Reset();
        m_Input->AwakeAfterLoad(0);
        SetManagerInSlot(kInputManagerSlot, m_Input);
        UIEventScripts::GetUIEventScriptsClasses();
        m_Manager->GetAssemblyNames().emplace_back("UIEventScripts.dll");
        m_Manager->LoadAssemblies();
        // The probe log is shared by all tests in the process, so lines left by an earlier test
        // would break the exact comparisons.
        UIEventScripts::ProbeLog().clear();
        gLoggedErrors.clear();
        gLoggedExceptions.clear();
        // The hooks go in last, so messages from building the fixture are not counted. Tests that
        // expect exactly one logged error or exception depend on that.
        SetLogPreprocessHook(&CaptureLog);
        SetScriptingLogDispatch(&CaptureException);
    }

    // Undoes the process-wide state in the shown order: hooks first, so that messages from the
    // teardown are not captured, then touches, active system and raycasters. The input manager
    // leaves its slot before the base fixture tears down.
    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        SetScriptingLogDispatch(nullptr);
        PublishTouches(nullptr, 0);
        QE::EventSystem::set_activeSystem(nullptr);
        QE::RaycasterRegistry::All()->Clear();
        SetManagerInSlot(kInputManagerSlot, nullptr);
        ObjectApiFixture::TearDown();
    }

    // Creates the script object and constructs it under the given name, which is the name the
    // probes write in their log lines. Without a parent the object stays a root.
    static QE::GameObject* NewObject(const char* name, QE::GameObject* parent = nullptr)
    {
        auto* go = static_cast<QE::GameObject*>(tollan::NewObject(QE::GetQuarnEngineClasses().GameObject));
        go->ConstructNamed(tollan::NewString(name));
        if (parent != nullptr)
            NativeTransform(go)->SetParent(NativeTransform(parent));
        return go;
    }
    static Quarn::Transform* NativeTransform(QE::GameObject* go)
    {
        // The script object only wraps the native one, so the transform is looked up on the native
        // side. Reparenting in these tests therefore goes through the native SetParent.
        return static_cast<Quarn::Transform*>(static_cast<Quarn::GameObject*>(go->GetNativeObjectPtr())->FindTransform());
    }
    template <class T>
    static T* Add(QE::GameObject* go)
    {
        return QE::AddComponentOf<T>(go).Get();
    }
    // Each call adds a further probe, even to an object that has one already. An object with two
    // enabled probes logs each event twice.
    static UIEventScripts::Probe* Probe(QE::GameObject* go) { return Add<UIEventScripts::Probe>(go); }
    /// A raycaster that hits `left` left of x = `split` and `right` from there on.
    static void SplitCaster(QE::GameObject* left, QE::GameObject* right, float split)
    {
        // The caster gets an object of its own, so it is neither part of a target's hierarchy nor
        // switched off with a target.
        auto* caster = Add<UIEventScripts::SplitRaycaster>(NewObject("Caster"));
        caster->left = left;
        caster->right = right;
        caster->split = split;
    }
    static Log& Probed() { return UIEventScripts::ProbeLog(); }

    /// An event system with a standalone module, on one object.
    QE::StandaloneInputModule* NewSystem(const char* name = "EventSystem")
    {
        QE::GameObject* go = NewObject(name);
        // m_System follows the newest system, and RunFrame updates that one. A test with two
        // systems has to keep the first pointer itself before calling this again.
        m_System = Add<QE::EventSystem>(go);
        return Add<QE::StandaloneInputModule>(go);
    }

    /// One frame of input at `seconds` of unscaled time: the keys held, the axes processed, the system's
    /// "Update", then the frame's key edges cleared.
    void RunFrame(double seconds)
    {
        // Time is set first because move repeats and click streaks are measured against it during
        // Update.
        m_Time->SetRealtimeThisFrame(seconds);
        m_Input->ProcessInput();
        m_System->Update();
        // Edges are cleared only after Update has read them. One Key call thus counts as a fresh
        // press for a single frame, while the key itself stays held until it is set up again.
        m_Input->InputEndFrame();
    }
    void Key(const char* name, bool down) { m_Input->SetKeyState(KeyNameToKeyCode(name), down); }
    static void Touches(std::vector<TouchRecord> records) { PublishTouches(records.data(), records.size()); }
    /// A finger pressed on the left object at `start`, moved onto the right one and lifted there.
    void DragAcross(double start)
    {
        // The x values 10 and 150 lie on either side of the split at 100 that the callers give to
        // SplitCaster. With another split the finger might never change objects.
        Touches({Finger(1, 10.0f, 10.0f, 0)});
        RunFrame(start);
        Touches({Finger(1, 150.0f, 10.0f, 1)});
        RunFrame(start + 0.1);
        // The lifted touch is still the published one when this helper returns, so callers publish
        // an empty list before going on.
        Touches({Finger(1, 150.0f, 10.0f, 3)});
        RunFrame(start + 0.2);
    }
    /// What DragAcross sends probes on "First" (left) and "Second" (right).
    static Log DragAcrossLog()
    {
        // In the second frame the hover changes before the drag begins. First is both the pressed
        // and the dragged object, so beginning the drag sends it no up. The release is over
        // Second, hence a drop there and no click on First, and the drop comes before the enddrag.
        return {"enter First", "down First", "potentialdrag First", "exit First", "enter Second", "begindrag First",
                "drag First", "up First", "drop Second", "enddrag First", "exit Second"};
    }
    static TouchRecord Finger(int32_t id, float x, float y, int32_t phase)
    {
        // Value initialisation zeroes the fields that are not set below, so a record holds no
        // leftover stack data.
        TouchRecord record{};
        record.fingerId = id;
        record.position[0] = x;
        record.position[1] = y;
        record.phase = phase;
        record.type = 0;
        return record;
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Delayed = nullptr;
    InputManager* m_Input = nullptr;
    // Null until a test creates a system, so RunFrame must not be called before that.
    QE::EventSystem* m_System = nullptr;
};

} // namespace

TEST(UIMoveClassification, DirectionsFollowTheDeadZoneAndTiesGoVertical)
{
    struct Case
    {
        float x, y;
        QE::NavigationDirection expected;
    };
    // With equal magnitudes the vertical axis wins and the sign of y picks the direction: (0.5,
    // 0.5) is up, (-0.5, -0.5) is down. Otherwise the larger component decides, so (0.9, -0.2) is
    // right. The pair (0.3, 0.3), about 0.42 long, is still inside the dead zone.
    const Case cases[] = {
        {0.5f, 0.5f, QE::NavigationDirection::MoveUp},   {0.3f, 0.3f, QE::NavigationDirection::NoMove},
        {-1.0f, 0.0f, QE::NavigationDirection::MoveLeft}, {0.0f, -1.0f, QE::NavigationDirection::MoveDown},
        {0.9f, -0.2f, QE::NavigationDirection::MoveRight}, {-0.5f, -0.5f, QE::NavigationDirection::MoveDown},
        {0.6f, 0.0f, QE::NavigationDirection::MoveRight},  {0.0f, 0.0f, QE::NavigationDirection::NoMove},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QE::InputModuleBase::ClassifyMoveWithDefaultDeadZone(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST(UIDragThreshold, TheDistanceFromThePressDecidesUnlessTheThresholdIsOff)
{
    struct Case
    {
        float x, y;
        bool apply, expected;
    };
    // Offsets from a press at (10, 10) with a threshold of 5. A distance of exactly 5 passes, and
    // (3, 4) passes because its length is 5 although neither component reaches it. With the
    // threshold off even no movement passes.
    const Case cases[] = {{4.0f, 0.0f, true, false}, {5.0f, 0.0f, true, true}, {3.0f, 4.0f, true, true},
                          {0.0f, 0.0f, false, true}, {-4.9f, 0.0f, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(QE::PointerInputModuleBase::PassesDragThreshold(QE::Vector2{10.0f, 10.0f}, QE::Vector2{10.0f + c.x, 10.0f + c.y}, 5.0f,
                                                                  c.apply),
                  c.expected)
            << c.x << ", " << c.y;
}

TEST_F(UIEventSystem, TheEmptyHitDiffersFromTheDefaultOnlyInItsNormal)
{
    QE::UIRaycastHit empty{};
    // These fields are dirtied first, so the comparison at the end shows that MakeEmpty resets
    // them and does not merely leave a fresh record alone.
    empty.hitDistance = 3.0f;
    empty.sortLayerID = 7;
    empty.screenPoint = QE::Vector2{1.0f, 2.0f};
    empty.MakeEmpty();
    QE::UIRaycastHit plain{};
    EXPECT_FALSE(empty.HasTarget());
    EXPECT_EQ(tollan::StringToUTF8(empty.ToDebugString()), "");
    EXPECT_EQ(empty.worldNormal.y, 1.0f);
    EXPECT_EQ(plain.worldNormal.y, 0.0f);
    // With the one intended difference levelled out, the byte comparison covers the whole record,
    // so a field added later and forgotten in MakeEmpty would show up here once it is dirtied
    // above.
    empty.worldNormal = plain.worldNormal;
    EXPECT_EQ(std::memcmp(&empty, &plain, sizeof(plain)), 0);
}

TEST_F(UIEventSystem, SendToCallsOnlyLiveReceiversAndLogsARaisingOneWhileTheOthersRun)
{
    NewSystem();
    QE::GameObject* target = NewObject("Target");
    // The order of the components matters: probe, raiser, disabled probe, probe. The last probe
    // stands behind both the raising and the disabled one, so its line proves that the send goes
    // on past them.
    Probe(target);
    Add<UIEventScripts::Raiser>(target);
    UIEventScripts::Probe* disabled = Probe(target);
    disabled->set_enabled(false);
    Probe(target);
    tollan::Ref<QE::PointerData> data = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(m_System));

    EXPECT_TRUE(QE::UIEvents::SendTo<QE::IPointerClickReceiver>(target, data, QE::EventDispatch::get_clickCall()));
    EXPECT_EQ(Probed(), (Log{"click Target", "raise Target", "click Target"})) << "component order; the disabled probe skipped";
    // Exactly one exception is logged, and SendTo still returned true: a raising receiver does not
    // turn the send into a failure.
    ASSERT_EQ(gLoggedExceptions.size(), 1u);
    EXPECT_NE(gLoggedExceptions[0].find("the raiser raised"), std::string::npos) << gLoggedExceptions[0];

    Probed().clear();
    target->SetActive(false);
    EXPECT_FALSE(QE::UIEvents::SendTo<QE::IPointerClickReceiver>(target, data, QE::EventDispatch::get_clickCall()));
    EXPECT_TRUE(Probed().empty()) << "an inactive object receives nothing";
}

TEST_F(UIEventSystem, AMoveRecordHandedToAPointerCallIsAnArgumentErrorNamingBothTypes)
{
    NewSystem();
    tollan::Ref<QE::MoveEventData> move = QE::New<QE::MoveEventData>(tollan::Ref<QE::EventSystem>(m_System));
    // The cast runs once for the class of the exception and once more for its text, since each
    // helper calls the lambda itself.
    EXPECT_EQ(RaisedClass([&] { QE::UIEvents::CastEventData<QE::PointerData>(move); }), "System.ArgumentException");
    const std::string raised = RaisedText([&] { QE::UIEvents::CastEventData<QE::PointerData>(move); });
    EXPECT_NE(raised.find("QuarnEngine.UI.MoveEventData"), std::string::npos) << raised;
    EXPECT_NE(raised.find("QuarnEngine.UI.PointerData"), std::string::npos) << raised;

    // Through a receiver it is logged like any receiver's failure.
    QE::GameObject* target = NewObject("Target");
    Probe(target);
    // The result says that a receiver was there to call, not that its call succeeded. The cast
    // raises before the probe can write its line, so the log stays empty.
    EXPECT_TRUE(QE::UIEvents::SendTo<QE::IPointerClickReceiver>(target, move, QE::EventDispatch::get_clickCall()));
    EXPECT_TRUE(Probed().empty());
    ASSERT_EQ(gLoggedExceptions.size(), 1u);
}

TEST_F(UIEventSystem, AReceiverSendingUpAnotherChainLeavesTheOuterSendOnItsOwnChain)
{
    // The outer chain is Pressed, Sender, Root and the inner one Far, FarMiddle, FarRoot. The
    // outer send stops at index 1, where the inner chain holds FarMiddle, so a scratch list shared
    // by both levels would return the wrong object.
    NewSystem();
    QE::GameObject* root = NewObject("Root");
    QE::GameObject* sender = NewObject("Sender", root);
    QE::GameObject* pressed = NewObject("Pressed", sender);
    QE::GameObject* farRoot = NewObject("FarRoot");
    QE::GameObject* farMiddle = NewObject("FarMiddle", farRoot);
    QE::GameObject* far = NewObject("Far", farMiddle);
    Probe(farRoot);
    Probe(root);
    auto* chainSender = Add<UIEventScripts::ChainSender>(sender);
    chainSender->other = far;
    tollan::Ref<QE::PointerData> data = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(m_System));

    tollan::Ref<QE::GameObject> reached =
        QE::UIEvents::SendUpChain<QE::IPointerDownReceiver>(pressed, data, QE::EventDispatch::get_pointerDownCall());
    EXPECT_EQ(reached.Get(), sender) << "the object of the outer chain, not the one at that place of the inner chain";
    // Root has a probe too, but no line of its own: the send ends at the first object on the way
    // up that handles the event.
    EXPECT_EQ(Probed(), (Log{"down Sender", "enter FarRoot"}));

    // Warm: sending again makes no lists, pooled or chained.
    const int32_t pooled = QE::PooledLists<QE::Component*>::Pool()->get_createdCount();
    const int32_t chains = QE::EventDispatch::Statics()->s_ChainScratch->GetCount();
    EXPECT_EQ(chains, 2) << "one chain per nesting level";
    for (int i = 0; i < 3; ++i)
        QE::UIEvents::SendUpChain<QE::IPointerDownReceiver>(pressed, data, QE::EventDispatch::get_pointerDownCall());
    EXPECT_EQ(QE::PooledLists<QE::Component*>::Pool()->get_createdCount(), pooled);
    EXPECT_EQ(QE::EventDispatch::Statics()->s_ChainScratch->GetCount(), chains);
    // A list still active here would mean that a send, nested or not, left without returning it to
    // the pool.
    EXPECT_EQ(QE::PooledLists<QE::Component*>::Pool()->get_activeCount(), 0) << "every list was recycled";
}

TEST_F(UIEventSystem, HoverExitsAndEntersOnlyWhatChanges)
{
    QE::StandaloneInputModule* module = NewSystem();
    QE::GameObject* root = NewObject("Root");
    QE::GameObject* parent = NewObject("Parent", root);
    QE::GameObject* a = NewObject("A", parent);
    QE::GameObject* b = NewObject("B", parent);
    for (QE::GameObject* go : {root, parent, a, b})
        Probe(go);
    tollan::Ref<QE::PointerData> pointer = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(m_System));

    struct Step
    {
        QE::GameObject* target;
        Log expected;
        int32_t chainLength;
    };
    // The steps build on each other. The chain starts as A, Parent, Root. Moving to B takes A out
    // and appends B, while the shared Parent and Root stay and hear nothing. The chain is then
    // Parent, Root, B, which is the order in which the last step exits them.
    const Step steps[] = {
        {a, {"enter A", "enter Parent", "enter Root"}, 3},
        {b, {"exit A", "enter B"}, 3},
        {b, {}, 3},
        {nullptr, {"exit Parent", "exit Root", "exit B"}, 0},
    };
    for (const Step& step : steps)
    {
        Probed().clear();
        module->UpdateHover(pointer, step.target);
        EXPECT_EQ(Probed(), step.expected) << (step.target != nullptr ? tollan::StringToUTF8(step.target->get_name()) : "nothing");
        // The length is checked beside the log because a stale entry in the chain would only send
        // a wrong exit at some later step.
        EXPECT_EQ(pointer->hoverChain->GetCount(), step.chainLength);
        EXPECT_EQ(pointer->enterTarget.Get(), step.target);
    }
}

TEST_F(UIEventSystem, TheSelectionSendsNothingForTheSameObjectAndRefusesAChangeFromItsReceivers)
{
    NewSystem();
    QE::GameObject* first = NewObject("First");
    QE::GameObject* second = NewObject("Second");
    QE::GameObject* third = NewObject("Third");
    Probe(first);
    Probe(second);
    // First now has two deselect receivers, the probe and this one, which explains its two
    // deselect lines below. The second one tries to select Third while the change to Second is
    // still running.
    auto* reselector = Add<UIEventScripts::Reselector>(first);
    reselector->other = third;

    m_System->SetSelectionWithOwnRecord(first);
    EXPECT_EQ(Probed(), (Log{"select First"}));
    Probed().clear();
    m_System->SetSelectionWithOwnRecord(first);
    EXPECT_TRUE(Probed().empty()) << "selecting the selected object sends nothing";

    m_System->SetSelectionWithOwnRecord(second);
    EXPECT_EQ(Probed(), (Log{"deselect First", "deselect First", "select Second"}));
    EXPECT_EQ(m_System->get_selection().Get(), second) << "the change in progress completes";
    // The refused change shows only here: Third has no probe, so the logged error naming it is the
    // trace the attempt leaves.
    ASSERT_EQ(gLoggedErrors.size(), 1u);
    EXPECT_NE(gLoggedErrors[0].find("Third"), std::string::npos) << gLoggedErrors[0];
    // The guard must be down again after a refused nested change, or later selections would be
    // refused as well.
    EXPECT_FALSE(m_System->get_isSelecting());
}

TEST_F(UIEventSystem, OnlyTheFirstEnabledEventSystemIsActive)
{
    NewSystem("First");
    // The next NewSystem call overwrites m_System, so the first system is saved here.
    QE::EventSystem* first = m_System;
    NewSystem("Second");
    QE::EventSystem* second = m_System;
    EXPECT_EQ(QE::EventSystem::get_activeSystem().Get(), first);
    first->set_enabled(false);
    EXPECT_EQ(QE::EventSystem::get_activeSystem().Get(), nullptr) << "the second takes over only when it is enabled again";
    // The second system has been enabled all along, so it has to be switched off before enabling
    // it can take effect and make it active.
    second->set_enabled(false);
    second->set_enabled(true);
    EXPECT_EQ(QE::EventSystem::get_activeSystem().Get(), second);
}

TEST_F(UIEventSystem, HitsSortByRaycasterThenLayerOrderDepthDistanceAndAppendOrder)
{
    NewSystem();
    QE::GameObject* holder = NewObject("Casters");
    auto* high = Add<UIEventScripts::SplitRaycaster>(holder);
    auto* low = Add<UIEventScripts::SplitRaycaster>(holder);
    // Both casters sit on one object, so only their sort priority separates them.
    high->sortPriority = 1;
    low->sortPriority = 0;
    // The index stands for the position in which a hit was appended, and it is the last
    // tie-breaker. Fields not set here stay at their zero defaults.
    auto hit = [](QE::RaycasterBase* caster, float distance, float index, int32_t order) {
        QE::UIRaycastHit made{};
        made.raycaster = caster;
        made.hitDistance = distance;
        made.resultIndex = index;
        made.orderInLayer = order;
        return made;
    };
    struct Case
    {
        const char* what;
        QE::UIRaycastHit lhs, rhs;
        int32_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A positive result puts the right-hand hit first. Most rows give the later steps an opposite
    // answer, so only the step named can produce the result: in the NaN row the indices 3 and 1
    // would favour the right side, yet the left one comes first.
    const Case cases[] = {
        {"higher sort priority first, whatever the order and distance", hit(low, 1.0f, 0.0f, 9), hit(high, 9.0f, 1.0f, 0), 1},
        {"one raycaster: higher order in layer first", hit(low, 1.0f, 0.0f, 0), hit(low, 1.0f, 1.0f, 2), 1},
        {"one raycaster: nearer first", hit(low, 2.0f, 0.0f, 0), hit(low, 1.0f, 1.0f, 0), 1},
        {"one raycaster, equal distance: earlier appended first", hit(low, 1.0f, 0.0f, 0), hit(low, 1.0f, 1.0f, 0), -1},
        {"NaN distance before every number", hit(low, nan, 3.0f, 0), hit(low, 0.0f, 1.0f, 0), -1},
        {"equal in every step", hit(low, 1.0f, 2.0f, 0), hit(low, 1.0f, 2.0f, 0), 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QE::EventSystem::CompareHits(c.lhs, c.rhs), c.expected) << c.what;
        // Swapping the sides must flip the sign, NaN included. A sort with a comparison that
        // contradicts itself has no defined order.
        EXPECT_EQ(QE::EventSystem::CompareHits(c.rhs, c.lhs), -c.expected) << c.what << " (swapped)";
    }
    // Two sorting-layer IDs that name no layer have the same value 0: the comparison ends there.
    QE::UIRaycastHit lhs = hit(low, 9.0f, 0.0f, 0), rhs = hit(low, 1.0f, 1.0f, 5);
    // The IDs differ, so the layer step applies. The higher order in layer (5 against 0) and the
    // nearer distance (1 against 9) would both put rhs first, but neither is looked at.
    lhs.sortLayerID = 11;
    rhs.sortLayerID = 12;
    EXPECT_EQ(QE::EventSystem::CompareHits(lhs, rhs), 0);
}

TEST_F(UIEventSystem, RegisteringARaycasterTwiceKeepsOneEntry)
{
    NewSystem();
    QE::GameObject* holder = NewObject("Caster");
    auto* caster = Add<UIEventScripts::SplitRaycaster>(holder);
    EXPECT_EQ(QE::RaycasterRegistry::All()->GetCount(), 1) << "registered by its OnEnable";
    // OnEnable has registered the caster already. A second entry would make it cast twice and
    // would survive the single removal on disable.
    QE::RaycasterRegistry::Register(caster);
    EXPECT_EQ(QE::RaycasterRegistry::All()->GetCount(), 1);
    caster->set_enabled(false);
    EXPECT_EQ(QE::RaycasterRegistry::All()->GetCount(), 0);
    // Removing a raycaster that is no longer listed changes nothing, so disabling and an explicit
    // removal can follow each other.
    QE::RaycasterRegistry::Unregister(caster);
    EXPECT_EQ(QE::RaycasterRegistry::All()->GetCount(), 0);

    auto* physics = Add<QE::Physics2DRaycaster>(NewObject("NoCamera"));
    EXPECT_EQ(physics->get_cameraDepth(), 16777215) << "no camera on the object and no main camera";
    EXPECT_EQ(physics->get_effectiveMask(), -1);
}

TEST_F(UIEventSystem, DraggingBeginsPastTheThresholdAndOffThePressedObjectEndsTheClick)
{
    QE::StandaloneInputModule* module = NewSystem();
    QE::GameObject* pressed = NewObject("Pressed");
    QE::GameObject* dragged = NewObject("Dragged");
    Probe(pressed);
    Probe(dragged);
    tollan::Ref<QE::PointerData> pointer = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(m_System));
    // The pressed and the dragged object differ here on purpose. That is the case in which
    // starting the drag has to release the press.
    pointer->set_pressTarget(pressed);
    pointer->dragTarget = dragged;
    pointer->clickEligible = true;
    pointer->pressStartPosition = QE::Vector2{0.0f, 0.0f};

    struct Step
    {
        float x, dx;
        Log expected;
    };
    // The distance counts from the press start, not per frame: the third step moves only 1 but
    // stands at 5 and begins the drag. A frame without movement sends nothing, before the drag
    // (second step) or during it (fourth). The up falls between begindrag and drag.
    const Step steps[] = {
        {4.0f, 4.0f, {}},
        {4.0f, 0.0f, {}},
        {5.0f, 1.0f, {"begindrag Dragged", "up Pressed", "drag Dragged"}},
        {5.0f, 0.0f, {}},
        {7.0f, 2.0f, {"drag Dragged"}},
    };
    for (const Step& step : steps)
    {
        Probed().clear();
        pointer->currentPosition = QE::Vector2{step.x, 0.0f};
        pointer->frameDelta = QE::Vector2{step.dx, 0.0f};
        module->ProcessDragging(pointer);
        EXPECT_EQ(Probed(), step.expected) << "at " << step.x << " moved " << step.dx;
    }
    EXPECT_FALSE(pointer->clickEligible);
    EXPECT_EQ(pointer->get_pressTarget().Get(), nullptr);
    // Clearing the press target through its setter keeps the old object as the previous one, so it
    // is still known after the drag has taken over.
    EXPECT_EQ(pointer->get_previousPressTarget().Get(), pressed);

    // Without the threshold the first moving frame begins the drag.
    tollan::Ref<QE::PointerData> loose = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(m_System));
    // Pressed and dragged object are the same here, so the expected log has no up. The position is
    // left unset, which means that only the switched-off threshold lets this drag begin.
    loose->set_pressTarget(dragged);
    loose->dragTarget = dragged;
    loose->applyDragThreshold = false;
    loose->frameDelta = QE::Vector2{0.5f, 0.0f};
    Probed().clear();
    module->ProcessDragging(loose);
    EXPECT_EQ(Probed(), (Log{"begindrag Dragged", "drag Dragged"}));
}

TEST_F(UIEventSystem, AHeldDirectionMovesAtOnceThenAfterTheDelayThenAtTheRate)
{
    NewSystem();
    QE::GameObject* selected = NewObject("Selected");
    Probe(selected);
    m_System->set_initialSelection(selected);
    RunFrame(0.0); // the module becomes current and selects the initial selection
    ASSERT_EQ(m_System->get_selection().Get(), selected);

    // Counts over the whole log since the last clear, so expectedMoves is a running total and not
    // a number per frame. Lines other than the move are ignored.
    auto moves = [] {
        int count = 0;
        for (const std::string& line : Probed())
            count += line == "move Selected";
        return count;
    };
    struct Step
    {
        double at;
        const char* key;
        bool down;
        int expectedMoves;
    };
    // Right held from 1.0 s: a move at once, the next after 0.5 s, then every 0.1 s.
    const Step steps[] = {
        {1.0, "right", true, 1}, {1.2, nullptr, false, 1}, {1.45, nullptr, false, 1}, {1.51, nullptr, false, 2},
        {1.55, nullptr, false, 2}, {1.62, nullptr, false, 3}, {1.73, nullptr, false, 4},
        // Released, then two quick taps: each fresh press moves at once.
        {1.74, "right", false, 4}, {1.75, "right", true, 5}, {1.76, "right", false, 5}, {1.77, "right", true, 6},
        // Turning from right to up while held: the up move waits only 1 / movesPerSecond.
        {1.78, "right", false, 6},
    };
    Probed().clear();
    for (const Step& step : steps)
    {
        if (step.key != nullptr)
            Key(step.key, step.down);
        RunFrame(step.at);
        EXPECT_EQ(moves(), step.expectedMoves) << "at " << step.at;
    }
    // The stick: right, then up; the move records keep the direction sent.
    m_Input->SetJoystickPosition(1, 0, 1.0f);
    RunFrame(3.0);
    EXPECT_EQ(moves(), 7);
    m_Input->SetJoystickPosition(1, 0, 0.0f);
    m_Input->SetJoystickPosition(1, 1, -1.0f); // the vertical stick axis reads inverted
    RunFrame(3.05);
    EXPECT_EQ(moves(), 7);
    // This is 0.11 s after the move at 3.0, just past the 0.1 s interval. Had the turn counted as
    // a new direction with the delay, the next move would wait until after 3.5.
    RunFrame(3.11);
    EXPECT_EQ(moves(), 8) << "a turn repeats at the rate without the delay";
}

TEST_F(UIEventSystem, AConsumedSelectionUpdateSuppressesMoveAndSubmit)
{
    NewSystem();
    QE::GameObject* selected = NewObject("Selected");
    // The probe marks the update record as used. Both keys are fresh presses in the same frame, so
    // without that the log would hold a move and a submit as well.
    Probe(selected)->consume = true;
    m_System->set_initialSelection(selected);
    RunFrame(0.0);
    Probed().clear();
    Key("right", true);
    Key("return", true);
    RunFrame(1.0);
    EXPECT_EQ(Probed(), (Log{"updateselected Selected"}));
}

TEST_F(UIEventSystem, PressesOnOneTargetCountAStreakWithinTheClickWindow)
{
    QE::StandaloneInputModule* module = NewSystem();
    QE::GameObject* button = NewObject("Button");
    Probe(button);
    // A split at 1000 with nothing on the right makes the button the target for any pointer left
    // of that, so the mouse position need not be set.
    SplitCaster(button, nullptr, 1000.0f);
    RunFrame(0.0);

    struct Press
    {
        double at;
        int32_t expectedStreak;
    };
    // Gaps of 0.2 s and 0.1 s raise the streak to 2 and 3. The press at 5.0 comes long after and
    // starts again at 1, and 0.4 s later is already too late to continue it.
    for (const std::vector<Press>& presses : {std::vector<Press>{{1.0, 1}, {1.2, 2}, {1.3, 3}}, std::vector<Press>{{5.0, 1}, {5.4, 1}}})
    {
        for (const Press& press : presses)
        {
            Key("mouse 0", true);
            RunFrame(press.at);
            tollan::Ref<QE::PointerData> pointer = module->LastPointer(-1);
            ASSERT_NE(pointer.Get(), nullptr);
            EXPECT_EQ(pointer->clickStreak, press.expectedStreak) << "press at " << press.at;
            Key("mouse 0", false);
            RunFrame(press.at + 0.01);
        }
    }
    // A broken streak does not cost a click: three presses in the first run and two in the second
    // give five.
    EXPECT_EQ(std::count(Probed().begin(), Probed().end(), "click Button"), 5);
}

TEST_F(UIEventSystem, AFrameWithATouchReadsNoMouse)
{
    QE::StandaloneInputModule* module = NewSystem();
    QE::GameObject* button = NewObject("Button");
    Probe(button);
    SplitCaster(button, nullptr, 1000.0f);
    // This frame must not read the mouse either, since the check after the next one expects that
    // no mouse record exists at all.
    RunFrame(0.0);
    Probed().clear();
    // The button stays held through both frames, so the touch alone decides whether the mouse is
    // looked at.
    Key("mouse 0", true);
    Touches({Finger(4, 10.0f, 10.0f, 2)});
    RunFrame(1.0);
    EXPECT_EQ(module->LastPointer(-1).Get(), nullptr) << "no mouse record was made";
    EXPECT_NE(module->LastPointer(4).Get(), nullptr);
    Touches({});
    RunFrame(2.0);
    EXPECT_NE(module->LastPointer(-1).Get(), nullptr) << "without touches the mouse is read";
}

TEST_F(UIEventSystem, ATouchClicksWhatItPressedAndReleasedAndADragDropsOnTheReleaseTarget)
{
    NewSystem();
    QE::GameObject* first = NewObject("First");
    QE::GameObject* second = NewObject("Second");
    Probe(first);
    Probe(second);
    SplitCaster(first, second, 100.0f);
    RunFrame(0.0);

    Probed().clear();
    Touches({Finger(1, 10.0f, 10.0f, 0)});
    RunFrame(1.0);
    Touches({Finger(1, 10.0f, 10.0f, 3)});
    RunFrame(1.1);
    // The press offers a possible drag, but without movement no drag follows. The exit comes last
    // because a lifted finger no longer hovers over anything.
    EXPECT_EQ(Probed(), (Log{"enter First", "down First", "potentialdrag First", "up First", "click First", "exit First"}));

    Probed().clear();
    DragAcross(2.0);
    EXPECT_EQ(Probed(), DragAcrossLog());
    Touches({});
}

// The touch-only module handles touches as the standalone module does; keys never move, submit or cancel
// through it and the selection gets no per-frame update; forced active, it asks for activation every frame.
TEST_F(UIEventSystem, TheTouchModuleTakesTouchesAsTheStandaloneOneAndNoNavigation)
{
    QE::GameObject* holder = NewObject("EventSystem");
    // Built by hand because NewSystem would add a standalone module, which could take the touches
    // itself.
    m_System = Add<QE::EventSystem>(holder);
    auto* module = Add<QE::TouchInputModule>(holder);
    ASSERT_NE(module, nullptr);
    EXPECT_FALSE(module->get_forceModuleActive());
    EXPECT_FALSE(module->SimulatesTouch()) << "touch is reported supported";
    EXPECT_TRUE(module->VirtualIsSupported());
    QE::GameObject* first = NewObject("First");
    QE::GameObject* second = NewObject("Second");
    Probe(first);
    Probe(second);
    SplitCaster(first, second, 100.0f);
    RunFrame(0.0);
    EXPECT_FALSE(module->VirtualWantsActivation()) << "no touch, not forced";

    Probed().clear();
    Touches({Finger(1, 10.0f, 10.0f, 0)});
    // Asked before the frame runs: the published touch alone is enough to request activation.
    EXPECT_TRUE(module->VirtualWantsActivation()) << "a touch began";
    RunFrame(1.0);
    Touches({Finger(1, 10.0f, 10.0f, 3)});
    RunFrame(1.1);
    Touches({});
    // The lines of this first tap are dropped unchecked. Only the drag that follows is compared
    // with the sequence the standalone module produces.
    Probed().clear();
    DragAcross(2.0);
    EXPECT_EQ(Probed(), DragAcrossLog());
    Touches({});

    // A selection with keys held: nothing of navigation reaches it.
    m_System->SetSelection(first, module->VirtualMakeSystemData());
    Probed().clear();
    module->set_forceModuleActive(true);
    for (int frame = 0; frame < 5; ++frame)
    {
        // The keys alternate, so right and return go down afresh in frames 0, 2 and 4 and escape
        // in 1 and 3. A module that read them would have several chances to send something.
        Key("right", frame % 2 == 0);
        Key("return", frame % 2 == 0);
        Key("escape", frame % 2 == 1);
        EXPECT_TRUE(module->VirtualWantsActivation()) << "frame " << frame;
        RunFrame(3.0 + 0.2 * frame);
    }
    Key("right", false);
    Key("return", false);
    Key("escape", false);
    // A search limited to position 0 returns 0 only when the line starts with the word, so other
    // lines are allowed here.
    for (const std::string& line : Probed())
        EXPECT_TRUE(line.rfind("move", 0) != 0 && line.rfind("submit", 0) != 0 && line.rfind("cancel", 0) != 0 &&
                    line.rfind("updateselected", 0) != 0)
            << line;
    const std::string text = tollan::StringToUTF8(module->ToTouchDebugString());
    EXPECT_EQ(text.rfind("Input from touches\n", 0), 0u) << text;
}

TEST_F(UIEventSystem, TheLayoutAndHierarchyMessagesReachAUIComponentByName)
{
    // The engine fixture builds its message table before the classes start: this one takes their handlers,
    // the behaviours' forwarding of every message to their scripts among them.
    DestroyMessageHandlerTable();
    CreateMessageHandlerTable();
    ::Object::CallClassInitializeCallbacks();
    // Registration has to be finished after the class callbacks have added their handlers and
    // before the first message is sent below.
    FinishMessageHandlerRegistration();
    QE::GameObject* go = NewObject("Hooked");
    QE::GameObject* parent = NewObject("Parent");
    auto* probe = Add<UIEventScripts::HookProbe>(go);
    auto* native = static_cast<Quarn::GameObject*>(go->GetNativeObjectPtr());
    MessageArgument none;
    // The first three messages are sent directly. The reparenting then produces the pair before
    // and after the parent change, and the awake flag the last one, which gives six lines in that
    // order.
    for (const MessageDescriptor* message : {&kOnRectTransformDimensionsChange, &kOnCanvasGroupChanged, &kOnCanvasHierarchyChanged})
        native->SendNativeMessage(*message, none);
    NativeTransform(go)->SetParent(NativeTransform(parent));
    constexpr int32_t kAwakeAnimationProperties = 0x10;
    static_cast<::MonoBehaviour*>(probe->GetNativeObjectPtr())->AwakeAfterLoad(kAwakeAnimationProperties);
    EXPECT_EQ(Probed(), (Log{"OnRectTransformDimensionsChange Hooked", "OnCanvasGroupChanged Hooked", "OnCanvasHierarchyChanged Hooked",
                             "OnBeforeTransformParentChanged Hooked", "OnTransformParentChanged Hooked",
                             "OnDidApplyAnimationProperties Hooked"}));
}

TEST_F(UIEventSystem, PressingElsewhereClearsTheSelectionAndDeactivatingReleasesEveryPointer)
{
    QE::StandaloneInputModule* module = NewSystem();
    QE::GameObject* first = NewObject("First");
    QE::GameObject* second = NewObject("Second");
    Probe(first);
    Probe(second);
    SplitCaster(first, second, 100.0f);
    m_System->set_initialSelection(first);
    RunFrame(0.0);
    ASSERT_EQ(m_System->get_selection().Get(), first);
    // An ID without a pointer record must answer false and not fail.
    EXPECT_FALSE(module->VirtualIsPointerOverObject(7)) << "a finger never seen";

    // Two fingers down, one on each object: each enters its own; the press on the second drops the selection.
    Probed().clear();
    Touches({Finger(1, 10.0f, 10.0f, 0), Finger(2, 150.0f, 10.0f, 0)});
    RunFrame(1.0);
    EXPECT_EQ(m_System->get_selection().Get(), nullptr);
    EXPECT_NE(std::find(Probed().begin(), Probed().end(), "deselect First"), Probed().end());
    EXPECT_TRUE(module->VirtualIsPointerOverObject(1));
    // The same question put to the event system instead of the module, so both ways of asking are
    // covered.
    EXPECT_TRUE(m_System->IsPointerOverObject(2));

    Probed().clear();
    module->VirtualDeactivate();
    // Both fingers are still down, yet deactivation sends only the exits: no up and no click. The
    // pointer records are gone afterwards, so nothing of the press carries over.
    EXPECT_EQ(Probed(), (Log{"exit First", "exit Second"}));
    EXPECT_EQ(module->LastPointer(1).Get(), nullptr);
    EXPECT_EQ(module->LastPointer(2).Get(), nullptr);
    Touches({});
}

TEST_F(UIEventSystem, HostileStoredSettingsKeepMovesBoundedAndUnknownNamesNeverMove)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        float movesPerSecond, repeatDelay;
        const char* horizontal;
        int expectedMoves;
    };
    // Right held over 40 frames 0.04 s apart from 1.013 s (no frame falls on a move's due time): one move at
    // once, the next after the delay (frame 13), then one every third frame.
    const Case cases[] = {
        {"the defaults", 10.0f, 0.5f, "Horizontal", 10},
        {"no rate: the delayed repeat, then none", 0.0f, 0.5f, "Horizontal", 2},
        {"a NaN rate: the same", nan, 0.5f, "Horizontal", 2},
        {"a negative rate: every frame after the delay, never more", -5.0f, 0.5f, "Horizontal", 28},
        {"a NaN delay: the first move only", 10.0f, nan, "Horizontal", 1},
        {"an axis the input settings lack reads 0", 10.0f, 0.5f, "No Such Axis", 0},
    };
    for (const Case& c : cases)
    {
        // Each case starts with a new system and module, so no earlier move time is left when the
        // clock goes back to 0.0.
        QE::StandaloneInputModule* module = NewSystem();
        QE::GameObject* selected = NewObject("Selected");
        Probe(selected);
        module->set_movesPerSecond(c.movesPerSecond);
        module->set_repeatDelaySeconds(c.repeatDelay);
        module->set_horizontalAxisName(tollan::NewString(c.horizontal));
        m_System->set_initialSelection(selected);
        RunFrame(0.0);
        Probed().clear();
        Key("right", true);
        for (int frame = 0; frame < 40; ++frame)
            RunFrame(1.013 + 0.04 * frame);
        Key("right", false);
        // Runs a frame with the key up, so the next case sees its press as a fresh one. No move
        // may be added here.
        RunFrame(3.0);
        EXPECT_EQ(std::count(Probed().begin(), Probed().end(), "move Selected"), c.expectedMoves) << c.what;
        EXPECT_TRUE(gLoggedExceptions.empty()) << c.what;
        // Only the first enabled system becomes active, so this one has to step down before the
        // next case creates its own.
        m_System->set_enabled(false);
    }
}
