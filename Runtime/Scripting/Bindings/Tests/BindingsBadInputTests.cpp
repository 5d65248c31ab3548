// Every binding called as a careless or hostile script might: a null receiver, a destroyed one, a receiver
// of another class, null strings, types, lists and value pointers, and indices at -1, the count and
// INT_MAX. Each gives the managed exception its row names or a neutral result, never a crash.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Scripting/Bindings/Tests/BindingRows.h"
#include "Runtime/Scripting/Bindings/Tests/BindingsFixture.h"

namespace BindingTests
{
namespace
{
/// The class a binding's receiver must be of.
enum class Receives
{
    // The broadest group: it gets a destroyed transform as its destroyed receiver and no mistyped
    // one, since the test has no object to offer that these bindings would refuse by class.
    kObject,
    // Handled exactly like kTransform below: a destroyed transform stands for the destroyed
    // component and a live game object for the wrong class.
    kComponent,
    // The reverse of the component case: its destroyed receiver is a game object and its wrong
    // class is a live transform.
    kGameObject,
    kTransform,
    // Needs receivers of its own, because a plain transform is already the wrong class here. The
    // destroyed one therefore comes from a panel created with a RectTransform.
    kRectTransform,
};

/// One binding called with the receiver it is given and harmless other arguments (null strings and types).
struct Entry
{
    // Used both for the lookup and as the trace of a failing entry. The table leaves the parameter
    // list off, so the lookup has to resolve these shorter texts too.
    const char* name;
    // Chooses the destroyed and mistyped receivers. A destroyed receiver and one of the wrong
    // class are expected to raise the same text, so a wrong value here can let the destroyed check
    // pass for the class mismatch instead.
    Receives receives;
    // Takes the name as a parameter so that one helper, such as V3Out, can serve every binding
    // with the same signature. Capture-less lambdas cover the signatures used too rarely for a
    // helper.
    std::function<void(const char* name, Self receiver)> call;
    /// Null and destroyed receivers are accepted quietly.
    bool acceptsNull = false;
};

// Looks the binding up under the signature given as Function and calls it, dropping any result.
// Function must be spelled out by the caller, while the argument types are deduced and convert at
// the call, so a plain nullptr can stand for a string, type or list.
template <class Function, class... Arguments>
void Call(const char* name, Arguments... arguments)
{
    // A missing binding has already been recorded as a failure by Binding, so the call is skipped
    // and the remaining entries still run.
    if (Function* function = Binding<Function>(name))
        function(arguments...);
}

using GetV3 = void(Self, Vector3f*);
using SetV3 = void(Self, const Vector3f*);
using GetQ = void(Self, Quaternionf*);
using SetQ = void(Self, const Quaternionf*);
using GetV2 = void(Self, Vector2f*);
using SetV2 = void(Self, const Vector2f*);
using Convert = void(Self, const Vector3f*, Vector3f*);
using Message = void(Self, Text, Self, int32_t);

// The out value is a real local, so a raise can only be about the receiver. Null value pointers
// have their own test at the end.
void V3Out(const char* n, Self s) { Vector3f v; Call<GetV3>(n, s, &v); }
// The values do not matter to the table test, which looks only at what was raised. They only need
// to be valid memory for the binding to read.
void V3In(const char* n, Self s) { const Vector3f v{1, 2, 3}; Call<SetV3>(n, s, &v); }
void QOut(const char* n, Self s) { Quaternionf q; Call<GetQ>(n, s, &q); }
void QIn(const char* n, Self s) { const Quaternionf q; Call<SetQ>(n, s, &q); }
void V2Out(const char* n, Self s) { Vector2f v; Call<GetV2>(n, s, &v); }
void V2In(const char* n, Self s) { const Vector2f v{1, 2}; Call<SetV2>(n, s, &v); }
void MatrixOut(const char* n, Self s) { Matrix4x4f m; Call<void(Self, Matrix4x4f*)>(n, s, &m); }
// Input and output are separate variables, so the call does not depend on how a binding would
// treat the same address for both.
void Conversion(const char* n, Self s) { const Vector3f in{1, 0, 0}; Vector3f out; Call<Convert>(n, s, &in, &out); }
void NoArguments(const char* n, Self s) { Call<void(Self)>(n, s); }
// The returned value is discarded. Entries using this helper are judged by the exception alone,
// not by what the binding answers.
void ReturnsObject(const char* n, Self s) { Call<Self(Self)>(n, s); }
// The null string also checks precedence: the expected text is the receiver's exception with its
// empty message, so the receiver has to be refused before the string leads to any other exception.
void WithNullString(const char* n, Self s) { Call<void(Self, Text)>(n, s, nullptr); }
void WithNullType(const char* n, Self s) { Call<Self(Self, Self)>(n, s, nullptr); }
void WithInt(const char* n, Self s) { Call<void(Self, int32_t)>(n, s, 0); }
// Method name and argument are both null and the options are 0. As with the other null arguments,
// the missing receiver must be what gets reported.
void SendsNull(const char* n, Self s) { Call<Message>(n, s, nullptr, nullptr, 0); }

// One entry per receiver-taking binding under test. A new binding needs its Receives group, a call
// with its exact parameter order, and a trailing true only if null and destroyed receivers pass
// without an exception. The entries with that flag are all in the kObject group, which gets no
// mistyped receiver; the mistyped check relies on this, as it expects a raise whatever the flag
// says.
const Entry kEntries[] = {
    {"QuarnEngine.Object::Internal_CloneSingle", Receives::kObject, &ReturnsObject},
    {"QuarnEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle", Receives::kObject,
     [](const char* n, Self s) {
         const Vector3f p;
         const Quaternionf q;
         Call<Self(Self, const Vector3f*, const Quaternionf*)>(n, s, &p, &q);
     }},
    {"QuarnEngine.Object::Destroy", Receives::kObject,
     [](const char* n, Self s) { Call<void(Self, float)>(n, s, 0.0f); }, true},
    {"QuarnEngine.Object::DestroyObject", Receives::kObject,
     [](const char* n, Self s) { Call<void(Self, float)>(n, s, 1.0f); }, true},
    {"QuarnEngine.Object::DestroyImmediate", Receives::kObject,
     [](const char* n, Self s) { Call<void(Self, ScriptingBool)>(n, s, 1); }, true},
    {"QuarnEngine.Object::get_name", Receives::kObject, &ReturnsObject},
    {"QuarnEngine.Object::set_name", Receives::kObject, &WithNullString},
    {"QuarnEngine.Object::DontDestroyOnLoad", Receives::kObject, &NoArguments, true},
    {"QuarnEngine.Object::get_hideFlags", Receives::kObject, [](const char* n, Self s) { Call<int32_t(Self)>(n, s); }},
    {"QuarnEngine.Object::set_hideFlags", Receives::kObject, &WithInt},
    {"QuarnEngine.Object::ToString", Receives::kObject, &ReturnsObject, true},
    {"QuarnEngine.Component::get_transform", Receives::kComponent, &ReturnsObject},
    {"QuarnEngine.Component::get_gameObject", Receives::kComponent, &ReturnsObject},
    {"QuarnEngine.Component::GetComponentFastPath", Receives::kComponent,
     [](const char* n, Self s) {
         // The pointer handed over is the address just past this one-element slot, not the address
         // of the slot itself. Passing &slot[0] would be a different call.
         Self slot[1];
         Call<Self(Self, Self, void*)>(n, s, nullptr, &slot[1]);
     }},
    {"QuarnEngine.Component::GetComponent", Receives::kComponent,
     [](const char* n, Self s) { Call<Self(Self, Text)>(n, s, nullptr); }},
    {"QuarnEngine.Component::GetComponentsForListInternal", Receives::kComponent,
     [](const char* n, Self s) { Call<void(Self, Self, Self)>(n, s, nullptr, nullptr); }},
    {"QuarnEngine.Component::CompareTag", Receives::kComponent,
     [](const char* n, Self s) { Call<ScriptingBool(Self, Text)>(n, s, nullptr); }},
    {"QuarnEngine.Component::SendMessage", Receives::kComponent, &SendsNull},
    {"QuarnEngine.Component::SendMessageUpwards", Receives::kComponent, &SendsNull},
    {"QuarnEngine.Component::BroadcastMessage", Receives::kComponent, &SendsNull},
    {"QuarnEngine.GameObject::GetComponent", Receives::kGameObject, &WithNullType},
    {"QuarnEngine.GameObject::GetComponentFastPath", Receives::kGameObject,
     [](const char* n, Self s) {
         // Same convention as the component's fast path above: the argument points one element
         // past the slot.
         Self slot[1];
         Call<Self(Self, Self, void*)>(n, s, nullptr, &slot[1]);
     }},
    {"QuarnEngine.GameObject::GetComponentInChildren", Receives::kGameObject,
     [](const char* n, Self s) { Call<Self(Self, Self, ScriptingBool)>(n, s, nullptr, 1); }},
    {"QuarnEngine.GameObject::GetComponentInParent", Receives::kGameObject, &WithNullType},
    {"QuarnEngine.GameObject::GetComponentsInternal", Receives::kGameObject,
     [](const char* n, Self s) {
         // With no type, all four flags set and no result list, the receiver is the only argument
         // that may decide the outcome.
         Call<Self(Self, Self, ScriptingBool, ScriptingBool, ScriptingBool, ScriptingBool, Self)>(n, s, nullptr, 1, 1,
                                                                                                  1, 1, nullptr);
     }},
    {"QuarnEngine.GameObject::get_transform", Receives::kGameObject, &ReturnsObject},
    {"QuarnEngine.GameObject::get_layer", Receives::kGameObject,
     [](const char* n, Self s) { Call<int32_t(Self)>(n, s); }},
    {"QuarnEngine.GameObject::set_layer", Receives::kGameObject, &WithInt},
    {"QuarnEngine.GameObject::SetActive", Receives::kGameObject, &WithInt},
    {"QuarnEngine.GameObject::get_activeSelf", Receives::kGameObject, &ReturnsObject},
    {"QuarnEngine.GameObject::get_activeInHierarchy", Receives::kGameObject, &ReturnsObject},
    {"QuarnEngine.GameObject::get_tag", Receives::kGameObject, &ReturnsObject},
    {"QuarnEngine.GameObject::set_tag", Receives::kGameObject, &WithNullString},
    {"QuarnEngine.GameObject::CompareTag", Receives::kGameObject,
     [](const char* n, Self s) { Call<ScriptingBool(Self, Text)>(n, s, nullptr); }},
    {"QuarnEngine.GameObject::SendMessage", Receives::kGameObject, &SendsNull},
    {"QuarnEngine.GameObject::Internal_AddComponentWithType", Receives::kGameObject, &WithNullType},
    {"QuarnEngine.Transform::INTERNAL_get_position", Receives::kTransform, &V3Out},
    {"QuarnEngine.Transform::INTERNAL_set_position", Receives::kTransform, &V3In},
    {"QuarnEngine.Transform::INTERNAL_get_localPosition", Receives::kTransform, &V3Out},
    {"QuarnEngine.Transform::INTERNAL_set_localPosition", Receives::kTransform, &V3In},
    {"QuarnEngine.Transform::INTERNAL_get_rotation", Receives::kTransform, &QOut},
    {"QuarnEngine.Transform::INTERNAL_set_rotation", Receives::kTransform, &QIn},
    {"QuarnEngine.Transform::INTERNAL_get_localRotation", Receives::kTransform, &QOut},
    {"QuarnEngine.Transform::INTERNAL_set_localRotation", Receives::kTransform, &QIn},
    {"QuarnEngine.Transform::INTERNAL_get_localScale", Receives::kTransform, &V3Out},
    {"QuarnEngine.Transform::INTERNAL_set_localScale", Receives::kTransform, &V3In},
    {"QuarnEngine.Transform::get_parentInternal", Receives::kTransform, &ReturnsObject},
    {"QuarnEngine.Transform::set_parentInternal", Receives::kTransform,
     [](const char* n, Self s) { Call<void(Self, Self)>(n, s, nullptr); }},
    {"QuarnEngine.Transform::SetParent", Receives::kTransform,
     [](const char* n, Self s) { Call<void(Self, Self, ScriptingBool)>(n, s, nullptr, 0); }},
    {"QuarnEngine.Transform::INTERNAL_get_worldToLocalMatrix", Receives::kTransform, &MatrixOut},
    {"QuarnEngine.Transform::INTERNAL_get_localToWorldMatrix", Receives::kTransform, &MatrixOut},
    {"QuarnEngine.Transform::INTERNAL_CALL_RotateAroundInternal", Receives::kTransform,
     [](const char* n, Self s) {
         // A unit axis with a small angle is an ordinary rotation, so nothing but the receiver
         // gives the binding a reason to raise.
         const Vector3f axis{0, 1, 0};
         Call<void(Self, const Vector3f*, float)>(n, s, &axis, 1.0f);
     }},
    {"QuarnEngine.Transform::INTERNAL_CALL_TransformDirection", Receives::kTransform, &Conversion},
    {"QuarnEngine.Transform::INTERNAL_CALL_InverseTransformDirection", Receives::kTransform, &Conversion},
    {"QuarnEngine.Transform::INTERNAL_CALL_TransformPoint", Receives::kTransform, &Conversion},
    {"QuarnEngine.Transform::INTERNAL_CALL_InverseTransformPoint", Receives::kTransform, &Conversion},
    {"QuarnEngine.Transform::get_root", Receives::kTransform, &ReturnsObject},
    {"QuarnEngine.Transform::get_childCount", Receives::kTransform, &ReturnsObject},
    {"QuarnEngine.Transform::DetachChildren", Receives::kTransform, &NoArguments},
    {"QuarnEngine.Transform::SetAsFirstSibling", Receives::kTransform, &NoArguments},
    {"QuarnEngine.Transform::SetAsLastSibling", Receives::kTransform, &NoArguments},
    {"QuarnEngine.Transform::SetSiblingIndex", Receives::kTransform, &WithInt},
    {"QuarnEngine.Transform::GetSiblingIndex", Receives::kTransform, &ReturnsObject},
    {"QuarnEngine.Transform::Find", Receives::kTransform,
     [](const char* n, Self s) { Call<Self(Self, Text)>(n, s, nullptr); }},
    {"QuarnEngine.Transform::IsChildOf", Receives::kTransform,
     [](const char* n, Self s) { Call<ScriptingBool(Self, Self)>(n, s, s); }},
    {"QuarnEngine.Transform::GetChild", Receives::kTransform,
     [](const char* n, Self s) { Call<Self(Self, int32_t)>(n, s, 0); }},
    {"QuarnEngine.RectTransform::INTERNAL_get_rect", Receives::kRectTransform,
     [](const char* n, Self s) {
         Rectf r;
         Call<void(Self, Rectf*)>(n, s, &r);
     }},
    {"QuarnEngine.RectTransform::INTERNAL_get_anchorMin", Receives::kRectTransform, &V2Out},
    {"QuarnEngine.RectTransform::INTERNAL_set_anchorMin", Receives::kRectTransform, &V2In},
    {"QuarnEngine.RectTransform::INTERNAL_get_anchorMax", Receives::kRectTransform, &V2Out},
    {"QuarnEngine.RectTransform::INTERNAL_set_anchorMax", Receives::kRectTransform, &V2In},
    {"QuarnEngine.RectTransform::INTERNAL_get_anchoredPosition", Receives::kRectTransform, &V2Out},
    {"QuarnEngine.RectTransform::INTERNAL_set_anchoredPosition", Receives::kRectTransform, &V2In},
    {"QuarnEngine.RectTransform::INTERNAL_get_sizeDelta", Receives::kRectTransform, &V2Out},
    {"QuarnEngine.RectTransform::INTERNAL_set_sizeDelta", Receives::kRectTransform, &V2In},
    {"QuarnEngine.RectTransform::INTERNAL_get_pivot", Receives::kRectTransform, &V2Out},
    {"QuarnEngine.RectTransform::INTERNAL_set_pivot", Receives::kRectTransform, &V2In},
};

// Adds nothing to BindingsFixture and only gives these tests a suite name of their own.
class BindingsBadInput : public BindingsFixture
{
};
} // namespace

// Runs every table entry with a null receiver, then a destroyed one, then, where the group has
// one, a live object of the wrong class. The checks are EXPECTs under a trace of the binding's
// name, so one failing binding does not hide the others.
TEST_F(BindingsBadInput, EveryReceiverBindingRefusesNullDestroyedAndMistypedReceivers)
{
    GameObject* doomed = NewGameObject("Doomed");
    // The class ID gives this object a RectTransform as its transform, so the rect transform
    // bindings get a destroyed receiver of the right class.
    GameObject* doomedPanel = NewGameObject("DoomedPanel", nullptr, Quarn::UI::RectTransform::kClassID);
    // Shared by all entries as the wrong-class receiver. It can be reused because each of those
    // calls is expected to be refused before it changes anything.
    GameObject* live = NewGameObject("Live");
    // The twins have to be taken before the destruction below. Afterwards the native pointers, and
    // the transforms reached through them, must not be used, while the managed twins are what a
    // script would still be holding.
    const Self destroyedGameObject = Twin(doomed);
    const Self destroyedTransform = Twin(&TransformOf(doomed));
    const Self destroyedRect = Twin(&TransformOf(doomedPanel));
    // Immediate destruction matters: the loop below runs in the same test body and needs the
    // native objects gone by then.
    DestroyGameObjectImmediate(doomed);
    DestroyGameObjectImmediate(doomedPanel);

    for (const Entry& entry : kEntries)
    {
        SCOPED_TRACE(entry.name);
        // A quiet call is expected as the empty string because the lambda below returns one. A
        // refusal becomes "raises System.NullReferenceException" followed by an empty quoted
        // message.
        const std::string expected = entry.acceptsNull ? "" : kNullRaise;
        // Turns one call into comparable text. For get_name with a null receiver, the exception is
        // caught inside Outcome and its text returned; for Destroy nothing is raised, so the empty
        // string comes back.
        auto outcome = [&](Self receiver) {
            return Outcome([&] {
                entry.call(entry.name, receiver);
                return std::string();
            });
        };
        EXPECT_EQ(outcome(nullptr), expected) << "null receiver";
        // Component and object bindings share the destroyed transform, which is an instance of
        // both. Only the game object and rect transform groups need another twin.
        Self destroyed = entry.receives == Receives::kGameObject    ? destroyedGameObject
                         : entry.receives == Receives::kRectTransform ? destroyedRect
                                                                      : destroyedTransform;
        EXPECT_EQ(outcome(destroyed), expected) << "destroyed receiver";
        // A live object of a class the binding does not take: a game object for a component's binding, a
        // transform for a game object's, a plain transform for a rect transform's.
        Self mistyped = entry.receives == Receives::kComponent || entry.receives == Receives::kTransform ? Twin(live)
                        : entry.receives == Receives::kGameObject    ? Twin(&TransformOf(live))
                        : entry.receives == Receives::kRectTransform ? Twin(&TransformOf(live))
                                                                     : nullptr;
        // Null here means the kObject group, for which there is no wrong class to try. Calling
        // anyway would only repeat the null receiver check.
        if (mistyped != nullptr)
        {
            // Compared with kNullRaise rather than with expected: a live object of the wrong class
            // has to raise, and no entry that accepts null gets this far.
            EXPECT_EQ(outcome(mistyped), kNullRaise) << "receiver of another class";
        }
    }
}

// Covers bindings without a receiver to check, where a null or out-of-range argument should give a
// neutral answer: null, false, or an error in the log instead of an exception.
TEST_F(BindingsBadInput, StaticBindingsTakeNullsAndAnyInstanceID)
{
    auto find = Binding<Self(Text)>("QuarnEngine.GameObject::Find(System.String)");
    auto create = Binding<void(Self, Text)>(
        "QuarnEngine.GameObject::Internal_CreateGameObject(QuarnEngine.GameObject,System.String)");
    auto exists = Binding<ScriptingBool(int32_t)>("QuarnEngine.Object::DoesObjectWithInstanceIDExist(System.Int32)");
    auto requestAdvertisingId = Binding<ScriptingBool(Self)>("QuarnEngine.Application::RequestAdvertisingIdentifierAsync");
    using Find = ScriptingArrayPtr(Self);
    // The three finds share one signature and are expected to treat a bad type alike, so they are
    // looked up once and run as a group.
    Find* finds[] = {Binding<Find>("QuarnEngine.Object::FindObjectsOfType(System.Type)"),
                     Binding<Find>("QuarnEngine.Object::FindSceneObjectsOfType(System.Type)"),
                     Binding<Find>("QuarnEngine.Object::FindObjectsOfTypeIncludingAssets(System.Type)")};
    // What each find gives for the type, and how often the error was logged.
    auto findAll = [&](Self type, const char* error) {
        // Builds one word per find and then the log count. Three refused finds that each log the
        // error once give "null null null 3".
        std::string results;
        for (Find* find : finds)
            results += find(type) == nullptr ? "null " : "array ";
        // Counted after the loop, so the messages of all three finds are included.
        return results + std::to_string(ScriptingTests::CountLogged(error, 1));
    };
    // The rows capture the locals by reference, which holds because CheckRows runs them before
    // this scope ends. The two bad-type rows count different messages, so neither adds to the
    // other's total.
    const Row rows[] = {
        {"find objects of a null type",
         [&] { return findAll(nullptr, "FindAllObjectsOfType: Invalid Type"); }, "null null null 3"},
        {"find objects of a type outside the engine's objects",
         [&] {
             return findAll(TypeOf(tollan::GetCoreClasses().int32),
                            "FindAllObjectsOfType: The type has to be derived from QuarnEngine.Object.");
         },
         "null null null 3"},
        {"find with a null name", [&] { return NameOf(find(nullptr)); }, "null"},
        {"find the root path", [&] { return NameOf(find(CreateScriptingString("/"))); }, "null"},
        {"create without a managed object",
         [&] {
             create(nullptr, nullptr);
             return std::string();
         },
         ""},
        // Nothing to answer: the identifier is still read and the other waiting delegates served.
        {"advertising identifier for a null delegate", [&] { return Bool(requestAdvertisingId(nullptr)); }, "true"},
        {"IDs -1, INT_MAX and INT_MIN",
         [&] { return Bool(exists(-1)) + Bool(exists(INT_MAX)) + Bool(exists(INT_MIN)); }, "falsefalsefalse"},
    };
    CheckRows(rows, std::size(rows));
}

// Here the receivers are valid and another argument is bad, so each outcome is about that
// argument: a null pointer, an object that is not a list, or an index outside the children.
TEST_F(BindingsBadInput, NullValuePointersListsAndIndicesGiveTheirExceptionsOrNothing)
{
    GameObject* parent = NewGameObject("Parent");
    // The only child, which fixes the index limits used below: 0 is the one valid index and 1 is
    // already the count.
    NewGameObject("Child", parent);
    const Self parentTwin = Twin(&TransformOf(parent));
    const Self goTwin = Twin(parent);
    // The message is "(null)", whereas a missing receiver gives an empty one. The difference shows
    // that the pointer was refused and not the receiver.
    const std::string nullArgument = "raises System.NullReferenceException \"(null)\"";
    const std::string outOfBounds = "raises QuarnEngine.QuarnException \"Transform child out of bounds\"";
    auto getChild = Binding<Self(Self, int32_t)>("QuarnEngine.Transform::GetChild(System.Int32)");
    auto setSibling = Binding<void(Self, int32_t)>("QuarnEngine.Transform::SetSiblingIndex(System.Int32)");
    auto getSibling = Binding<int32_t(Self)>("QuarnEngine.Transform::GetSiblingIndex()");
    auto components = Binding<Self(Self, Self, ScriptingBool, ScriptingBool, ScriptingBool, ScriptingBool, Self)>(
        "QuarnEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
        "System.Boolean,System.Object)");
    // Taken through the parent's child list, so the child must already have been created under it.
    const Self childTwin = Twin(&TransformOf(parent).GetChild(0));

    // The rows run in order on the same parent and child. None of them may add or remove a child
    // of Parent, or the row for the child at the count would no longer test the limit.
    const Row rows[] = {
        {"a null out pointer",
         [&] {
             Binding<GetV3>("QuarnEngine.Transform::INTERNAL_get_position")(parentTwin, nullptr);
             return std::string();
         },
         nullArgument},
        {"a null value pointer",
         [&] {
             Binding<SetQ>("QuarnEngine.Transform::INTERNAL_set_rotation")(parentTwin, nullptr);
             return std::string();
         },
         nullArgument},
        {"a null rect out pointer",
         [&] {
             // Created as a root, so Parent still has exactly one child when the index rows run.
             GameObject* panel = NewGameObject("Panel", nullptr, Quarn::UI::RectTransform::kClassID);
             Binding<void(Self, Rectf*)>("QuarnEngine.RectTransform::INTERNAL_get_rect")(Twin(&TransformOf(panel)),
                                                                                         nullptr);
             return std::string();
         },
         nullArgument},
        {"a null fast-path slot",
         [&] {
             // The result has two ways out, the slot and the return value. With a null slot the
             // transform must still be returned, and NameOf shows it under its game object's name,
             // "Parent".
             return NameOf(Binding<Self(Self, Self, void*)>("QuarnEngine.GameObject::GetComponentFastPath")(
                 goTwin, TypeOf(Image().transform), nullptr));
         },
         "Parent"},
        {"a list that is no list",
         [&] {
             // A game object is passed where the result list belongs. The call stands in its own
             // statement so that its error is logged before CountLogged reads the log; a null
             // result and one message give "null 1".
             Self result = components(goTwin, TypeOf(Image().transform), 1, 1, 1, 0, goTwin);
             return NameOf(result) + " " +
                    std::to_string(ScriptingTests::CountLogged("A result list must be a generic list"));
         },
         "null 1"},
        {"child -1", [&] { return NameOf(getChild(parentTwin, -1)); }, outOfBounds},
        {"child at the count", [&] { return NameOf(getChild(parentTwin, 1)); }, outOfBounds},
        {"child INT_MAX", [&] { return NameOf(getChild(parentTwin, INT_MAX)); }, outOfBounds},
        {"child INT_MIN", [&] { return NameOf(getChild(parentTwin, INT_MIN)); }, outOfBounds},
        {"sibling -1, the count, INT_MAX and INT_MIN on an only child",
         [&] {
             std::string indices;
             // Covers below the range, just past it and both ends of int32_t. Unlike GetChild,
             // SetSiblingIndex is expected to accept these indices without an exception.
             for (int32_t index : {-1, 1, INT_MAX, INT_MIN})
             {
                 setSibling(childTwin, index);
                 // Read back after each call, so every index is checked by itself. An only child
                 // can only be at 0, and the four readings join to "0000".
                 indices += std::to_string(getSibling(childTwin));
             }
             return indices;
         },
         "0000"},
    };
    // Each row's exception is caught within its own Outcome, so a raise in one row does not keep
    // the later ones from running.
    CheckRows(rows, std::size(rows));
}
} // namespace BindingTests
