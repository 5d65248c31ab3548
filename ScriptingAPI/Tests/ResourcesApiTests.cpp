// Resources and ScriptableObject through the managed API: loads by path in any case and either slash, a
// component of a stored game object for a component type, the request that loads at each read, and
// scriptable objects made by type, by name and with new.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/Resources/ResourceManager.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/TextAsset.h"
#include "ScriptingAPI/Core/GenericWrappers.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
using QuarnEngine::Resources;
using QuarnEngine::ScriptableObject;

namespace
{
// Filled by RecordLog and emptied in SetUp, so that a test sees its own messages alone. A test
// that expects a second message clears it again halfway.
std::vector<std::string> gResourcesApiLogged;

// The parameter list is the one the log hook requires; the message is the one argument read.
void RecordLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    // Leaving out the first letter matches "Instance of ..." at the start of a message as well as
    // "CreateInstance" within one. Other engine messages are dropped, so the tests can check an
    // exact count.
    if (message != nullptr && std::string(message).find("nstance") != std::string::npos)
        gResourcesApiLogged.emplace_back(message);
}

// Gives the managed Type object for a class, what typeof yields in a script: class to type, then
// type to its object.
tollan::Object* ResourcesApiTypeOf(tollan::Class* klass) { return tollan::GetTypeObject(tollan::GetClassType(klass)); }

// Adds a resource manager to the object fixture. The tests write straight into its container, so
// no resource files are needed.
class ResourcesApi : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // Here ::Object is the native base class, while QuarnEngine::Object is its managed
        // counterpart. The tests use both.
        m_Resources = static_cast<ResourceManager*>(
            ::Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Resources, nullptr);
        m_Resources->Reset();
        m_Resources->AwakeAfterLoad(0);
        // The managed calls take no manager argument; they find this one through its slot, so it
        // must be set before a test loads anything.
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
        gResourcesApiLogged.clear();
        SetLogPreprocessHook(&RecordLog);
    }
    void TearDown() override
    {
        // The hook goes first, so that messages logged during the rest of the teardown are not
        // recorded.
        SetLogPreprocessHook(nullptr);
        // The slot is emptied before the base teardown, so that it does not keep pointing at this
        // test's manager.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        ObjectApiFixture::TearDown();
    }
    ResourceManager* m_Resources = nullptr;
};

