// Cloning: whole game objects from any of their components, references redirected inside the copied set and
// kept outside it, names, activity and update-manager membership, assets, hide flags, rect transform
// hierarchies, placement by InstantiateObject, script components, lone objects and components whose class
// cannot be produced.
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Lifecycle/CloneObject.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Objects/Tests/BehaviourTestSupport.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoScript.h"

using Quarn::Component;
using Quarn::GameObject;
using Quarn::Transform;
using Quarn::UI::RectTransform;

namespace
{
// The IDs must differ from each other and from 252, which the last test registers for a class of
// its own.
constexpr ClassIDType kCloneBehaviourClassID = 250;
constexpr ClassIDType kCloneAssetClassID = 251;

/// A behaviour with references of both kinds and a value, joined to BehaviourManager while registered. It
/// records the awake modes it sees and what its fields held at its first awake.
class CloneBehaviour : public Behaviour
{
public:
    // The node is built with a pointer back to this behaviour, through which the manager's list
    // reaches it.
    CloneBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), node(this) {}
    ClassIDType GetDynamicClassID() const override { return kCloneBehaviourClassID; }
    static const char* GetTypeString() { return "CloneBehaviour"; }

    // The fields are recorded before the base class runs, so the test sees what the clone held on
    // arrival and not what an awake may have changed.
    void AwakeAfterLoad(int32_t mode) override
    {
        // An empty mode list marks the first awake. The push below must therefore come after this
        // check, or nothing would ever be recorded.
        if (awakeModes.empty())
        {
            valueAtAwake = value;
            targetAtAwake = target.GetInstanceID();
        }
        awakeModes.push_back(mode);
        Behaviour::AwakeAfterLoad(mode);
    }
    void Update() override { ++updates; }
    void RegisterWithManager() override
    {
        // Counts the joins, so a copy registered twice would show up as 2 even though it sits in
        // the list once.
        ++joins;
        GetBehaviourManager()->AddBehaviour(node, 0);
    }
    void UnregisterFromManager() override { node.RemoveFromList(); }
    // The node is a member of this object, so it has to leave the manager's list before the memory
    // goes; otherwise the list would keep a link into freed memory.
    void ReleaseBeforeDestroy() override { node.RemoveFromList(); }

    // What is named here is what a clone receives. The node, the awake modes and the counters are
    // left out on purpose, so a copy starts with their initial values and its records describe the
    // copy alone, whatever happened to the source.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(target, "target");
        transfer.Transfer(pointer, "pointer");
        transfer.Transfer(list, "list");
        transfer.Transfer(value, "value");
    }
    QUARN_DECLARE_OBJECT_TRANSFERS

    PPtr<Object> target;
    // Compared by address in the tests, while `target` and the list are compared by instance ID,
    // so both ways of referring to an object are covered.
    DirectPtr<Transform> pointer;
    std::vector<PPtr<Object>> list;
    int32_t value = 0;

    UpdateListNode node;
    std::vector<int32_t> awakeModes;
    // No test stores -1 as a value, so finding it here means that the copy was never awakened.
    int32_t valueAtAwake = -1;
    InstanceID targetAtAwake = -1;
    int joins = 0;
    int updates = 0;
};
QUARN_DEFINE_OBJECT_TRANSFERS(CloneBehaviour)

/// A named asset with plain fields and a reference.
class CloneAsset : public NamedObject
{
public:
    CloneAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kCloneAssetClassID; }
    static const char* GetTypeString() { return "CloneAsset"; }

    // The text stands between the plain numbers and the reference, so a reader that loses its
    // place in a long string would also spoil `other`.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(count, "count");
        transfer.Transfer(scale, "scale");
        transfer.Transfer(text, "text");
        // The text may have any length, so the position is aligned again before the reference that
        // follows it.
        transfer.Align();
        transfer.Transfer(other, "other");
    }
    QUARN_DECLARE_OBJECT_TRANSFERS

    int32_t count = 0;
    float scale = 0.0f;
    LabelledString text;
    PPtr<Object> other;
};
QUARN_DEFINE_OBJECT_TRANSFERS(CloneAsset)

template <class T> Object* ProduceTest(MemoryLabel label, ObjectCreationMode mode)
{
    // Allocates exactly the size that SetUp registers for the class and constructs the object in
    // place, under the label and creation mode that Object::Produce was asked for.
    void* memory = AllocateLabelled(sizeof(T), 16, label, 0, "", __LINE__);
    return new (memory) T(label, mode);
}

/// Scene hooks that record which transforms were handed to the scene as roots.
std::vector<Transform*>& SceneRoots()
{
    // The list outlives a single test, which is why SetUp empties it and the rect transform test
    // clears it again after building its nodes.
    static std::vector<Transform*> roots;
    return roots;
}

