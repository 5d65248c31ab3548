// Hierarchy queries: relative and rooted path searches (backtracking, "..", the only-active switch, the
// nesting limit), path strings, object descriptions, component searches up and down the hierarchy, tag
// look-ups, the main camera and the message to every active game object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"

namespace GameObjectTests
{
namespace
{
using Quarn::Transform;

/// A camera stand-in: a real behaviour reporting ClassID 20.
class TestCamera : public Behaviour
{
public:
    TestCamera(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return 20; }
    void RegisterWithManager() override {}
    void UnregisterFromManager() override {}
};

/// A named object of a class that is no component, reporting ClassID 28.
class TestTexture : public Object
{
public:
    TestTexture(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return 28; }
    // The fixed name is what the object description is expected to print in front of the class.
    const char* GetName() const override { return "Tex"; }
};

// The helpers build small hierarchies and turn search results into tags, so that the tests can
// compare names and order.
class HierarchyQueries : public GameObjectFixture
{
protected:
    /// A game object with a transform, parented under `parent` when given.
    static Transform* Node(const char* name, Transform* parent = nullptr, bool active = true)
    {
        GameObject* go = CreateGameObject(name, active);
        // The transform has to be attached first, since parenting works between transforms and not
        // between game objects.
        Transform* transform = AddTransform(go);
        if (parent != nullptr)
            transform->SetParent(parent);
        return transform;
    }