TEST_F(ResourcesApi, PathsMatchInAnyCaseAndTheTypeChoosesTheObjectOrItsComponent)
{
    auto* notes = static_cast<::TextAsset*>(::Object::Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Quarn::GameObject* hero = CreateGameObjectWithComponents("Hero", "Transform", nullptr);
    // Stored keys are lower case with forward slashes, and requests are brought to that form:
    // "Prefabs\\HERO" finds "prefabs/hero".
    m_Resources->m_Container.insert({LabelledString("levels/notes"), PPtr<::Object>(notes)});
    m_Resources->m_Container.insert({LabelledString("prefabs/hero"), PPtr<::Object>(hero)});
    // The expected handles are taken before any load, so a match shows that Load hands back the
    // handle an object already has.
    auto* notesHandle = Handle<QuarnEngine::Object>(notes);
    auto* heroTransform = Handle<QuarnEngine::Object>(hero->FindTransform());

    tollan::Class* transformClass = QuarnEngine::Transform::ManagedClass();
    // The stored hero is a game object. Asked for as Transform, or as its base Component, it
    // yields the transform; asked for as TextAsset it yields null, since it has no such component.
    // A text asset asked for as Transform is null too, as is a path with no entry.
    const struct
    {
        const char* path;
        tollan::Class* type;
        QuarnEngine::Object* expected;
    } cases[] = {
        {"Prefabs\\HERO", transformClass, heroTransform},
        {"prefabs/hero", QuarnEngine::Component::ManagedClass(), heroTransform},
        {"Prefabs/Hero", QuarnEngine::TextAsset::ManagedClass(), nullptr},
        {"LEVELS\\Notes", QuarnEngine::TextAsset::ManagedClass(), notesHandle},
        {"levels/notes", transformClass, nullptr},
        {"levels/none", QuarnEngine::Object::ManagedClass(), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resources::Load(tollan::NewString(c.path), ResourcesApiTypeOf(c.type)), c.expected) << c.path;

    // The typed form passes typeof(T) and casts the result.
    EXPECT_EQ(QuarnEngine::LoadGeneric<QuarnEngine::Transform>(tollan::NewString("prefabs/hero")), heroTransform);
    // A type that does not match comes back as null from the typed form and does not raise a cast
    // exception.
    EXPECT_EQ(QuarnEngine::LoadGeneric<QuarnEngine::TextAsset>(tollan::NewString("prefabs/hero")), nullptr);

    // Without a type any engine object matches: the text asset itself.
    EXPECT_EQ(Resources::LoadAnyObject(tollan::NewString("Levels/Notes")), notesHandle);
    // The path exists, so the exception comes from the null type alone.
    EXPECT_EQ(RaisedClass([] { Resources::Load(tollan::NewString("levels/notes"), nullptr); }),
              "System.NullReferenceException");
}

TEST_F(ResourcesApi, ARequestLoadsItsAssetAtEachRead)
{
    // Allocated without its constructor and without an operation; the path and type it needs are
    // set by hand below.
    auto* request = static_cast<QuarnEngine::ResourceRequest*>(
        static_cast<void*>(tollan::NewObject(QuarnEngine::ResourceRequest::ManagedClass())));
    ASSERT_NE(request, nullptr);
    request->m_Path = tollan::NewString("Prefabs\\Hero");
    request->m_Type = ResourcesApiTypeOf(QuarnEngine::Transform::ManagedClass());
    // Nothing is stored under the path yet. The null is not remembered: the next read, after the
    // insert, finds the transform.
    EXPECT_EQ(request->get_asset(), nullptr);

    Quarn::GameObject* first = CreateGameObjectWithComponents("First", "Transform", nullptr);
    m_Resources->m_Container.insert({LabelledString("prefabs/hero"), PPtr<::Object>(first)});
    EXPECT_EQ(request->get_asset(), Handle<QuarnEngine::Object>(first->FindTransform()));

    // The stored object changes under the path: the next read sees the new one.
    Quarn::GameObject* second = CreateGameObjectWithComponents("Second", "Transform", nullptr);
    // Clearing first leaves the second object as the one entry under the path.
    m_Resources->m_Container.clear();
    m_Resources->m_Container.insert({LabelledString("prefabs/hero"), PPtr<::Object>(second)});
    EXPECT_EQ(request->get_asset(), Handle<QuarnEngine::Object>(second->FindTransform()));
    // RaisedClass gives an empty string when nothing was raised.
    EXPECT_EQ(RaisedClass([&] { request->Finalize(); }), "") << "a request bound to no operation finalizes quietly";
}

TEST_F(ResourcesApi, ScriptableObjectsComeFromTypesNamesAndNew)
{
    // A null type gives null here, where Resources::Load raises.
    EXPECT_EQ(ScriptableObject::CreateInstanceOfType(nullptr), nullptr);
    ScriptableObject* typed = QuarnEngine::CreateInstanceGeneric<ScriptableObject>();
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(tollan::GetObjectClass(typed), ScriptableObject::ManagedClass());
    ScriptableObject* made = ScriptableObject::CreateInstanceOfType(ResourcesApiTypeOf(ScriptableObject::ManagedClass())).Get();
    ASSERT_NE(made, nullptr);
    // An object made by type is already bound when it is returned: it has an instance ID and a
    // native object, with no further call.
    EXPECT_NE(made->GetInstanceID(), 0);
    EXPECT_NE(made->GetNativeObjectPtr(), nullptr);
    // The streamed front() is evaluated only when the expectation fails, which is when the list
    // has an element.
    EXPECT_TRUE(gResourcesApiLogged.empty()) << gResourcesApiLogged.front();

    EXPECT_EQ(ScriptableObject::CreateInstance(tollan::NewString("NoSuchSettings")), nullptr);
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(gResourcesApiLogged.size(), 1u);
    EXPECT_EQ(gResourcesApiLogged[0], "Instance of NoSuchSettings couldn't be created because there is no script with that name.");

    // Constructed by script code: bound all the same, with the warning.
    gResourcesApiLogged.clear();
    auto* constructed = static_cast<ScriptableObject*>(static_cast<void*>(tollan::NewObject(ScriptableObject::ManagedClass())));
    ASSERT_NE(constructed, nullptr);
    // NewObject only allocates. The constructor is a separate step, and it is the one that binds
    // the object and logs the warning.
    constructed->Construct();
    EXPECT_NE(constructed->GetInstanceID(), 0);
    EXPECT_NE(constructed->GetNativeObjectPtr(), nullptr);
    ASSERT_EQ(gResourcesApiLogged.size(), 1u);
    EXPECT_EQ(gResourcesApiLogged[0], "QuarnEngine.ScriptableObject must be instantiated using the ScriptableObject.CreateInstance method "
                          "instead of new ScriptableObject.");
}
} // namespace
