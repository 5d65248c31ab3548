// The engine object handle: equality, liveness (and the script SDK's forms of both) and the instantiation check
// seen through live, queued, destroyed and unbound handles; internal calls on handles with no object behind them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
using EngineObject = QuarnEngine::Object;

namespace
{
class ObjectApi : public ObjectApiFixture
{
};

/// "Namespace.Class: message" of what the call raised, or "".
std::string ObjectApiRaised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const tollan::ManagedException& raised)
    {
        const tollan::Class* klass = tollan::GetObjectClass(raised.GetObject());
        return std::string(tollan::GetClassNamespace(klass)) + "." + tollan::GetClassName(klass) + ": " +
               tollan::StringToUTF8(tollan::GetExceptionMessage(raised.GetObject()));
    }
    return "";
}
} // namespace

TEST_F(ObjectApi, EqualityAndLivenessReadOnlyTheHandlesFields)
{
    TimeManager* time = nullptr;
    DelayedCallManager* delayed = nullptr;
    ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(time, delayed));
    time->SetFrameTime(1.0);

    EngineObject* live = Handle<EngineObject>(CreateGameObjectWithComponents("Live", "Transform", nullptr));
    EngineObject* other = Handle<EngineObject>(CreateGameObjectWithComponents("Other", "Transform", nullptr));
    Quarn::GameObject* firstDoomed = CreateGameObjectWithComponents("Doomed", "Transform", nullptr);
    EngineObject* doomed = Handle<EngineObject>(firstDoomed);
    EngineObject* gone = Handle<EngineObject>(CreateGameObjectWithComponents("Gone", "Transform", nullptr));
    EngineObject* unbound = static_cast<EngineObject*>(tollan::NewObject(QuarnEngine::GetQuarnEngineClasses().Object));
    ASSERT_NE(live, nullptr);
    ASSERT_NE(unbound, nullptr);

    // Queued: still alive until the delayed pass runs.
    EngineObject::DestroyNow(doomed);
    EXPECT_FALSE(EngineObject::op_Equality(doomed, nullptr));
    EXPECT_TRUE(EngineObject::op_Implicit(doomed));
    delayed->Update(kDelayedCallUpdate);
    EngineObject::DestroyImmediateNow(gone);
    tollan::Object* text = tollan::NewString("x");

    const struct
    {
        const char* what;
        EngineObject* a;
        EngineObject* b;
        bool equal;
    } pairs[] = {
        {"live, itself", live, live, true},
        {"live, another live", live, other, false},
        {"live, null", live, nullptr, false},
        {"null, live", nullptr, live, false},
        {"null, null", nullptr, nullptr, true},
        {"destroyed after the queue ran, null", doomed, nullptr, true},
        {"destroyed at once, null", gone, nullptr, true},
        {"two destroyed", doomed, gone, true},
        {"unbound, null", unbound, nullptr, true},
        {"unbound, destroyed", unbound, gone, true},
        {"live, destroyed", live, gone, false},
        {"live, unbound", live, unbound, false},
    };
    for (const auto& c : pairs)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EngineObject::op_Equality(c.a, c.b), c.equal);
        EXPECT_EQ(EngineObject::IsNotEqual(c.a, c.b), !c.equal);
        EXPECT_EQ(EngineObject::CompareEngineObjects(c.b, c.a), c.equal);
        EXPECT_EQ(QuarnEngine::SameObject(c.a, c.b), c.equal) << "the script SDK's equality";
    }
    EXPECT_TRUE(EngineObject::op_Implicit(live));
    EXPECT_FALSE(EngineObject::op_Implicit(doomed));
    EXPECT_FALSE(EngineObject::op_Implicit(unbound));
    EXPECT_FALSE(EngineObject::op_Implicit(nullptr));
    // The script SDK's truth test is the same.
    EXPECT_TRUE(QuarnEngine::Exists(live));
    EXPECT_FALSE(QuarnEngine::Exists(doomed));
    EXPECT_FALSE(QuarnEngine::Exists(unbound));
    EXPECT_FALSE(QuarnEngine::Exists(nullptr));
    // A non-engine argument counts as null.
    EXPECT_FALSE(live->Equals(text));
    EXPECT_TRUE(gone->Equals(text));
    EXPECT_TRUE(live->Equals(live));
    EXPECT_EQ(gone->GetInstanceID(), 0);
    EXPECT_EQ(gone->GetHashCode(), 0);
    EXPECT_EQ(gone->GetNativeObjectPtr(), nullptr);
    EXPECT_NE(live->GetInstanceID(), 0);
    EXPECT_EQ(live->GetHashCode(), live->GetInstanceID());
}

// An engine object in a text line is its ToString override's text, "name (type)", as managed concatenation
// and formatting call it; a destroyed one's override raises (its internal call has no object behind it).
TEST_F(ObjectApi, ConcatenationAndFormattingCallTheEngineObjectsToString)
{
    Quarn::GameObject* native = CreateGameObjectWithComponents("Door", "Transform", nullptr);
    EngineObject* door = Handle<EngineObject>(native);
    EXPECT_EQ(tollan::StringToUTF8(QuarnEngine::Concat("Lever sends Open to ", door)),
              "Lever sends Open to Door (QuarnEngine.GameObject)");
    EXPECT_EQ(tollan::StringToUTF8(QuarnEngine::Format(tollan::NewString("[{0}]"), door)), "[Door (QuarnEngine.GameObject)]");
    EXPECT_EQ(tollan::StringToUTF8(tollan::ObjectToString(door)), "Door (QuarnEngine.GameObject)");
}

TEST_F(ObjectApi, InstantiationChecksItsSourceAndCallsOnDeadHandlesRaise)
{
    EngineObject* live = Handle<EngineObject>(CreateGameObjectWithComponents("Source", "Transform", nullptr));
    Quarn::GameObject* doomed = CreateGameObjectWithComponents("Doomed", "Transform", nullptr);
    EngineObject* gone = Handle<EngineObject>(doomed);
    DestroyGameObjectImmediate(doomed);

    EngineObject* copy = nullptr;
    EXPECT_EQ(ObjectApiRaised([&] { copy = EngineObject::Instantiate(live).Get(); }), "");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetInstanceID(), live->GetInstanceID());
    EXPECT_EQ(tollan::StringToUTF8(live->get_name()), "Source");

    const struct
    {
        const char* what;
        std::function<void()> call;
        std::string raised;
    } calls[] = {
        {"instantiate null", [] { EngineObject::Instantiate(nullptr); },
         "System.ArgumentException: The Object you want to instantiate is null."},
        {"instantiate a destroyed handle", [&] { EngineObject::Instantiate(gone); }, "System.NullReferenceException: "},
        {"name of null", [] { EngineObject::get_name(nullptr); }, "System.NullReferenceException: "},
        {"name of a destroyed handle", [&] { gone->set_name(tollan::NewString("n")); },
         "System.NullReferenceException: "},
        {"liveness of null", [] { EngineObject::IsEngineObjectAlive(nullptr); },
         "System.NullReferenceException: Object reference not set to an instance of an object."},
        {"destroy null", [] { EngineObject::DestroyNow(nullptr); }, ""},
        {"destroy a destroyed handle", [&] { EngineObject::DestroyImmediate(gone, true); }, ""},
        {"first of a null type", [] { EngineObject::FindObjectOfType(nullptr); },
         "System.NullReferenceException: Object reference not set to an instance of an object."},
    };
    for (const auto& c : calls)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ObjectApiRaised(c.call), c.raised);
    }
    EXPECT_EQ(tollan::StringToUTF8(EngineObject::ToString(gone)), "null");
}
