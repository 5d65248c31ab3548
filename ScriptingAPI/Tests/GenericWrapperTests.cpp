// The generic members over the non-generic internal calls: strict casts of what the engine returns, "as"
// for added components, and typed arrays.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "ScriptingAPI/Core/GenericWrappers.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
namespace api = QuarnEngine;

namespace
{
// Runs the typed lookups and casts against one game object that holds nothing but a Transform, so
// each result is either that Transform, an array around it, or null. The lookups come first, and
// the array they return is then fed to the casts and conversions. Mismatches are run through a
// table of calls whose raised text is compared with the expected one, which keeps failing casts
// and passing ones side by side. The class adds nothing to its base fixture.
class GenericWrappers : public ObjectApiFixture
{
};

} // namespace

TEST_F(GenericWrappers, ResultsAreCastStrictlyAndNullsPassThrough)
{
    api::GameObject* go = Handle<api::GameObject>(CreateGameObjectWithComponents("Holder", "Transform", nullptr));
    api::Transform* transform = go->get_transform().Get();
    ASSERT_NE(transform, nullptr);

    EXPECT_EQ(api::GetComponentInChildrenGeneric<api::Transform>(go), transform);
    EXPECT_EQ(api::GetComponentInParentGeneric<api::Transform>(static_cast<api::Component*>(transform)), transform);
    // The object has no Behaviour, so the search finds nothing; the null goes through the cast and
    // comes out as null instead of raising.
    EXPECT_EQ(api::GetComponentInChildrenGeneric<api::Behaviour>(go), nullptr);
    tollan::Array* transforms = api::GetComponentsGeneric<api::Transform>(go);
    ASSERT_NE(transforms, nullptr);
    EXPECT_EQ(tollan::GetArrayLength(transforms), 1);
    // The length alone would also be 1 for an array of Component, so the class is compared to show
    // that the elements are typed as asked.
    EXPECT_EQ(tollan::GetObjectClass(transforms), tollan::GetArrayClass(api::Transform::ManagedClass()));
    EXPECT_EQ(api::FindObjectOfTypeGeneric<api::RectTransform>(), nullptr);

    // Engine results of another type: the strict cast raises, "as" gives null.
    const struct
    {
        const char* what;
        std::function<void()> call;
        // Class name and message of the expected exception, or an empty text when the call must
        // raise nothing.
        std::string raised;
    } casts[] = {
        {"a game object as a transform", [&] { api::StrictCast<api::Transform>(go); },
         "InvalidCastException: Unable to cast object of type 'GameObject' to type 'Transform'."},
        {"null", [] { EXPECT_EQ(api::StrictCast<api::Transform>(nullptr), nullptr); }, ""},
        {"a subclass", [&] { EXPECT_EQ(api::StrictCast<api::Component>(transform), transform); }, ""},
        {"an array of components as transforms",
         [&] { api::StrictArrayCast<api::Transform>(tollan::NewArray(api::Component::ManagedClass(), 1)); },
         "InvalidCastException: Unable to cast object of type 'Component[]' to type 'Transform[]'."},
        {"instantiate null", [] { api::InstantiateGeneric<api::GameObject>(nullptr); },
         "ArgumentException: The Object you want to instantiate is null."},
        {"instantiate as another type", [&] { api::InstantiateGeneric<api::Transform>(go); },
         "InvalidCastException: Unable to cast object of type 'GameObject' to type 'Transform'."},
    };
    for (const auto& c : casts)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EngineApiTests::RaisedText(c.call), c.raised);
    }
    // The same pair of object and type raised in the table above; here the mismatch is only a
    // null.
    EXPECT_EQ(api::AsType<api::Transform>(go), nullptr);
    // A Transform array converted to Component must come back as a Component array, although its
    // element already is a Component.
    tollan::Array* converted = api::ConvertObjects<api::Component>(transforms);
    EXPECT_EQ(tollan::GetObjectClass(converted), tollan::GetArrayClass(api::Component::ManagedClass()));
    EXPECT_EQ(api::ConvertObjects<api::Component>(nullptr), nullptr);
}
