// Adding components: requirements first, refusals with their messages, production, adding by name and the
// creation helpers.

#include <string>
#include <vector>

#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/ComponentRequirements.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Tests/AddComponentTestSupport.h"
#include "Runtime/Scripting/Core/ScriptComponentRules.h"

namespace AddComponentTests
{
namespace
{
using AddComponentTest = AddComponentFixture;
using IDs = std::vector<ClassIDType>;

// Builds the starting object through AddComponent itself, so requirements come along: {61} yields
// {4, 61}, which the CircleCollider2D case below counts on. A refused class is reported but does
// not stop the helper, so the test goes on with whatever was added.
GameObject* NewGameObjectWith(const std::vector<ClassIDType>& classIDs)
{
    GameObject* go = AddComponentFixture::NewGameObject();
    for (ClassIDType classID : classIDs)
    {
        std::string error;
        EXPECT_NE(AddComponent(go, classID, nullptr, &error), nullptr) << error;
    }
    return go;
}
} // namespace

// The object starts with a plain Transform (4), while Canvas (223) needs a rect transform (224).
// The requirement is met by exchanging the transform in slot 0, not by adding a second one, so the
// list goes from {4} to {224, 223}.
TEST_F(AddComponentTest, CanvasBringsARectTransformThatReplacesThePlainTransform)
{
    GameObject* go = NewGameObjectWith({4});
    // The ID is copied out before the add because the plain transform does not survive it; a
    // pointer kept here could not be used afterwards.
    const InstanceID plainID = go->GetComponentAtIndex(0).GetInstanceID();

    std::string error;
    Component* canvas = AddComponent(go, 223, nullptr, &error);
    ASSERT_NE(canvas, nullptr) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(canvas->GetDynamicClassID(), 223);
    EXPECT_EQ(ClassIDs(*go), (IDs{224, 223}));
    EXPECT_EQ(go->FindTransform(), &go->GetComponentAtIndex(0));
    // The old ID no longer resolves, so the plain transform was destroyed and not merely detached
    // from the game object.
    EXPECT_EQ(Object::FindInstanceIDInMap(plainID), nullptr);
    EXPECT_EQ(canvas->GetGameObjectPtr(), go);
}

// The expected lists show both the order and the reuse of what is there. TextMesh (102) needs a
// MeshRenderer (23), and the Transform (4) comes before both, giving {4, 23, 102}. A rect
// transform (224) already meets Camera's need for a transform, so no 4 appears beside it.
TEST_F(AddComponentTest, RequirementsAreCreatedFirstDepthFirst)
{
    struct Case
    {
        const char* what;
        IDs present;
        ClassIDType added;
        IDs expected;
    } cases[] = {
        {"TextMesh on an empty game object", {}, 102, {4, 23, 102}},
        {"TextMesh beside a Transform", {4}, 102, {4, 23, 102}},
        {"HingeJoint2D on an empty game object", {}, 233, {4, 50, 233}},
        {"Camera beside a rect transform", {224}, 20, {224, 20}},
        {"a second BoxCollider2D", {4, 61}, 61, {4, 61, 61}},
        {"CircleCollider2D beside a BoxCollider2D", {61}, 58, {4, 61, 58}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* go = NewGameObjectWith(c.present);
        std::string error;
        Component* component = AddComponent(go, c.added, nullptr, &error);
        ASSERT_NE(component, nullptr) << error;
        // The result must be the requested component, although the requirements were created
        // before it in the same call.
        EXPECT_EQ(component->GetDynamicClassID(), c.added);
        EXPECT_EQ(ClassIDs(*go), c.expected);
    }
}

TEST_F(AddComponentTest, EachCreationIsAnnouncedBeforeItsRuntimeAwakening)
{
    GameObject* go = NewGameObjectWith({4, 33});
    // Drops the events of the set-up, so the comparison below sees just those of the one add.
    EventLog().clear();
    // A recording class of the test's own: the fixture's table classes are real where the player's classes
    // are registered, so none of their stand-ins records.
    constexpr ClassIDType kRecorderID = 321; // above the table, within the derivation slots
    Object::RegisterClass(kRecorderID, 8, "AwakeRecorder", int32_t(sizeof(StandInComponent<kRecorderID>)),
                          &ProduceStandIn<kRecorderID>, false);
    // Runs again after the registration so that the new class is set up like the others before
    // AddComponent asks about it.
    Object::InitializeAllClasses();
    std::string error;
    ASSERT_NE(AddComponent(go, kRecorderID, nullptr, &error), nullptr) << error;
    // Attached to an active game object (mode 8), announced to the others, then awakened for run time.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"AwakeRecorder:awake8", "MeshFilter:didAdd:AwakeRecorder",
                                                    "AwakeRecorder:awake4"}));
}

