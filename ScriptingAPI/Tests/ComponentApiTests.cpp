// Components and game objects through the managed API: typed lookups, plural queries and inactive objects,
// tags, behaviours on dead handles, and every member called on a null or destroyed receiver.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
using QuarnEngine::Component;
using ManagedGameObject = QuarnEngine::GameObject;
using ManagedTransform = QuarnEngine::Transform;

namespace
{
// Scripts' objects are built and inspected here through both sides: the managed wrapper for the
// calls under test, the native object for parenting and destruction.
class ComponentApi : public ObjectApiFixture
{
protected:
    /// A game object made as a script makes one, optionally under a parent.
    static ManagedGameObject* NewGameObject(const char* name, ManagedGameObject* parent = nullptr)
    {
        // NewObject only allocates the managed object, so the constructor call has to come before
        // the native transform is asked for below.
        auto* go = static_cast<ManagedGameObject*>(tollan::NewObject(QuarnEngine::GetQuarnEngineClasses().GameObject));
        go->ConstructNamed(tollan::NewString(name));
        if (parent != nullptr)
            NativeTransform(go)->SetParent(NativeTransform(parent));
        return go;
    }
    // Reads through the native pointer without a check, so the game object must be constructed and
    // not yet destroyed.
    static Quarn::Transform* NativeTransform(ManagedGameObject* go)
    {
        return static_cast<Quarn::Transform*>(static_cast<Quarn::GameObject*>(go->GetNativeObjectPtr())->FindTransform());
    }
    // The lookups that take a System.Type need the managed type object, reached from the class by
    // way of its type.
    static tollan::Object* TypeOf(tollan::Class* klass) { return tollan::GetTypeObject(tollan::GetClassType(klass)); }
    // Joins the component names with spaces in array order, so a comparison checks the order as
    // well as the contents. A null array reads "null", which keeps it apart from an empty one,
    // which reads "".
    static std::string Names(tollan::Array* components)
    {
        if (components == nullptr)
            return "null";
        std::string text;
        for (int64_t i = 0; i < tollan::GetArrayLength(components); ++i)
        {
            // The array's data is a run of object references, so it is indexed as such before the
            // element is cast to Component.
            auto* component = static_cast<Component*>(static_cast<tollan::Object**>(tollan::GetArrayData(components))[i]);
            text += (text.empty() ? "" : " ") + tollan::StringToUTF8(component->get_name());
        }
        return text;
    }
};

/// "Namespace.Class: message" of what the call raised, or "".
std::string Raised(const std::function<void()>& call)
{
    // Only managed exceptions become text; any other C++ exception passes through to gtest and
    // fails the test.
    try
    {
        call();
    }
    catch (const tollan::ManagedException& raised)
    {
        // The class comes from the raised object itself, so the text names its exact type and not
        // a base class. An exception with an empty message ends in ": ", which differs from the ""
        // of a call that raised nothing.
        const tollan::Class* klass = tollan::GetObjectClass(raised.GetObject());
        return std::string(tollan::GetClassNamespace(klass)) + "." + tollan::GetClassName(klass) + ": " +
               tollan::StringToUTF8(tollan::GetExceptionMessage(raised.GetObject()));
    }
    return "";
}
} // namespace

