// What every binding shares: the table reached with or without the parameter list, re-registration, the
// receiver check (null, destroyed, of another class), and results handed back as arrays and lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedResults.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "Runtime/Scripting/Bindings/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

using namespace BindingTests;
using Quarn::GameObject;
using Quarn::Transform;

namespace
{
// Checks the rules that the bindings have in common, calling them through the internal-call table
// as managed code would. A binding is looked up by its name, cast to its signature and called with
// a managed twin as receiver; RaisedBy turns the managed exception, if there is one, into a value
// to compare. The later tests call the result helpers directly, to see how native objects end up
// in managed arrays and lists. Twins of destroyed objects have to be created before the
// destruction, since they are made from the live object.
constexpr const char* kGetPosition = "QuarnEngine.Transform::INTERNAL_get_position(QuarnEngine.Vector3&)";
using GetPositionCall = void(ScriptingObjectPtr, Vector3f*);

// Stands in for the real binding in the table; the re-registration test compares only its address
// and does not call it.
void OtherGetPosition(ScriptingObjectPtr, Vector3f* result)
{
    *result = Vector3f{-1.0f, -1.0f, -1.0f};
}

// Builds directly on the scripting fixture, so it has none of BindingsFixture's managers; its game
// objects come from the engine's own creation function.
class InternalCallConventions : public ScriptingTests::ScriptingFixture
{
protected:
    void SetUp() override
    {
        ScriptingFixture::SetUp();
        RegisterAllInternalCalls();
    }

    static GameObject* NewGameObject(const char* name)
    {
        // The component names form a list that ends with the null pointer.
        return CreateGameObjectWithComponents(name, "Transform", nullptr);
    }
    static Transform* TransformOf(GameObject* go) { return static_cast<Transform*>(go->FindTransform()); }
};
} // namespace

TEST_F(InternalCallConventions, BindingsAreFoundWithOrWithoutTheParameterListAndTheLastRegistrationHolds)
{
    // The player's binding driver registered the core bindings when the runtime started.
    InternalCallFunction registered = FindInternalCall("QuarnEngine.Transform::INTERNAL_get_position");
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(FindInternalCall(kGetPosition), registered);
    // Even an empty parameter list finds the binding, which does take a parameter: the look-up
    // disregards what stands in the parentheses.
    EXPECT_EQ(FindInternalCall("QuarnEngine.Transform::INTERNAL_get_position()"), registered);
    // One letter short of the real name: a mere prefix must not match, even with the right
    // parameter list.
    EXPECT_EQ(FindInternalCall("QuarnEngine.Transform::INTERNAL_get_positio(QuarnEngine.Vector3&)"), nullptr);
    EXPECT_EQ(FindInternalCall("QuarnEngine.Transform::"), nullptr);

    // A second registration of a name replaces the function; the start-up routine puts the binding back.
    RegisterBinding("QuarnEngine.Transform::INTERNAL_get_position", &OtherGetPosition);
    // The table keeps functions under one common pointer type, so the address has to be cast to it
    // for the comparison.
    EXPECT_EQ(FindInternalCall(kGetPosition), reinterpret_cast<InternalCallFunction>(&OtherGetPosition));
    // Besides proving that the last registration holds in this direction too, this leaves the real
    // binding in the table.
    RegisterCoreBindings();
    EXPECT_EQ(FindInternalCall(kGetPosition), registered);
}

TEST_F(InternalCallConventions, TheReceiverMustBeALiveObjectOfTheBindingsClass)
{
    GameObject* go = NewGameObject("Mover");
    Transform* transform = TransformOf(go);
    // Three different values, so that swapped or missing coordinates would show in the result.
    transform->SetLocalPosition(Vector3f{1.0f, 2.0f, 3.0f});
    ScriptingObjectPtr transformTwin = GetOrCreateScriptingWrapper(transform);
    ScriptingObjectPtr gameObjectTwin = GetOrCreateScriptingWrapper(go);
    ASSERT_NE(transformTwin, nullptr);
    ASSERT_NE(gameObjectTwin, nullptr);
    GameObject* doomed = NewGameObject("Doomed");
    // Only the twin is kept: once `doomed` is destroyed its native pointer is null, but the
    // managed object can still be passed as a receiver.
    ScriptingObjectPtr destroyedTwin = GetOrCreateScriptingWrapper(TransformOf(doomed));
    DestroyGameObjectImmediate(doomed);
    ASSERT_EQ(GetCachedPtrFromScriptingWrapper(destroyedTwin), nullptr);

    // The call type has to match the registered function, because the table's common pointer type
    // does not carry the signature.
    GetPositionCall* getPosition = Binding<GetPositionCall>(kGetPosition);
    ASSERT_NE(getPosition, nullptr);
    const struct
    {
        const char* what;
        ScriptingObjectPtr receiver;
        // An empty Raised means that the call must succeed; the three bad receivers share one
        // exception.
        Raised raised;
    } cases[] = {
        {"a live transform", transformTwin, {}},
        {"a null reference", nullptr, kNullReceiver},
        {"a destroyed transform", destroyedTwin, kNullReceiver},
        // The twin of a game object is no transform: it must not be read as one.
        {"a game object's twin", gameObjectTwin, kNullReceiver},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Preset to a value that the transform does not have, so a refused call can be shown to
        // leave the result untouched: it stays at 9, 9, 9 and becomes 1, 2, 3 only for the live
        // transform.
        Vector3f position{9.0f, 9.0f, 9.0f};
        EXPECT_EQ(RaisedBy([&] { getPosition(c.receiver, &position); }), c.raised);
        if (c.raised.className.empty())
            EXPECT_EQ(position, (Vector3f{1.0f, 2.0f, 3.0f}));
        else
            EXPECT_EQ(position, (Vector3f{9.0f, 9.0f, 9.0f}));
    }
    // The quiet form answers null for the same receivers.
    EXPECT_EQ(GetNativeOrNull<Transform>(transformTwin), transform);
    // A live object of another class gives null as well; the last line shows that the same twin is
    // accepted when asked for as a GameObject.
    EXPECT_EQ(GetNativeOrNull<Transform>(gameObjectTwin), nullptr);
    EXPECT_EQ(GetNativeOrNull<Transform>(destroyedTwin), nullptr);
    EXPECT_EQ(GetNativeOrNull<GameObject>(gameObjectTwin), go);
}