    static std::vector<std::string> Tags(const dynamic_array<Component*>& components)
    {
        std::vector<std::string> tags;
        // The cast is unchecked, so a caller may pass only results made up of recorders. The tests
        // use it for searches by class 8, which leave the transforms out.
        for (Component* component : components)
            tags.push_back(static_cast<RecordingComponent*>(component)->tag);
        return tags;
    }
};

TEST_F(HierarchyQueries, RelativePathsBacktrackAndClimb)
{
    Transform* root = Node("Root");
    // Two siblings share the name A and only the second has a child B. The path A/B therefore
    // succeeds only if the search returns from the first A and tries the next one.
    Transform* firstA = Node("A", root);
    Transform* secondA = Node("A", root);
    Transform* b = Node("B", secondA);
    Transform* c = Node("C", root);
    // The name starts with two dots but is no step upwards; only a segment of exactly two dots
    // climbs.
    Transform* dotted = Node("..x", root);

    // An empty path gives the start itself, and a trailing slash is ignored. Climbing above the
    // top gives null. From B, the path ../../C goes to the second A, then to Root, then down to C.
    // Names must match in full.
    const struct
    {
        Transform* from;
        const char* path;
        Transform* expected;
    } cases[] = {
        {root, "", root},        {root, "A", firstA},   {root, "A/B", b},     {root, "C", c},
        {root, "X", nullptr},    {root, "A/X", nullptr}, {c, "..", root},      {c, "../A/B", b},
        {root, "..", nullptr},   {root, "../A", nullptr}, {root, "..x", dotted}, {root, "Ro", nullptr},
        {b, "../../C", c},       {root, "A/", firstA},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(Quarn::FindRelativeTransformWithPath(*entry.from, entry.path, false), entry.expected) << entry.path;
}

TEST_F(HierarchyQueries, OnlyActiveFiltersTheFirstLevelOnly)
{
    Transform* root = Node("Root");
    // Inactive itself, with an active child below, so the two paths through it show that an
    // inactive first step blocks everything beyond it.
    Transform* sleeping = Node("Sleeping", root, false);
    Transform* belowSleeping = Node("Below", sleeping);
    Transform* awake = Node("Awake", root);
    Transform* deep = Node("Deep", awake, false);

    EXPECT_EQ(Quarn::FindRelativeTransformWithPath(*root, "Sleeping", true), nullptr);
    EXPECT_EQ(Quarn::FindRelativeTransformWithPath(*root, "Sleeping/Below", true), nullptr);
    EXPECT_EQ(Quarn::FindRelativeTransformWithPath(*root, "Sleeping", false), sleeping);
    EXPECT_EQ(Quarn::FindRelativeTransformWithPath(*root, "Sleeping/Below", false), belowSleeping);
    // Below the first level the switch is off.
    EXPECT_EQ(Quarn::FindRelativeTransformWithPath(*root, "Awake/Deep", true), deep);
}

TEST_F(HierarchyQueries, PathsFromTheActiveGameObjects)
{
    Transform* body = Node("Body");
    Transform* arm = Node("Arm", body);
    Transform* hand = Node("Hand", arm);
    Transform* play = Node("Play");
    // An inactive object without a parent cannot serve as the starting point of a search.
    Node("Ghost", nullptr, false);
    Transform* sleepingArm = Node("SleepArm", body, false);
    Node("Finger", sleepingArm);

    // Without a leading slash the first segment may name any active object, so Arm/Hand works
    // although Arm has a parent. With the slash it must name an object at the top, so /Arm/Hand
    // gives null. Play and Player show that a shared beginning is not a match.
    const struct
    {
        const char* path;
        Transform* expected;
    } cases[] = {
        {"Arm/Hand", hand}, {"/Arm/Hand", nullptr}, {"/Body/Arm/Hand", hand}, {"Body", body},
        {"Player", nullptr}, {"Play", play},        {"", nullptr},            {"/", nullptr},
        {"Ghost", nullptr}, {"SleepArm/Finger", nullptr}, {"Body/SleepArm", nullptr}, {"Hand/", hand},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(Quarn::FindTransformWithPath(entry.path), entry.expected) << entry.path;
    // A relative search handed a rooted path searches from the active game objects.
    EXPECT_EQ(Quarn::FindRelativeTransformWithPath(*play, "/Body/Arm", false), arm);
}

TEST_F(HierarchyQueries, NestingBeyondTheLimitGivesNull)
{
    Transform* root = Node("N");
    Transform* last = root;
    std::string path;
    // Goes ten levels past the limit, so the final path is surely too deep. All nodes share one
    // name, which leaves the depth as the only reason for a failure.
    for (int i = 0; i < Quarn::kMaxPathSearchNesting + 10; ++i)
    {
        last = Node("N", last);
        // The first segment has no slash in front, as that would turn the relative path into a
        // rooted one.
        path += i == 0 ? "N" : "/N";
        if (i == 100)
        {
            // At i = 100 the path has 101 segments and still resolves to the node created last, so
            // moderate depth is no obstacle.
            EXPECT_EQ(Quarn::FindRelativeTransformWithPath(*root, path, false), last);
        }
    }
    EXPECT_EQ(Quarn::FindRelativeTransformWithPath(*root, path, false), nullptr);
    // The counter is released again after the failed search.
    EXPECT_EQ(Quarn::FindRelativeTransformWithPath(*root, "N/N", false), &root->GetChild(0).GetChild(0));
}

TEST_F(HierarchyQueries, PathStringsAndDescriptions)
{
    Transform* body = Node("Body");
    Transform* arm = Node("Arm", body);
    Transform* hand = Node("Hand", arm);
    Transform* other = Node("Other");
    RecordingComponent* onHand = AddRecorder(&hand->GetGameObject(), "h");

    // Without a base the path starts at the topmost transform and includes its name. With a base
    // that is an ancestor, the base's own name is left out.
    EXPECT_EQ(Quarn::GetTransformPath(*hand, nullptr), "Body/Arm/Hand");
    EXPECT_EQ(Quarn::GetTransformPath(*hand, body), "Arm/Hand");
    EXPECT_EQ(Quarn::GetTransformPath(*hand, hand), "");
    // A base that is not above the transform is never met on the way up, so the whole path
    // results, as with no base.
    EXPECT_EQ(Quarn::GetTransformPath(*hand, other), "Body/Arm/Hand");

    // A component is described by the path of the game object it sits on, not by its own name.
    EXPECT_EQ(Quarn::GetHierarchyPath(onHand), "Body/Arm/Hand");
    EXPECT_EQ(Quarn::GetHierarchyPath(&arm->GetGameObject()), "Body/Arm");
    EXPECT_EQ(Quarn::GetSceneHierarchyPathText(onHand), "Scene hierarchy path \"Body/Arm/Hand\"");
    // No transform means no place in the hierarchy: the path is empty, and the scene text is then
    // empty as a whole instead of quoting an empty path.
    GameObject* bare = CreateGameObject("Bare");
    EXPECT_EQ(Quarn::GetHierarchyPath(bare), "");
    EXPECT_EQ(Quarn::GetSceneHierarchyPathText(bare), "");
    EXPECT_EQ(Quarn::GetSceneHierarchyPathText(nullptr), "");

    Object::RegisterClass(27, 130, "Texture", 64, &ObjectTests::ProduceNothing, true);
    Object::RegisterClass(28, 27, "Texture2D", int32_t(sizeof(TestTexture)), &ObjectTests::ProduceNothing, false);
    // Has to follow the two registrations, so that the class name is known when the description
    // asks for it.
    Object::InitializeAllClasses();
    TestTexture* texture = CreateWithID<TestTexture>();
    // An object that is neither a game object nor a component has no hierarchy path, but it can
    // still be described by name and class.
    EXPECT_EQ(Quarn::GetHierarchyPath(texture), "");
    EXPECT_EQ(Quarn::GetObjectDescription(texture), "Tex (QuarnEngine.Texture2D)");
    EXPECT_EQ(Quarn::GetObjectDescription(bare), "Bare (QuarnEngine.GameObject)");
    EXPECT_EQ(Quarn::GetObjectDescription(nullptr), "null");
}

TEST_F(HierarchyQueries, ComponentsInParentsMatchTheExactClass)
{
    Transform* body = Node("Body");
    Transform* arm = Node("Arm", body);
    Transform* hand = Node("Hand", arm);
    // The recorder sits at the top, so the search from Hand has to climb two levels. The one from
    // Body shows that the starting object itself is examined too.
    RecordingComponent* rigidbody = AddRecorder(&body->GetGameObject(), "rb", 54);
    AddRecorder(&hand->GetGameObject(), "mesh", 23);

    EXPECT_EQ(Quarn::FindComponentInParents(hand->GetGameObject(), 54), rigidbody);
    EXPECT_EQ(Quarn::FindComponentInParents(body->GetGameObject(), 54), rigidbody);
    // Every level has a transform; the nearest one wins, which is Hand's own.
    EXPECT_EQ(Quarn::FindComponentInParents(hand->GetGameObject(), 4), hand);
    // MeshRenderer derives from Renderer, but only the exact class counts.
    EXPECT_EQ(Quarn::FindComponentInParents(hand->GetGameObject(), 25), nullptr);
    // The search goes upwards only, so the mesh on Hand, one level below Arm, is not seen.
    EXPECT_EQ(Quarn::FindComponentInParents(arm->GetGameObject(), 23), nullptr);
}

TEST_F(HierarchyQueries, ComponentsInChildrenAreDepthFirstAndSkipInactiveOwners)
{
    Transform* body = Node("Body");
    // Hand hangs below this inactive arm, so one search can show that both are skipped or both
    // included.
    Transform* arm = Node("Arm", body, false);
    Transform* hand = Node("Hand", arm);
    Transform* leg = Node("Leg", body);
    AddRecorder(&body->GetGameObject(), "body1");
    AddRecorder(&body->GetGameObject(), "body2");
    AddRecorder(&arm->GetGameObject(), "arm");
    AddRecorder(&hand->GetGameObject(), "hand");
    AddRecorder(&leg->GetGameObject(), "leg");
    // Its class does not derive from 8, so it must be missing from both results although its owner
    // is active.
    AddRecorder(&leg->GetGameObject(), "legRenderer", 23);

    dynamic_array<Component*> found;
    Quarn::GetComponentsInChildren(body->GetGameObject(), false, 8, found);
    // The object's own components come first, in list order, then those of the children. Arm and
    // Hand are left out here, and only Leg follows.
    EXPECT_EQ(Tags(found), (std::vector<std::string>{"body1", "body2", "leg"}));

    found.clear();
    Quarn::GetComponentsInChildren(body->GetGameObject(), true, 8, found);
    EXPECT_EQ(Tags(found), (std::vector<std::string>{"body1", "body2", "arm", "hand", "leg"}));

    // Appends; the transforms derive from Component as well.
    Quarn::GetComponentsInChildren(arm->GetGameObject(), true, 4, found);
    ASSERT_EQ(found.size(), 7u);
    EXPECT_EQ(found[5], arm);
    EXPECT_EQ(found[6], hand);
}

TEST_F(HierarchyQueries, GameObjectsWithTagAndTheMainCamera)
{
    GameObject* first = CreateGameObject("First");
    GameObject* second = CreateGameObject("Second");
    GameObject* sleeping = CreateGameObject("Sleeping", false);
    GameObject* other = CreateGameObject("Other");
    EXPECT_EQ(Quarn::FindMainCamera(), nullptr);

    TestCamera* disabled = CreateWithID<TestCamera>();
    first->AddComponentInternal(disabled);
    // Switched off only after it was attached, so the first tagged object holds a camera that the
    // search has to pass over.
    disabled->SetEnabled(false);
    TestCamera* enabled = CreateWithID<TestCamera>();
    second->AddComponentInternal(enabled);
    TestCamera* asleep = CreateWithID<TestCamera>();
    sleeping->AddComponentInternal(asleep);
    // An enabled camera on an active object with another tag. It must never be chosen, even when
    // no other camera is left.
    TestCamera* untaggedCamera = CreateWithID<TestCamera>();
    other->AddComponentInternal(untaggedCamera);
    for (GameObject* go : {first, second, sleeping})
        go->SetTag(Quarn::kMainCameraTag);
    other->SetTag(9);

    dynamic_array<GameObject*> tagged;
    Quarn::FindGameObjectsWithTag(Quarn::kMainCameraTag, tagged);
    // Sleeping carries the tag too but is inactive, so two remain. Either order of the two is
    // accepted.
    ASSERT_EQ(tagged.size(), 2u);
    EXPECT_TRUE((tagged[0] == first && tagged[1] == second) || (tagged[0] == second && tagged[1] == first));
    tagged.clear();
    Quarn::FindGameObjectsWithTag(0, tagged);
    EXPECT_TRUE(tagged.empty());

    EXPECT_EQ(Quarn::FindMainCamera(), enabled);
    // Now the only enabled cameras are on the inactive object and on the one with tag 9, and
    // neither qualifies.
    enabled->SetEnabled(false);
    EXPECT_EQ(Quarn::FindMainCamera(), nullptr);
    disabled->SetEnabled(true);
    EXPECT_EQ(Quarn::FindMainCamera(), disabled);
}

TEST_F(HierarchyQueries, CastToMonoBehaviourFollowsTheClass)
{
    GameObject* go = CreateGameObject("Scripted");
    RecordingComponent* script = AddRecorder(go, "script", 114);
    Transform* transform = AddTransform(go);
    // The class ID the object reports decides: the recorder is a plain Component in C++ but
    // reports 114. Null is accepted and gives null.
    EXPECT_EQ(Quarn::DynamicCastToMonoBehaviour(script), script);
    EXPECT_EQ(Quarn::DynamicCastToMonoBehaviour(transform), nullptr);
    EXPECT_EQ(Quarn::DynamicCastToMonoBehaviour(go), nullptr);
    EXPECT_EQ(Quarn::DynamicCastToMonoBehaviour(nullptr), nullptr);
}

/// Every handler call of the message-to-all test, and the game object its handler destroys.
std::vector<Object*> gReceivers;

void DestroyingHandler(Object* receiver, int32_t, MessageArgument*)
{
    // Recording comes first, because the size checked next tells whether this is the first call
    // since the list was cleared.
    gReceivers.push_back(receiver);
    // The first handler to run destroys every other game object with a recorder.
    if (gReceivers.size() != 1)
        return;
    dynamic_array<Object*> objects;
    // The objects are gathered into a separate list before any is deleted, so the loop does not
    // walk a structure that its own deletions change. Inactive objects are included.
    Object::FindObjectsOfClass(GameObject::kClassID, objects, false);
    GameObject* own = static_cast<Component*>(receiver)->GetGameObjectPtr();
    for (Object* object : objects)
    {
        GameObject* go = static_cast<GameObject*>(object);
        // The receiver's own object must survive, as its component is still handling the message.
        // Objects without components are skipped, because index 0 would not exist there.
        if (go == own || go->GetComponentCount() == 0)
            continue;
        // The pointer is taken while the entry exists. The component is then detached and deleted
        // before its owner, so neither is left pointing at a deleted object.
        Component* component = &go->GetComponentAtIndex(0);
        go->RemoveComponentAtIndex(0);
        Object::DeleteObject(component);
        Object::DeleteObject(go);
    }
}

class MessageToAllActive : public HierarchyQueries
{
protected:
    void RegisterHandlers() override { AddComponentMessageHandler(114, kOnLayersChanged, &DestroyingHandler, 0); }
};

TEST_F(MessageToAllActive, ReachesActiveGameObjectsAndSkipsOnesDestroyedOnTheWay)
{
    // The list is global and the handler acts only when it holds exactly one entry, so leftovers
    // would keep the destruction from happening.
    gReceivers.clear();
    GameObject* sleeping = CreateGameObject("Sleeping", false);
    AddRecorder(sleeping, "sleeping");
    // These objects get no transform, so the recorder sits at index 0, the entry the handler
    // removes.
    for (const char* name : {"One", "Two", "Three"})
        AddRecorder(CreateGameObject(name), name);

    MessageArgument argument;
    Quarn::SendMessageToAllActiveGameObjects(kOnLayersChanged, argument);
    // The first receiver destroyed the others (the inactive one among them) before they were reached.
    ASSERT_EQ(gReceivers.size(), 1u);

    // After the clearing the survivor counts as the first receiver again. It finds no other object
    // to destroy, and the single call proves that it is still reachable.
    gReceivers.clear();
    Quarn::SendMessageToAllActiveGameObjects(kOnLayersChanged, argument);
    EXPECT_EQ(gReceivers.size(), 1u);
}
} // namespace
} // namespace GameObjectTests