TEST_F(ComponentApi, TypedLookupsGiveNullForMissingComponentsAndRaiseForDeadSources)
{
    const auto& api = QuarnEngine::GetQuarnEngineClasses();
    ManagedGameObject* go = NewGameObject("Holder");
    ManagedTransform* transform = go->get_transform().Get();
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ((QuarnEngine::GetComponentOf<ManagedTransform>(go)), transform);
    // The cast makes the lookup start from a component instead of a game object; both must lead to
    // the same managed wrapper, compared by pointer.
    EXPECT_EQ((QuarnEngine::GetComponentOf<ManagedTransform>(static_cast<Component*>(transform))), transform);
    QuarnEngine::Behaviour* none = nullptr;
    // The new object has no Behaviour, and a missing component is an ordinary null result, not an
    // exception. Raised and the null check together tell the two apart.
    EXPECT_EQ(Raised([&] { none = (QuarnEngine::GetComponentOf<QuarnEngine::Behaviour>(go)).Get(); }), "");
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(transform->GetComponentOfType(TypeOf(api.Transform)), transform);

    ManagedGameObject* doomed = NewGameObject("Doomed");
    // The wrapper has to be fetched while the object lives. After the destruction the managed
    // pointer is still non-null but has no native object behind it.
    ManagedTransform* doomedTransform = doomed->get_transform().Get();
    DestroyGameObjectImmediate(static_cast<Quarn::GameObject*>(doomed->GetNativeObjectPtr()));
    // A destroyed source raises with an empty message, whereas the null source below raises with
    // the runtime's standard text. The two must stay distinguishable.
    EXPECT_EQ(Raised([&] { QuarnEngine::GetComponentOf<ManagedTransform>(static_cast<Component*>(doomedTransform)); }),
              "System.NullReferenceException: ");
    EXPECT_EQ(Raised([&] { QuarnEngine::GetComponentOf<ManagedTransform>(static_cast<Component*>(nullptr)); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");

    // The typed AddComponent gives the new component as its class, found again by the typed lookup.
    tollan::Ref<QuarnEngine::Behaviour> added;
    EXPECT_EQ(Raised([&] { added = QuarnEngine::AddComponentOf<QuarnEngine::AudioSource>(go); }), "");
    ASSERT_TRUE(added);
    // The result is held as a Behaviour, so the object's own class is compared to prove that an
    // AudioSource was really made.
    EXPECT_EQ(tollan::GetObjectClass(added.Get()), QuarnEngine::AudioSource::ManagedClass());
    EXPECT_EQ(QuarnEngine::GetComponentOf<QuarnEngine::AudioSource>(go).Get(), added.Get());
    EXPECT_EQ(Raised([&] { QuarnEngine::AddComponentOf<QuarnEngine::AudioSource>(nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(ComponentApi, PluralQueriesTagsAndNewGameObjects)
{
    const auto& api = QuarnEngine::GetQuarnEngineClasses();
    ManagedGameObject* root = NewGameObject("root");
    ManagedGameObject* awake = NewGameObject("awake", root);
    ManagedGameObject* sleeper = NewGameObject("sleeper", root);
    // An inactive child is what separates the active-only queries from the including ones.
    sleeper->SetActive(false);
    (void)awake;
    ManagedTransform* rootTransform = root->get_transform().Get();
    tollan::Object* transformType = TypeOf(api.Transform);

    // The plain plural query looks at the object itself and not at its children. The next line
    // shows that it answers on an inactive object too.
    EXPECT_EQ(Names(root->GetComponentsOfType(transformType).Get()), "root");
    EXPECT_EQ(Names(sleeper->GetComponentsOfType(transformType).Get()), "sleeper");
    // The search starts with the receiver's own component and then goes to the children. The
    // sleeper appears only when inactive objects are asked for.
    EXPECT_EQ(Names(rootTransform->GetComponentsInActiveChildren(transformType).Get()), "root awake");
    EXPECT_EQ(Names((rootTransform->GetComponentsInChildrenIncluding(transformType, true)).Get()), "root awake sleeper");
    EXPECT_EQ(Names((root->GetComponentsInChildrenOfType(transformType, false)).Get()), "root awake");
    // The single lookup for active children must agree with the general form given false.
    EXPECT_EQ(rootTransform->GetComponentInActiveChildren(transformType),
              rootTransform->GetComponentInChildrenIncluding(transformType, false));

    // Each row pairs a call with the text Raised should give. Rows expecting "" make their own
    // check inside the call, because Raised drops return values.
    const struct
    {
        const char* what;
        std::function<void()> call;
        std::string raised;
    } tags[] = {
        {"a defined tag", [&] { EXPECT_TRUE(rootTransform->CompareTag(tollan::NewString("Untagged"))); }, ""},
        {"a misspelled tag", [&] { rootTransform->CompareTag(tollan::NewString("Nope")); },
         "QuarnEngine.QuarnException: Tag: Nope is not defined."},
        {"the game object's form", [&] { root->CompareTag(tollan::NewString("Nope")); },
         "QuarnEngine.QuarnException: Tag: Nope is not defined."},
        {"the tag through the component", [&] { EXPECT_EQ(tollan::StringToUTF8(rootTransform->get_tag()), "Untagged"); }, ""},
    };
    for (const auto& c : tags)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Raised(c.call), c.raised);
    }

    auto* unnamed = static_cast<ManagedGameObject*>(tollan::NewObject(api.GameObject));
    // The constructor without a name still gives a default name and a transform.
    unnamed->ConstructUnnamed();
    EXPECT_EQ(tollan::StringToUTF8(unnamed->get_name()), "New Game Object");
    EXPECT_NE(unnamed->get_transform(), nullptr);
    // The null list raises only after the object has been made, so the wrapper must still convert
    // to true afterwards.
    auto* listed = static_cast<ManagedGameObject*>(tollan::NewObject(api.GameObject));
    EXPECT_EQ(Raised([&] { listed->ConstructWithComponents(tollan::NewString("listed"), nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_TRUE(QuarnEngine::Object::op_Implicit(listed)); // created before the list was read
}

TEST_F(ComponentApi, EveryMemberOnANullOrDestroyedReceiverRaisesANullReference)
{
    ManagedGameObject* doomed = NewGameObject("Doomed");
    // Taken before the destruction, since afterwards get_transform on the game object raises, as a
    // row below expects.
    ManagedTransform* deadTransform = doomed->get_transform().Get();
    DestroyGameObjectImmediate(static_cast<Quarn::GameObject*>(doomed->GetNativeObjectPtr()));
    // A transform is neither a Behaviour nor a MonoBehaviour; the casts only supply a destroyed
    // receiver for their members. The calls are expected to raise on the missing native object, so
    // these pointers must not be used for anything that needs a real script.
    auto* deadBehaviour = reinterpret_cast<QuarnEngine::Behaviour*>(deadTransform);
    auto* deadScript = reinterpret_cast<QuarnEngine::MonoBehaviour*>(deadTransform);
    tollan::String* name = tollan::NewString("Update");
    // The exception text when the message is empty. Rows with this value expect the engine's own
    // null reference, without the runtime's usual wording.
    const std::string empty = "System.NullReferenceException: ";
    const std::string runtime = "System.NullReferenceException: Object reference not set to an instance of an object.";

    // Null receivers go through the static forms that take the receiver as an argument, because
    // calling a C++ member function on a null pointer is undefined. Two rows differ from the rest:
    // set_tag has a live receiver, so its message is about the null name, and Find with a null
    // name returns null without raising.
    const struct
    {
        const char* what;
        std::function<void()> call;
        std::string raised;
    } calls[] = {
        {"Component.get_transform, null", [] { Component::get_transform(nullptr); }, empty},
        {"Component.get_gameObject, destroyed", [&] { deadTransform->get_gameObject(); }, empty},
        {"Component.GetComponent(string), null", [&] { Component::GetComponent(nullptr, name); }, empty},
        {"Component.CompareTag, destroyed", [&] { deadTransform->CompareTag(name); }, empty},
        {"Component.SendMessage, null", [&] { Component::SendMessage(nullptr, name, nullptr, {}); }, empty},
        {"Component.BroadcastMessage, destroyed", [&] { deadTransform->BroadcastMessageName(name); }, empty},
        {"Component.get_tag, destroyed: forwarded", [&] { deadTransform->get_tag(); }, empty},
        {"Behaviour.get_enabled, destroyed", [&] { deadBehaviour->get_enabled(); }, empty},
        {"Behaviour.set_enabled, null", [] { QuarnEngine::Behaviour::set_enabled(nullptr, true); }, empty},
        {"GameObject.get_transform, destroyed", [&] { doomed->get_transform(); }, empty},
        {"GameObject.SetActive, null", [] { ManagedGameObject::SetActive(nullptr, true); }, empty},
        {"GameObject.GetComponent, null type", [&] { doomed->GetComponent(nullptr); }, empty},
        {"GameObject.set_tag, null name", [&] { ManagedGameObject::set_tag(NewGameObject("Tagged"), nullptr); },
         "System.NullReferenceException: Tag: tag name is null."},
        {"GameObject.Find, null name", [] { EXPECT_EQ(ManagedGameObject::Find(nullptr), nullptr); }, ""},
        {"MonoBehaviour.Invoke, destroyed", [&] { deadScript->Invoke(name, 0.0f); }, empty},
        {"MonoBehaviour.StopAllCoroutines, null", [] { QuarnEngine::MonoBehaviour::StopAllCoroutines(nullptr); }, empty},
    };
    for (const auto& c : calls)
    {
        // The trace adds the row's description to a failure, which would otherwise show only the
        // two texts.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Raised(c.call), c.raised);
    }
}