// Component is a base class, so its receiver check has to accept several class IDs, here those of
// Transform and RectTransform, and still refuse a GameObject, which is no component.
TEST_F(InternalCallConventions, ABaseClassReceiverTakesEverySubclassFromItsTwinAndStillRefusesOtherClasses)
{
    GameObject* plain = NewGameObject("Plain");
    GameObject* panel = CreateGameObjectWithComponents("Panel", "RectTransform", nullptr);
    GameObject* doomed = NewGameObject("Doomed");
    ScriptingObjectPtr transformTwin = GetOrCreateScriptingWrapper(TransformOf(plain));
    ScriptingObjectPtr rectTwin = GetOrCreateScriptingWrapper(panel->FindTransform());
    ScriptingObjectPtr gameObjectTwin = GetOrCreateScriptingWrapper(plain);
    ScriptingObjectPtr destroyedTwin = GetOrCreateScriptingWrapper(TransformOf(doomed));
    ASSERT_NE(rectTwin, nullptr);
    // A twin holds its object's class ID from its binding on, and none once the object is gone.
    auto classIDOf = [](ScriptingObjectPtr twin) { return static_cast<ManagedEngineObject*>(twin)->nativeClassID; };
    EXPECT_EQ(classIDOf(transformTwin), Transform::kClassID);
    // The ID is the object's actual class, not the base class it is used as, so a rect transform's
    // twin differs from a plain transform's.
    EXPECT_EQ(classIDOf(rectTwin), panel->FindTransform()->GetClassID());
    EXPECT_EQ(classIDOf(gameObjectTwin), GameObject::kClassID);
    DestroyGameObjectImmediate(doomed);
    // Destruction resets the ID to 0, the same value that the third round below writes by hand
    // into live twins.
    EXPECT_EQ(classIDOf(destroyedTwin), 0);

    auto* getGameObject = Binding<ScriptingObjectPtr(ScriptingObjectPtr)>("QuarnEngine.Component::get_gameObject()");
    ASSERT_NE(getGameObject, nullptr);
    const struct
    {
        const char* what;
        ScriptingObjectPtr receiver;
        ScriptingObjectPtr owner; ///< null: the call raises
    } cases[] = {
        {"a transform", transformTwin, gameObjectTwin},
        {"a rect transform", rectTwin, GetOrCreateScriptingWrapper(panel)},
        {"a game object", gameObjectTwin, nullptr},
        {"a destroyed transform", destroyedTwin, nullptr},
    };
    // Twice: the subclasses met in the first round are known in the second, and a game object still is none;
    // then with the twins' class IDs unknown, which the check reads from the objects.
    for (const char* round : {"first", "second", "unknown class IDs"})
    {
        // Sets the IDs of the three live twins to 0; the destroyed one has 0 already. An ID of 0
        // therefore does not mean destroyed by itself: the transforms must still be accepted and
        // the game object refused.
        if (std::string(round) == "unknown class IDs")
            for (ScriptingObjectPtr twin : {transformTwin, rectTwin, gameObjectTwin})
                static_cast<ManagedEngineObject*>(twin)->nativeClassID = 0;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(round) + ": " + c.what);
            // Reset for each call, so that after an exception it is still null and equals the
            // row's null owner.
            ScriptingObjectPtr owner = nullptr;
            const Raised raised = RaisedBy([&] { owner = getGameObject(c.receiver); });
            // The row's owner decides both expectations: a twin means no exception and that very
            // twin as the result, null means the null-receiver exception.
            EXPECT_EQ(raised, c.owner != nullptr ? Raised{} : kNullReceiver);
            EXPECT_EQ(owner, c.owner);
        }
    }
}