// Just the address matters: it serves as a scene handle that is not null.
int gScene = 0;
// The third hook is the one that records; the first answers with the address above and the second
// with null.
const Quarn::TransformSceneHooks kRecordingSceneHooks = {
    [] { return Quarn::SceneHandle(&gScene); },
    [] { return Quarn::SceneHandle(nullptr); },
    [](Quarn::SceneHandle, Transform* transform) { SceneRoots().push_back(transform); },
};

bool Near(float a, float b)
{
    // An absolute tolerance, fit for the small numbers used here: 1.0 and 1.00005 count as equal,
    // 1.0 and 1.001 do not.
    return std::fabs(a - b) < 1e-4f;
}

bool NearVector(const Vector3f& a, const Vector3f& b)
{
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

/// Same rotation (q and -q are the same one).
bool SameRotation(const Quaternionf& a, const Quaternionf& b)
{
    // For unit quaternions the dot product is 1 for equal rotations and -1 for q against -q, and
    // the inner absolute value folds the two together. Both inputs must have length 1: a
    // quaternion of length 2 against its unit form gives 2 and fails.
    return std::fabs(std::fabs(Dot(a, b)) - 1.0f) < 1e-4f;
}

// Adds the two test classes to the behaviour fixture and offers helpers that build small
// hierarchies. The helpers attach components directly, without AddComponent's requirement checks,
// so a test decides exactly which components a node has.
class CloneObjectTest : public BehaviourTests::BehaviourFixture
{
protected:
    void SetUp() override
    {
        BehaviourFixture::SetUp();
        Object::RegisterClass(kCloneBehaviourClassID, Behaviour::kClassID, "CloneBehaviour", int32_t(sizeof(CloneBehaviour)),
                              &ProduceTest<CloneBehaviour>, false);
        Object::RegisterClass(kCloneAssetClassID, NamedObject::kClassID, "CloneAsset", int32_t(sizeof(CloneAsset)),
                              &ProduceTest<CloneAsset>, false);
        // Must follow both registrations, since the helpers produce objects of these classes by
        // ID.
        Object::InitializeAllClasses();
        SceneRoots().clear();
    }
    void TearDown() override
    {
        // Removes the recording hooks before the base class tears down, so transforms touched from
        // then on are no longer recorded and the next test starts without them.
        Quarn::SetTransformSceneHooks(nullptr);
        BehaviourFixture::TearDown();
    }
    void RegisterHandlers() override { RectTransform::InitializeClass(); }

    /// An active (or inactive) game object with a transform of the class given, under `parent` when given.
    static GameObject* NewNode(const char* name, Transform* parent = nullptr,
                               ClassIDType transformClass = Transform::kClassID, bool active = true)
    {
        GameObject* go = GameObjectTests::CreateGameObject(name, active);
        // The cast holds for both classes passed here, Transform and RectTransform, as the latter
        // derives from the former.
        auto* transform = static_cast<Transform*>(Object::Produce(transformClass, 0, kMemBaseObject, kCreateObjectDefault));
        // The transform joins its game object before it is given a parent, so the hierarchy never
        // holds a transform without an owner.
        go->AddComponentInternal(transform);
        if (parent != nullptr)
            transform->SetParent(parent, Quarn::kLocalPositionStays);
        return go;
    }
    // Unchecked: the game object must have a transform, which holds for nodes made by NewNode and
    // for their copies.
    static Transform* TransformOf(const GameObject* go) { return static_cast<Transform*>(go->FindTransform()); }
    static CloneBehaviour* AddBehaviour(GameObject* go, int32_t value = 0)
    {
        auto* behaviour = static_cast<CloneBehaviour*>(
            Object::Produce(kCloneBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Set before the behaviour is attached, so the value is in place whatever attaching sets
        // off.
        behaviour->value = value;
        go->AddComponentInternal(behaviour);
        return behaviour;
    }
    static CloneAsset* NewAsset(const char* name)
    {
        auto* asset = static_cast<CloneAsset*>(Object::Produce(kCloneAssetClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetName(name);
        return asset;
    }
};

// Cloning one component copies the whole game object and everything below it, yet the answer is
// the counterpart of the component that was passed in.
TEST_F(CloneObjectTest, ComponentClonesItsWholeGameObjectAndReturnsTheCopyOfThatComponent)
{
    // Enemy ─ Arm ─ Hand
    //       └ Leg
    GameObject* enemy = NewNode("Enemy");
    GameObject* arm = NewNode("Arm", TransformOf(enemy));
    GameObject* hand = NewNode("Hand", TransformOf(arm));
    NewNode("Leg", TransformOf(enemy));
    CloneBehaviour* behaviour = AddBehaviour(enemy, 7);
    AddBehaviour(hand, 9);
    TransformOf(arm)->SetLocalPosition(Vector3f{1.0f, 2.0f, 3.0f});
    TransformOf(arm)->SetLocalScale(Vector3f{2.0f, 2.0f, 2.0f});
    TransformOf(hand)->SetLocalRotation(Normalize(Quaternionf{0.1f, 0.2f, 0.3f, 0.9f}));
    // Taken once the source is complete, so the difference counts the copies alone.
    const size_t objectsBefore = MapSize();

    Object* clone = Quarn::CloneObject(behaviour);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, behaviour);
    ASSERT_EQ(clone->GetDynamicClassID(), kCloneBehaviourClassID);
    auto* behaviourClone = static_cast<CloneBehaviour*>(clone);
    EXPECT_EQ(behaviourClone->value, 7);
    // Four game objects, four transforms and two behaviours.
    EXPECT_EQ(MapSize(), objectsBefore + 10);

    GameObject& enemyClone = behaviourClone->GetGameObject();
    ASSERT_NE(&enemyClone, enemy);
    // The suffix goes to the root of the copy only; the children below are still called 'Arm',
    // 'Leg' and 'Hand'.
    EXPECT_STREQ(enemyClone.GetName(), "Enemy(Clone)");
    EXPECT_STREQ(enemy->GetName(), "Enemy");
    ASSERT_EQ(enemyClone.GetComponentCount(), enemy->GetComponentCount());
    // Copies keep the component order of the source, are objects of their own, and point back to
    // the new game object and not to the old one.
    for (int32_t i = 0; i < enemy->GetComponentCount(); ++i)
    {
        EXPECT_EQ(enemyClone.GetComponentClassIDAtIndex(i), enemy->GetComponentClassIDAtIndex(i));
        EXPECT_NE(&enemyClone.GetComponentAtIndex(i), &enemy->GetComponentAtIndex(i));
        EXPECT_EQ(enemyClone.GetComponentAtIndex(i).GetGameObjectPtr(), &enemyClone);
    }

    Transform* root = TransformOf(&enemyClone);
    EXPECT_EQ(root->GetParent(), nullptr);
    ASSERT_EQ(root->GetChildrenCount(), 2);
    // The order of the children is kept as well: Arm was attached before Leg.
    EXPECT_STREQ(root->GetChild(0).GetGameObject().GetName(), "Arm");
    EXPECT_STREQ(root->GetChild(1).GetGameObject().GetName(), "Leg");
    Transform* armClone = &root->GetChild(0);
    EXPECT_NE(armClone, TransformOf(arm));
    EXPECT_EQ(armClone->GetParent(), root);
    EXPECT_TRUE(NearVector(armClone->GetLocalPosition(), Vector3f{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(NearVector(armClone->GetLocalScale(), Vector3f{2.0f, 2.0f, 2.0f}));
    // The scale kind goes with the scale, here (2, 2, 2), so the copy must agree with its source
    // on both.
    EXPECT_EQ(armClone->GetScaleKind(), TransformOf(arm)->GetScaleKind());
    ASSERT_EQ(armClone->GetChildrenCount(), 1);
    Transform* handClone = &armClone->GetChild(0);
    EXPECT_STREQ(handClone->GetGameObject().GetName(), "Hand");
    EXPECT_EQ(handClone->GetParent(), armClone);
    EXPECT_TRUE(SameRotation(handClone->GetLocalRotation(), TransformOf(hand)->GetLocalRotation()));
    // Looks for the nested behaviour to show that fields are copied at depth too: the value 9
    // belongs to Hand, two levels below the root.
    auto* handBehaviour = static_cast<CloneBehaviour*>(
        handClone->GetGameObject().FindComponentOfExactClass(kCloneBehaviourClassID));
    ASSERT_NE(handBehaviour, nullptr);
    EXPECT_EQ(handBehaviour->value, 9);
    // The source hierarchy is untouched.
    EXPECT_EQ(TransformOf(enemy)->GetChildrenCount(), 2);
    EXPECT_EQ(TransformOf(arm)->GetParent(), TransformOf(enemy));

    // A component of a child clones that child's subtree only, to the scene root.
    Object* armCopy = Quarn::CloneObject(TransformOf(arm));
    ASSERT_NE(armCopy, nullptr);
    auto* armCopyTransform = static_cast<Transform*>(armCopy);
    // Arm is now the root of the copied set and gets the suffix that it did not get when Enemy was
    // cloned.
    EXPECT_STREQ(armCopyTransform->GetGameObject().GetName(), "Arm(Clone)");
    // The source still hangs below Enemy, so the parent, which lies outside the copied set, is not
    // taken over.
    EXPECT_EQ(armCopyTransform->GetParent(), nullptr);
    ASSERT_EQ(armCopyTransform->GetChildrenCount(), 1);
    EXPECT_STREQ(armCopyTransform->GetChild(0).GetGameObject().GetName(), "Hand");
    EXPECT_STREQ(arm->GetName(), "Arm");
}

// Enemy and Arm are copied together, while the bystander and the asset stay outside. A reference
// whose target has a copy must move to that copy; one whose target has none must keep pointing at
// the original.
TEST_F(CloneObjectTest, ReferencesInsideTheCopiedSetNameTheCopiesAndOthersKeepTheirTarget)
{
    GameObject* enemy = NewNode("Enemy");
    GameObject* arm = NewNode("Arm", TransformOf(enemy));
    GameObject* bystander = NewNode("Bystander");
    CloneAsset* material = NewAsset("Material");
    CloneBehaviour* source = AddBehaviour(enemy, 5);
    CloneBehaviour* armBehaviour = AddBehaviour(arm);
    source->pointer = TransformOf(arm);
    source->target = arm;
    // Mixes targets inside and outside the set, a null and the owner itself in one list. The case
    // table below lists the expected results in this same order.
    source->list = {PPtr<Object>(source), PPtr<Object>(material), PPtr<Object>(bystander), PPtr<Object>(),
                    PPtr<Object>(armBehaviour), PPtr<Object>(enemy)};
    armBehaviour->target = material;
    // A direct pointer out of the set, the counterpart of `source->pointer`, which stays inside
    // it.
    armBehaviour->pointer = TransformOf(bystander);

    auto* clone = static_cast<CloneBehaviour*>(Quarn::CloneObject(source));
    ASSERT_NE(clone, nullptr);
    GameObject& enemyClone = clone->GetGameObject();
    Transform& armCloneTransform = TransformOf(&enemyClone)->GetChild(0);
    GameObject& armClone = armCloneTransform.GetGameObject();
    auto* armBehaviourClone = static_cast<CloneBehaviour*>(armClone.FindComponentOfExactClass(kCloneBehaviourClassID));
    ASSERT_NE(armBehaviourClone, nullptr);

    EXPECT_EQ(clone->pointer.Get(), &armCloneTransform);
    EXPECT_EQ(clone->target.GetInstanceID(), armClone.GetInstanceID());
    struct Case
    {
        const char* what;
        InstanceID expected;
    };
    // For example, entry 0 names the source and must become the clone itself, while entry 1 names
    // the material and must keep its ID.
    const Case cases[] = {
        {"itself", clone->GetInstanceID()},
        {"asset outside", material->GetInstanceID()},
        {"game object outside", bystander->GetInstanceID()},
        {"null", kInstanceIDNone},
        {"behaviour inside", armBehaviourClone->GetInstanceID()},
        {"own game object", enemyClone.GetInstanceID()},
    };
    // The loop indexes the list by the size of the table, so a shorter list has to stop the test
    // here.
    ASSERT_EQ(clone->list.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(clone->list[i].GetInstanceID(), cases[i].expected) << cases[i].what;
    EXPECT_EQ(armBehaviourClone->target.GetInstanceID(), material->GetInstanceID());
    EXPECT_EQ(armBehaviourClone->pointer.Get(), TransformOf(bystander));
    // The source's own references are untouched.
    EXPECT_EQ(source->pointer.Get(), TransformOf(arm));
    // Redirecting must write to the copy's list alone; a change in the source would make it point
    // into its own clone.
    EXPECT_EQ(source->list[0].GetInstanceID(), source->GetInstanceID());

    // The copy is awakened once, with mode 4, after its fields were copied and redirected.
    EXPECT_EQ(clone->awakeModes, std::vector<int32_t>{kAwakeCreatedAtRuntime});
    // Both values were recorded at the first awake. Had the awake come before the copying, this
    // would be 0; had it come before the redirecting, the target below would still be the source's
    // arm.
    EXPECT_EQ(clone->valueAtAwake, 5);
    EXPECT_EQ(clone->targetAtAwake, armClone.GetInstanceID());
}

TEST_F(CloneObjectTest, ActivityAndEnabledStateDecideUpdateManagerMembershipOfTheCopies)
{
    struct Case
    {
        bool active;
        bool enabled;
        bool joins;
    };
    // All four combinations: a copy joins the manager only when its game object is active and the
    // behaviour itself is enabled.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                          Case{false, false, false}})
    {
        // The 4 is the class ID of a plain Transform, which has to be written out to reach the
        // activity argument after it.
        GameObject* source = NewNode("Enemy", nullptr, 4, c.active);
        CloneBehaviour* behaviour = AddBehaviour(source);
        behaviour->SetEnabled(c.enabled);
        // A child of an inactive copy is inactive in the hierarchy too.
        GameObject* child = NewNode("Child", TransformOf(source));
        AddBehaviour(child);

        auto* clone = static_cast<GameObject*>(Quarn::CloneObject(source));
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->IsSelfActive(), c.active);
        // The copy is a root, so its activity in the hierarchy equals its own setting.
        EXPECT_EQ(clone->IsActive(), c.active);
        auto* copy = static_cast<CloneBehaviour*>(clone->FindComponentOfExactClass(kCloneBehaviourClassID));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetEnabled(), c.enabled);
        EXPECT_EQ(copy->GetIsActiveAndEnabled(), c.joins) << c.active << c.enabled;
        // The counter is not transferred and starts at 0 in the copy, so it counts the copy's own
        // registrations: exactly one, or none.
        EXPECT_EQ(copy->joins, c.joins ? 1 : 0);
        GameObject& childClone = TransformOf(clone)->GetChild(0).GetGameObject();
        // The child's own setting stays true even below an inactive root; it is the hierarchy that
        // keeps its behaviour inactive, as the check after next shows.
        EXPECT_TRUE(childClone.IsSelfActive());
        auto* childCopy = static_cast<CloneBehaviour*>(childClone.FindComponentOfExactClass(kCloneBehaviourClassID));
        EXPECT_EQ(childCopy->GetIsActiveAndEnabled(), c.active);

        const int sourceUpdates = behaviour->updates;
        // One pass over all that is registered: source and copy each get one update when they have
        // joined, and none otherwise.
        Updates().Update();
        EXPECT_EQ(copy->updates, c.joins ? 1 : 0);
        // The source is still updated once per pass, so registering the copy neither displaced it
        // nor entered it twice.
        EXPECT_EQ(behaviour->updates - sourceUpdates, c.joins ? 1 : 0);
    }
}

// An asset has no game object, so just the one object is copied. The texture it refers to is not
// copied along, which is why the object count grows by 1.
TEST_F(CloneObjectTest, AssetCloneCopiesFieldsAloneAndIsRenamed)
{
    CloneAsset* other = NewAsset("Texture");
    CloneAsset* source = NewAsset("Brick");
    source->count = 12;
    source->scale = 0.25f;
    source->text = std::string(600, 'x'); // longer than one 256-byte block
    source->other = other;
    const size_t objectsBefore = MapSize();

    auto* clone = static_cast<CloneAsset*>(Quarn::CloneObject(source));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, source);
    EXPECT_EQ(clone->GetDynamicClassID(), kCloneAssetClassID);
    EXPECT_EQ(MapSize(), objectsBefore + 1);
    EXPECT_STREQ(clone->GetName(), "Brick(Clone)");
    EXPECT_STREQ(source->GetName(), "Brick");
    EXPECT_EQ(clone->count, 12);
    EXPECT_EQ(clone->scale, 0.25f);
    EXPECT_EQ(clone->text, source->text);
    // The texture lies outside the copied set, so source and copy share it.
    EXPECT_EQ(clone->other.GetInstanceID(), other->GetInstanceID());

    // A reference of the asset to itself names the copy in the copy.
    source->other = source;
    // Cloned from the source again and not from the first copy, so the name is 'Brick(Clone)'; the
    // clone of this one below then carries the suffix twice.
    auto* second = static_cast<CloneAsset*>(Quarn::CloneObject(source));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->other.GetInstanceID(), second->GetInstanceID());
    // A clone of a clone gets a second suffix.
    EXPECT_STREQ(Quarn::CloneObject(second)->GetName(), "Brick(Clone)(Clone)");
}

// Hide flags belong to the single object and are not inherited: game object, components and assets
// all start at 0 in the copy.
TEST_F(CloneObjectTest, CopiesCarryNoHideFlags)
{
    GameObject* source = NewNode("Hidden");
    AddBehaviour(source);
    source->SetHideFlags(0x3D);
    CloneAsset* asset = NewAsset("HiddenAsset");
    asset->SetHideFlags(0x21);

    auto* clone = static_cast<GameObject*>(Quarn::CloneObject(source));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetHideFlags(), 0u);
    for (int32_t i = 0; i < clone->GetComponentCount(); ++i)
        EXPECT_EQ(clone->GetComponentAtIndex(i).GetHideFlags(), 0u) << i;
    // The flags are cleared on the copy alone.
    EXPECT_EQ(source->GetHideFlags(), 0x3Du);
    Object* assetClone = Quarn::CloneObject(asset);
    ASSERT_NE(assetClone, nullptr);
    EXPECT_EQ(assetClone->GetHideFlags(), 0u);
}

// The panel is copied out from under its canvas. Its layout values depend on a parent for their
// effect but are stored on the element, so they must arrive unchanged even though the copy has no
// parent.
TEST_F(CloneObjectTest, RectTransformElementUnderACanvasClonesToTheSceneRootWithEqualLayout)
{
    // Installed before the nodes are built, so they too are created under these hooks; what that
    // records is cleared further down.
    Quarn::SetTransformSceneHooks(&kRecordingSceneHooks);
    GameObject* canvas = NewNode("Canvas", nullptr, RectTransform::kClassID);
    GameObject* panel = NewNode("Panel", TransformOf(canvas), RectTransform::kClassID);
    GameObject* button = NewNode("Button", TransformOf(panel), RectTransform::kClassID);
    NewNode("Label", TransformOf(panel), RectTransform::kClassID);
    auto* panelRect = static_cast<RectTransform*>(TransformOf(panel));
    panelRect->SetAnchorMin(Vector2f{0.1f, 0.2f});
    panelRect->SetAnchorMax(Vector2f{0.9f, 0.8f});
    panelRect->SetSizeDelta(Vector2f{-20.0f, 30.0f});
    panelRect->SetPivot(Vector2f{0.0f, 1.0f});
    panelRect->SetAnchoredPosition(Vector2f{4.0f, -6.0f});
    auto* buttonRect = static_cast<RectTransform*>(TransformOf(button));
    buttonRect->SetSizeDelta(Vector2f{160.0f, 40.0f});
    // Forgets the roots of the set-up, so what is recorded from here on comes from the clone call.
    SceneRoots().clear();

    auto* clone = static_cast<GameObject*>(Quarn::CloneObject(panel));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "Panel(Clone)");
    ASSERT_EQ(clone->FindTransform()->GetDynamicClassID(), RectTransform::kClassID);
    auto* rect = static_cast<RectTransform*>(TransformOf(clone));
    EXPECT_EQ(rect->GetParent(), nullptr);
    // One entry: the root of the copy was handed over once, and its two children were not handed
    // over as roots.
    EXPECT_EQ(SceneRoots(), std::vector<Transform*>{rect});
    EXPECT_EQ(TransformOf(panel)->GetParent(), TransformOf(canvas));
    // The canvas still has just the original panel; the copy was not slipped in beside it.
    EXPECT_EQ(TransformOf(canvas)->GetChildrenCount(), 1);

    // Compares exactly, without a tolerance, because the values are copied and not computed anew.
    auto same = [](const RectTransform& a, const RectTransform& b) {
        return a.GetAnchorMin() == b.GetAnchorMin() && a.GetAnchorMax() == b.GetAnchorMax() &&
               a.GetSizeDelta() == b.GetSizeDelta() && a.GetPivot() == b.GetPivot() &&
               a.GetAnchoredPosition() == b.GetAnchoredPosition();
    };
    EXPECT_TRUE(same(*rect, *panelRect));
    ASSERT_EQ(rect->GetChildrenCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        auto& childClone = static_cast<RectTransform&>(rect->GetChild(i));
        auto& childSource = static_cast<RectTransform&>(TransformOf(panel)->GetChild(i));
        // Guards the class before the layout is trusted: a plain transform in the copy would make
        // the casts above wrong.
        ASSERT_EQ(childClone.GetDynamicClassID(), RectTransform::kClassID);
        EXPECT_NE(&childClone, &childSource);
        EXPECT_EQ(childClone.GetParent(), rect);
        EXPECT_STREQ(childClone.GetGameObject().GetName(), childSource.GetGameObject().GetName());
        EXPECT_TRUE(same(childClone, childSource)) << i;
    }
    // Label was never given this size, so finding it on child 0 shows that Button still comes
    // first.
    EXPECT_EQ(static_cast<RectTransform&>(rect->GetChild(0)).GetSizeDelta(), (Vector2f{160.0f, 40.0f}));
}

// Checks that position and rotation are taken in world space, for a source whose local and world
// poses differ. The rotation may have any length and is normalised on the way in.
TEST_F(CloneObjectTest, InstantiatePlacesTheCopyAtAWorldPositionAndNormalisedRotation)
{
    // The source sits below a moved, rotated and scaled parent; the copy is a root placed in world space.
    GameObject* parent = NewNode("Ship");
    TransformOf(parent)->SetLocalPosition(Vector3f{10.0f, 0.0f, 0.0f});
    TransformOf(parent)->SetLocalRotation(EulerToQuaternion(Vector3f{0.0f, 1.0f, 0.0f}));
    TransformOf(parent)->SetLocalScale(Vector3f{3.0f, 3.0f, 3.0f});
    GameObject* turret = NewNode("Turret", TransformOf(parent));
    TransformOf(turret)->SetLocalPosition(Vector3f{1.0f, 1.0f, 1.0f});
    NewNode("Barrel", TransformOf(turret));
    CloneBehaviour* behaviour = AddBehaviour(turret);

    // Far from both the local position (1, 1, 1) and the ship's offset of 10, so a pose left over
    // from the source could not pass.
    const Vector3f position{-4.0f, 5.0f, 6.5f};
    const Quaternionf rotation = EulerToQuaternion(Vector3f{0.3f, -0.7f, 1.1f});
    // Length 2 on purpose. Stored as it is, its dot product with `rotation` would be 2, and both
    // SameRotation and the magnitude check below would fail.
    const Quaternionf unnormalised = rotation * 2.0f;

    struct Case
    {
        const char* what;
        Object* source;
        ClassIDType resultClass;
    };
    // The copy is placed the same way whether the game object or one of its components is passed;
    // the class of the result follows the class of the source.
    for (const Case& c : {Case{"game object", turret, GameObject::kClassID},
                          Case{"component", behaviour, kCloneBehaviourClassID}})
    {
        Object* clone = Quarn::InstantiateObject(c.source, position, unnormalised);
        ASSERT_NE(clone, nullptr) << c.what;
        EXPECT_EQ(clone->GetDynamicClassID(), c.resultClass) << c.what;
        // Both results lead back to a game object: one is it, the other belongs to it.
        GameObject* go = c.resultClass == GameObject::kClassID ? static_cast<GameObject*>(clone)
                                                               : static_cast<Component*>(clone)->GetGameObjectPtr();
        EXPECT_STREQ(go->GetName(), "Turret(Clone)") << c.what;
        Transform* transform = TransformOf(go);
        EXPECT_EQ(transform->GetParent(), nullptr);
        EXPECT_TRUE(NearVector(transform->GetPosition(), position)) << c.what;
        EXPECT_TRUE(SameRotation(transform->GetRotation(), rotation)) << c.what;
        EXPECT_TRUE(Near(Magnitude(transform->GetLocalRotation()), 1.0f)) << c.what;
        ASSERT_EQ(transform->GetChildrenCount(), 1);
        EXPECT_STREQ(transform->GetChild(0).GetGameObject().GetName(), "Barrel");
        // The child follows its new parent.
        EXPECT_TRUE(SameRotation(transform->GetChild(0).GetRotation(), rotation)) << c.what;
    }

    // A rect transform is placed too; an asset has nothing to place and is only renamed.
    GameObject* element = NewNode("Element", nullptr, RectTransform::kClassID);
    // Gives the element an offset that the placement has to override.
    static_cast<RectTransform*>(TransformOf(element))->SetAnchoredPosition(Vector2f{50.0f, 50.0f});
    auto* elementClone = static_cast<GameObject*>(Quarn::InstantiateObject(element, position, rotation));
    ASSERT_NE(elementClone, nullptr);
    EXPECT_TRUE(NearVector(TransformOf(elementClone)->GetPosition(), position));
    Object* assetClone = Quarn::InstantiateObject(NewAsset("Sound"), position, rotation);
    ASSERT_NE(assetClone, nullptr);
    EXPECT_STREQ(assetClone->GetName(), "Sound(Clone)");
    // A null source is answered with null before any placement is tried.
    EXPECT_EQ(Quarn::InstantiateObject(nullptr, position, rotation), nullptr);
}

// This variant leaves the last step to the caller: the copies exist and are linked, but are not
// awakened until AwakeClonedObjects is given the table.
TEST_F(CloneObjectTest, RemapTableOfInstantiateWithRemapPairsEverySourceAndWaitsForTheAwakePass)
{
    GameObject* source = NewNode("Enemy");
    CloneBehaviour* behaviour = AddBehaviour(source);
    GameObject* child = NewNode("Child", TransformOf(source));

    Quarn::CloneRemapTable table;
    auto* clone = static_cast<GameObject*>(Quarn::InstantiateObjectWithRemap(source, Vector3f{}, Quaternionf{}, table));
    ASSERT_NE(clone, nullptr);
    // Two game objects, two transforms and one behaviour make five pairs.
    ASSERT_EQ(table.size(), 5u);
    const Object* sources[] = {source, TransformOf(source), behaviour, child, TransformOf(child)};
    for (const Object* s : sources)
    {
        const InstanceID copy = table.FindClone(s->GetInstanceID());
        ASSERT_NE(copy, kInstanceIDNone);
        EXPECT_NE(copy, s->GetInstanceID());
        // Each pair links objects of the same class, and the copy can already be found by its ID
        // before the awake pass.
        EXPECT_EQ(Object::FindInstanceIDInMap(copy)->GetDynamicClassID(), s->GetDynamicClassID());
    }
    // An ID that was not part of the copied set gives the null ID, so a caller can tell 'not
    // copied' from a copy.
    EXPECT_EQ(table.FindClone(-999999), kInstanceIDNone);
    // Strictly ascending source IDs: the table is sorted and holds no source twice.
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table.begin()[i - 1].source, table.begin()[i].source);

    auto* copy = static_cast<CloneBehaviour*>(clone->FindComponentOfExactClass(kCloneBehaviourClassID));
    // Neither awakened nor active yet, although the source is both active and enabled.
    EXPECT_TRUE(copy->awakeModes.empty());
    EXPECT_FALSE(copy->GetIsActiveAndEnabled());
    // The same table that was filled above tells this call which objects to awaken; afterwards the
    // copy is in the state that CloneObject would have left it in.
    Quarn::AwakeClonedObjects(table);
    EXPECT_EQ(copy->awakeModes, std::vector<int32_t>{kAwakeCreatedAtRuntime});
    EXPECT_TRUE(copy->GetIsActiveAndEnabled());
}

TEST_F(CloneObjectTest, ScriptComponentKeepsItsScript)
{
    GameObject* source = NewNode("Player");
    auto* script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The script is attached by instance ID alone; no script class is loaded for this test.
    behaviour->SetScriptByInstanceID(script->GetInstanceID());
    source->AddComponentInternal(behaviour);

    auto* clone = static_cast<MonoBehaviour*>(Quarn::CloneObject(behaviour));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, behaviour);
    // The script lies outside the copied set, so both components share it.
    EXPECT_EQ(clone->GetScript(), script);
    // A component answers with the name of its game object, so the suffix shows here too.
    EXPECT_STREQ(clone->GetName(), "Player(Clone)");
}