// Each row is refused before anything is created. Where a requirement is at fault, the message
// names the requirement: TextMesh (102) beside a SpriteRenderer (212) fails on 'MeshRenderer'. A
// clash through a base class names the class actually present, here 'BoxCollider'.
TEST_F(AddComponentTest, RefusalsNameTheirReasonAndAddNothing)
{
    struct Case
    {
        const char* what;
        IDs present;
        ClassIDType added;
        const char* message;
    } cases[] = {
        {"existing conflict", {4, 33}, 102,
         "Can't add component 'TextMesh' to go because it conflicts with the existing 'MeshFilter' derived component!"},
        {"conflict through a base class", {4, 65}, 50,
         "Can't add component 'Rigidbody2D' to go because it conflicts with the existing 'BoxCollider' derived "
         "component!"},
        {"a requirement conflicts", {4, 212}, 102,
         "Can't add component 'MeshRenderer' to go because it conflicts with the existing 'SpriteRenderer' derived "
         "component!"},
        {"second camera", {4, 20}, 20,
         "Can't add component 'Camera' to go because such a component is already added to the game object!"},
        {"second transform", {4}, 4,
         "Can't add component 'Transform' to go because such a component is already added to the game object!"},
        {"transform beside a rect transform", {224}, 4,
         "Can't add component 'Transform' to go because such a component is already added to the game object!"},
        {"abstract class", {4}, 53,
         "Cannot add component of type 'Collider2D' because it is abstract. Add component of type that is derived "
         "from 'Collider2D' instead."},
        {"not a component", {4}, 1, "Can't add component because 'GameObject' is not derived from Component."},
        {"unknown class", {4}, 999, "Can't add component because '' is not derived from Component."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* go = NewGameObjectWith(c.present);
        // Taken from the object and not from the table row, so the comparison does not depend on
        // what the helper's adds brought along.
        const IDs before = ClassIDs(*go);
        std::string error;
        EXPECT_EQ(AddComponent(go, c.added, nullptr, &error), nullptr);
        EXPECT_EQ(error, c.message);
        // The error text is optional: the same refusal must work with a null string pointer.
        EXPECT_EQ(AddComponent(go, c.added, nullptr, nullptr), nullptr);
        // Checked after both refusals. It matters most for the conflicting requirement, where a
        // partly handled request would leave extra components behind.
        EXPECT_EQ(ClassIDs(*go), before);
    }
}

TEST_F(AddComponentTest, ARequirementThatConflictsWithAPendingClassFailsTheWholeRequest)
{
    // With sprites requiring a mesh filter, the filter clashes with the sprite renderer accepted before it.
    AddComponentRequirement(212, 33);
    // Starts with a Transform alone, so the clash can only come from within the request: 212 is
    // accepted first, then its requirement 33 conflicts with it. The message therefore lacks the
    // word 'existing', and neither class is added.
    GameObject* go = NewGameObjectWith({4});
    std::string error;
    EXPECT_EQ(AddComponent(go, 212, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'MeshFilter' to go because it conflicts with the 'SpriteRenderer' derived "
                     "component!");
    EXPECT_EQ(ClassIDs(*go), (IDs{4}));
}

// Pins the order of the checks: the state of the game object is judged first, then the class.
TEST_F(AddComponentTest, GameObjectStateIsCheckedBeforeTheClass)
{
    GameObject* dying = NewGameObjectWith({4});
    dying->WillDestroyGameObject();
    std::string error;
    // Class 1 is GameObject, which would be refused as not being a component. Getting the
    // destruction message instead shows which check ran first.
    EXPECT_EQ(AddComponent(dying, 1, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component to object that is being destroyed.");

    GameObject* prefab = NewGameObjectWith({4});
    Object::SetIsPersistent(prefab, true);
    // The refusal needs this flag: with the flags cleared below, the object is still persistent
    // and the same Camera is accepted.
    prefab->SetHideFlags(8);
    EXPECT_EQ(AddComponent(prefab, 20, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Camera' to go because the game object is a generated prefab and can only "
                     "be modified through an AssetPostprocessor.");
    prefab->SetHideFlags(0);
    EXPECT_NE(AddComponent(prefab, 20, nullptr, &error), nullptr);
    // Takes back the persistent mark, so the object ends the test as an ordinary scene object.
    Object::SetIsPersistent(prefab, false);
}

TEST_F(AddComponentTest, AbstractRequirementsNameTheirConcreteSubclassesAscending)
{
    // A name other than the fixture's usual 'go' shows that the message takes it from the object.
    GameObject* go = NewGameObject("holder");
    std::string error;
    EXPECT_TRUE(CanAutoAddRequiredComponent(go, 61, &error));
    EXPECT_EQ(error, "");
    // Class 53 is abstract, so it can't be created on demand and the text lists the concrete
    // classes to choose from, by ascending class ID: CircleCollider2D (58) stands before
    // BoxCollider2D (61).
    EXPECT_FALSE(CanAutoAddRequiredComponent(go, 53, &error));
    EXPECT_EQ(error, "Adding component failed. Add required component of type 'CircleCollider2D' or "
                     "'PolygonCollider2D' or 'BoxCollider2D' or 'EdgeCollider2D' to the game object 'holder' first.");
    // A null error pointer is accepted on the failing path as well.
    EXPECT_FALSE(CanAutoAddRequiredComponent(go, 230, nullptr));
}

// ProduceAndAddComponent is called directly here, without AddComponent's checks in front. It has
// its own guard against a second plain Transform, with a different message from the one
// AddComponent gives.
TEST_F(AddComponentTest, ProductionRefusesASecondPlainTransformAndClassesThatYieldNothing)
{
    GameObject* go = NewGameObjectWith({4});
    std::string error;
    EXPECT_EQ(ProduceAndAddComponent(go, 4, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");

    // A creation failure is reported through the request's error text.
    error.clear();
    // Class 148 passes the checks on class and conflicts, but its production yields no object. The
    // failure then has to reach the caller as text and leave the component list as it was.
    EXPECT_EQ(AddComponent(go, 148, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component because the component 'NetworkView' can't be produced.");
    EXPECT_EQ(ClassIDs(*go), (IDs{4}));
}

// A null result from ProduceAndAddComponent does not always mean that something went wrong: the
// new transform may have been merged into the one already there and discarded.
TEST_F(AddComponentTest, ProducingATransformTheMergeDiscardsAnswersNull)
{
    // A second rect transform is merged into the first one, which stays.
    GameObject* go = NewGameObjectWith({224});
    Component* kept = &go->GetComponentAtIndex(0);
    EXPECT_EQ(ProduceAndAddComponent(go, 224, nullptr, nullptr), nullptr);
    ASSERT_EQ(ClassIDs(*go), (IDs{224}));
    // Compares addresses, since a class ID of 224 alone would not tell the kept transform from a
    // replacement.
    EXPECT_EQ(&go->GetComponentAtIndex(0), kept);

    // A plain transform produced directly replaces a rect transform.
    Component* plain = ProduceAndAddComponent(go, 4, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    // AddComponent refuses this same pair, 4 beside 224, in the refusal table above; producing
    // directly replaces the rect transform instead.
    EXPECT_EQ(ClassIDs(*go), (IDs{4}));
    EXPECT_EQ(&go->GetComponentAtIndex(0), plain);
}

TEST_F(AddComponentTest, ScriptComponentsWithoutAClassMayBeAddedSeveralTimes)
{
    GameObject* go = NewGameObjectWith({4});
    std::string error;
    Component* first = AddComponent(go, 114, nullptr, &error);
    Component* second = AddComponent(go, 114, nullptr, &error);
    ASSERT_NE(first, nullptr) << error;
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(ClassIDs(*go), (IDs{4, 114, 114}));
    // A null script class matches no component, not even one that has no class itself, so two such
    // components don't count as duplicates of each other.
    EXPECT_FALSE(IsComponentOfScriptClass(*first, nullptr));
}

// The prefix is removed before the lookup, so the message for 'QuarnEngine.NoSuchThing' names just
// 'NoSuchThing'. The match is case-sensitive: 'quarnengine.Camera' is looked up whole and reported
// whole.
TEST_F(AddComponentTest, AddingByNameStripsTheEnginePrefixAndNamesWhatIsMissing)
{
    struct Case
    {
        const char* name;
        ClassIDType added; // -1: refused
        const char* message;
    } cases[] = {
        {"Camera", 20, ""},
        {"QuarnEngine.Camera", 20, ""},
        {"QuarnEngine.Canvas", 223, ""},
        {"NoSuchThing", -1, "Can't add component because class 'NoSuchThing' doesn't exist!"},
        {"QuarnEngine.NoSuchThing", -1, "Can't add component because class 'NoSuchThing' doesn't exist!"},
        {"quarnengine.Camera", -1, "Can't add component because class 'quarnengine.Camera' doesn't exist!"},
        {"TextAsset", -1, "Can't add component because 'TextAsset' is not derived from Component."},
        {"Collider2D", -1,
         "Cannot add component of type 'Collider2D' because it is abstract. Add component of type that is derived "
         "from 'Collider2D' instead."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = NewGameObjectWith({4});
        std::string error;
        Component* component = AddComponentByName(go, c.name, &error);
        // Also checked for the accepted names, whose text must stay empty.
        EXPECT_EQ(error, c.message);
        if (c.added == -1)
            EXPECT_EQ(component, nullptr);
        else
        {
            ASSERT_NE(component, nullptr);
            EXPECT_EQ(component->GetDynamicClassID(), c.added);
        }
    }
}

// The name list is variadic and ends at the first null pointer, so the terminator must not be left
// out. A failing name is logged as an error and the next one is still tried.
TEST_F(AddComponentTest, AddComponentsLogsEachFailureAndGoesOn)
{
    GameObject* go = NewGameObject();
    AddComponents(go, "Camera", "NoSuchThing", "Camera", "MeshFilter", nullptr);
    // The first Camera brought the Transform (4), the unknown name and the second Camera added
    // nothing, and MeshFilter (33) was still reached.
    EXPECT_EQ(ClassIDs(*go), (IDs{4, 20, 33}));
    EXPECT_EQ(CountLogged("Can't add component because class 'NoSuchThing' doesn't exist!", kLogModeError), 1);
    EXPECT_EQ(CountLogged("Can't add component 'Camera' to go because such a component is already added to the game "
                          "object!",
                          kLogModeError),
              1);
    // Exactly the two failures were logged, so successful adds are silent.
    EXPECT_EQ(LoggedMessages().size(), 2u);

    // A list that ends at once is valid and changes nothing.
    AddComponents(go, nullptr);
    EXPECT_EQ(ClassIDs(*go), (IDs{4, 20, 33}));
}

TEST_F(AddComponentTest, CreationHelpersNameActivateAndFillTheGameObject)
{
    GameObject* hero = CreateGameObjectWithComponents("hero", "Transform", "Camera", nullptr);
    ASSERT_NE(hero, nullptr);
    // Objects created at run time get negative instance IDs.
    EXPECT_LT(hero->GetInstanceID(), 0);
    EXPECT_STREQ(hero->GetName(), "hero");
    EXPECT_TRUE(hero->IsActive());
    EXPECT_EQ(ClassIDs(*hero), (IDs{4, 20}));

    GameObject* hidden = CreateGameObjectWithHideFlags("hidden", false, 1, "Transform", "MeshFilter", nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsSelfActive());
    // The flags given go to the game object and, as checked below, to the components created with
    // it.
    EXPECT_EQ(hidden->GetHideFlags(), 1u);
    EXPECT_EQ(ClassIDs(*hidden), (IDs{4, 33}));
    EXPECT_EQ(hidden->GetComponentAtIndex(1).GetHideFlags(), 1u);

    GameObject* shown = CreateGameObjectWithHideFlags("shown", true, 0, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsActive());
    // With an empty list not even a Transform is created; one comes along only when it is named or
    // required.
    EXPECT_EQ(shown->GetComponentCount(), 0);
    EXPECT_TRUE(LoggedMessages().empty());
}
} // namespace AddComponentTests