TEST_F(InternalCallConventions, ArraysOfObjectsAreNeverNullAndHoldTheTwinsInOrder)
{
    ScriptingClassPtr transformClass = Image().transform;
    // A null pointer is allowed for the objects when the count is 0, and the result is an empty
    // array, not null.
    ScriptingArrayPtr empty = CreateScriptingArrayOfObjects(transformClass, nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetScriptingArrayLength(empty), 0);

    GameObject* a = NewGameObject("A");
    GameObject* b = NewGameObject("B");
    ::Object* objects[] = {TransformOf(b), TransformOf(a)};
    ScriptingArrayPtr array = CreateScriptingArrayOfObjects(transformClass, objects, 2);
    ASSERT_EQ(GetScriptingArrayLength(array), 2);
    // B was created after A but passed first, so the array must follow the input order. Asking for
    // a wrapper again gives the existing twin, which is why references can be compared.
    EXPECT_EQ(GetScriptingArrayObjectElement(array, 0), GetOrCreateScriptingWrapper(TransformOf(b)));
    EXPECT_EQ(GetScriptingArrayObjectElement(array, 1), GetOrCreateScriptingWrapper(TransformOf(a)));
}

TEST_F(InternalCallConventions, AListKeepsItsItemsWhenLongEnoughAndGetsExactlyTheCountOtherwise)
{
    using ObjectList = tollan::List<tollan::Object*>;
    GameObject* a = NewGameObject("A");
    GameObject* b = NewGameObject("B");
    ::Object* objects[] = {TransformOf(a), TransformOf(b)};
    // The twin of a game object, while the results are transforms, so a leftover element cannot be
    // taken for a result.
    ScriptingObjectPtr marker = GetOrCreateScriptingWrapper(a);

    const struct
    {
        const char* what;
        int32_t capacity;
        int32_t results;
        // Whether the slots after the results are nulled or keep their old references; it matters
        // only when the array is longer than the results.
        bool nullTail;
        bool keepsItems;
        int32_t length;
    } cases[] = {
        {"longer than the results, tail nulled", 5, 2, true, true, 5},
        {"longer than the results, tail kept", 5, 2, false, true, 5},
        {"exactly the results", 2, 2, true, true, 2},
        {"shorter than the results", 1, 2, true, false, 2},
        {"no results", 3, 0, true, true, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ObjectList* list = ObjectList::New();
        ASSERT_NE(list, nullptr);
        // Sets the exact length of the array; the loop below then fills all of it with the marker.
        list->_items = static_cast<tollan::Array*>(NewScriptingArray(tollan::GetCoreClasses().object, 8, c.capacity));
        for (int32_t i = 0; i < c.capacity; ++i)
            list->Add(marker);
        // Read after the Add calls, so that only the fill's own changes are measured.
        ScriptingArrayPtr before = list->_items;
        const int32_t version = list->_version;

        ASSERT_TRUE(FillScriptingListWithObjects(list, Image().transform, objects, c.results, c.nullTail));
        // The array is reused when it has room for the results and replaced otherwise: with
        // capacity 1 and two results, a new one of length 2 takes its place.
        EXPECT_EQ(list->_items == before, c.keepsItems);
        EXPECT_EQ(GetScriptingArrayLength(list->_items), c.length);
        // The size shrinks to the number of results even when the tail is kept, so with no results
        // it is 0 while the array still has three slots.
        EXPECT_EQ(list->_size, c.results);
        EXPECT_EQ(list->_version, version + 1);
        for (int32_t i = 0; i < c.length; ++i)
        {
            // Capacity 5 with two results expects two transforms, then three nulls, or three
            // markers when the tail is kept. In the row with capacity 1 the array ends with the
            // results and no tail is checked.
            ScriptingObjectPtr expected = i < c.results ? GetOrCreateScriptingWrapper(objects[i])
                                          : c.nullTail  ? nullptr
                                                        : marker;
            EXPECT_EQ(GetScriptingArrayObjectElement(list->_items, i), expected) << "element " << i;
        }
    }
}

TEST_F(InternalCallConventions, OnlyAGenericListOfReferencesIsFilled)
{
    GameObject* a = NewGameObject("A");
    ::Object* objects[] = {TransformOf(a)};
    tollan::List<int32_t>* numbers = tollan::List<int32_t>::New();
    numbers->Add(7);
    ScriptingObjectPtr notAList = GetOrCreateScriptingWrapper(a);
    // The counts below are exact, so entries logged earlier must not be included.
    ScriptingTests::ClearLoggedEntries();

    EXPECT_FALSE(FillScriptingListWithObjects(nullptr, Image().transform, objects, 1, true));
    EXPECT_FALSE(FillScriptingListWithObjects(notAList, Image().transform, objects, 1, true));
    EXPECT_FALSE(FillScriptingListWithObjects(numbers, Image().transform, objects, 1, true));
    // A refused list is left as it was, with its one number still in place.
    EXPECT_EQ(numbers->_size, 1);
    EXPECT_EQ(numbers->GetItem(0), 7);
    // The null list and the game object's twin both log this message, hence two; the list of
    // numbers is a generic list and is refused with the other one, for its element type.
    EXPECT_EQ(ScriptingTests::CountLogged("A result list must be a generic list"), 2);
    EXPECT_EQ(ScriptingTests::CountLogged("A result list of engine objects cannot hold values"), 1);
}