// Components without a game object take the same path as assets: one object is copied and no
// hierarchy is looked for.
TEST_F(CloneObjectTest, LoneObjectsAreClonedAlone)
{
    EXPECT_EQ(Quarn::CloneObject(nullptr), nullptr);

    // A behaviour without game object: one copy, with its fields; its name is the class name and stays so.
    auto* behaviour = static_cast<CloneBehaviour*>(
        Object::Produce(kCloneBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->value = 3;
    behaviour->target = behaviour;
    // Counted after the source was produced, so one more object means exactly the copy.
    const size_t objectsBefore = MapSize();
    auto* copy = static_cast<CloneBehaviour*>(Quarn::CloneObject(behaviour));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(MapSize(), objectsBefore + 1);
    EXPECT_EQ(copy->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(copy->value, 3);
    // A reference to itself is redirected even when the copied set holds a single object.
    EXPECT_EQ(copy->target.GetInstanceID(), copy->GetInstanceID());
    // Without a game object there is nothing that could be active, so the copy stays out of the
    // update manager.
    EXPECT_FALSE(copy->GetIsActiveAndEnabled());

    // A transform without game object keeps its local pose.
    auto* transform = static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->SetLocalPosition(Vector3f{1.0f, -2.0f, 3.0f});
    // A non-uniform scale this time, so the scale kind compared below differs in origin from the
    // uniform (2, 2, 2) of the first test.
    transform->SetLocalScale(Vector3f{1.0f, 2.0f, 1.0f});
    auto* transformCopy = static_cast<Transform*>(Quarn::CloneObject(transform));
    ASSERT_NE(transformCopy, nullptr);
    EXPECT_TRUE(NearVector(transformCopy->GetLocalPosition(), Vector3f{1.0f, -2.0f, 3.0f}));
    EXPECT_TRUE(NearVector(transformCopy->GetLocalScale(), Vector3f{1.0f, 2.0f, 1.0f}));
    EXPECT_EQ(transformCopy->GetScaleKind(), transform->GetScaleKind());
    // None of these unusual sources is worth a message: the console stays empty throughout.
    EXPECT_EQ(ObjectTests::CapturedConsole().size(), 0u);
}

// One component that can't be copied must not cost the rest of the object: it is skipped with a
// message and the clone still succeeds.
TEST_F(CloneObjectTest, ComponentOfAClassThatCannotBeProducedIsLeftOutOfTheCopy)
{
    constexpr ClassIDType kUnproducibleClassID = 252;
    // The class is registered, but its producer yields no object, so the failure arises when the
    // clone tries to create the copy.
    Object::RegisterClass(kUnproducibleClassID, Component::kClassID, "Unproducible", 64, &ObjectTests::ProduceNothing,
                          false);
    Object::InitializeAllClasses();
    GameObject* source = NewNode("Enemy");
    // Placed between the transform and the behaviour, so leaving it out shifts the component that
    // follows.
    GameObjectTests::AddRecorder(source, "odd", kUnproducibleClassID);
    AddBehaviour(source, 4);

    auto* clone = static_cast<GameObject*>(Quarn::CloneObject(source));
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->GetComponentCount(), 2);
    EXPECT_EQ(clone->GetComponentClassIDAtIndex(0), Transform::kClassID);
    // The behaviour moves from index 2 in the source to index 1 in the copy.
    EXPECT_EQ(clone->GetComponentClassIDAtIndex(1), kCloneBehaviourClassID);
    // The value still reaches the right component, so fields are not matched up by the source's
    // index, which is off by one after the gap.
    EXPECT_EQ(static_cast<CloneBehaviour&>(clone->GetComponentAtIndex(1)).value, 4);
    // Reported once for the one skipped component, with the name of its class.
    EXPECT_EQ(ObjectTests::CountCaptured("Could not clone an object of class Unproducible"), 1);
}
} // namespace
