// Advertising-identifier requests through "QuarnEngine.Application::RequestAdvertisingIdentifierAsync": the
// delegate is answered inside the call with the shell's identifier and tracking flag, a raising callback is
// logged and kept from the caller, a callback that asks again is answered once by its own call, and every
// handle is released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Shell/DeviceIdentity.h"
#include "Platform/Tollan/GCHandle.h"
#include "Runtime/Scripting/Bindings/Application/AdvertisingIdRequests.h"
#include "Runtime/Scripting/Bindings/Conventions/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Bindings/Tests/BindingsTestsClasses.h"
#include "Runtime/Scripting/Bindings/Tests/ServiceBindingsFixture.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"

using namespace BindingTests;

namespace
{
using Request = ScriptingBool(ScriptingObjectPtr);

struct Answered
{
    int32_t id;
    std::string advertisingId;
    bool trackingEnabled;
    std::string errorMessage;

    bool operator==(const Answered&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answered& a)
{
    return out << a.id << " \"" << a.advertisingId << "\" " << a.trackingEnabled << " \"" << a.errorMessage << "\"";
}

std::vector<Answered> gAnswers;
/// Asked for by the first listener that answers, from inside its callback (then cleared).
ScriptingObjectPtr gAskAgainWith = nullptr;

std::string gIdentifier;
bool gTracking = false;
const AdvertisingIdentifierProvider kProvider = {[] { return gIdentifier.c_str(); }, [] { return gTracking; }};

Request* RequestBinding()
{
    return Binding<Request>("QuarnEngine.Application::RequestAdvertisingIdentifierAsync");
}

class AdvertisingIdRequestsTest : public ServiceBindingsFixture
{
protected:
    void SetUp() override
    {
        ServiceBindingsFixture::SetUp();
        GetBindingsTestsClasses();
        gAnswers.clear();
        gAskAgainWith = nullptr;
        gIdentifier = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
        gTracking = true;
        QuarnSetAdvertisingIdentifierProvider(&kProvider);
        ScriptingTests::ClearLoggedEntries();
    }
    void TearDown() override
    {
        QuarnSetAdvertisingIdentifierProvider(nullptr);
        ServiceBindingsFixture::TearDown();
    }

    /// A callback delegate over a new listener.
    static ScriptingObjectPtr Callback(int32_t id, bool raises = false)
    {
        return NewCallback(GetBindingsTestsClasses().AdvertisingIdCallback, "Answer", id, raises);
    }
    static ScriptingObjectPtr NewCallback(tollan::Class* delegateClass, const char* method, int32_t id, bool raises)
    {
        const BindingsTestsClasses& classes = GetBindingsTestsClasses();
        auto* listener = static_cast<AdvertisingIdListener*>(tollan::NewObject(classes.AdvertisingIdListener));
        listener->id = id;
        listener->raises = raises;
        tollan::Delegate* callback =
            tollan::NewDelegate(delegateClass, listener, tollan::FindMethod(classes.AdvertisingIdListener, method));
        EXPECT_NE(callback, nullptr);
        return callback;
    }
};
} // namespace

void AdvertisingIdListener::Answer(tollan::String* advertisingId, bool trackingEnabled, tollan::String* errorMessage)
{
    gAnswers.push_back({id, advertisingId != nullptr ? tollan::StringToUTF8(advertisingId) : "(null)", trackingEnabled,
                        errorMessage != nullptr ? tollan::StringToUTF8(errorMessage) : "(null)"});
    if (ScriptingObjectPtr again = gAskAgainWith)
    {
        gAskAgainWith = nullptr;
        EXPECT_EQ(RequestBinding()(again), 1);
    }
    if (raises)
        tollan::RaiseException(tollan::CreateCoreException("InvalidOperationException", "listener gave up"));
}

void AdvertisingIdListener::Count(int32_t advertisingId, bool trackingEnabled, tollan::String* errorMessage)
{
    gAnswers.push_back({id, std::to_string(advertisingId), trackingEnabled, "(counted)"});
}

TEST_F(AdvertisingIdRequestsTest, EachRequestAnswersItsOwnDelegateOnceInsideTheCall)
{
    Request* request = RequestBinding();
    const uint32_t handles = tollan::GetGCHandleCount();
    EXPECT_EQ(request(Callback(1)), 1);
    ASSERT_EQ(gAnswers, (std::vector<Answered>{{1, gIdentifier, true, ""}}));

    // The identifier is read anew for every request; the first delegate is not called again.
    gIdentifier = "0B5A8C4E-1111-4E2F-9D7A-3C2B1A0F9E8D";
    EXPECT_EQ(request(Callback(2)), 1);
    EXPECT_EQ(gAnswers, (std::vector<Answered>{{1, "6D92078A-8246-4BA4-AE5B-76104861E7DC", true, ""},
                                              {2, gIdentifier, true, ""}}));
    EXPECT_EQ(tollan::GetGCHandleCount(), handles) << "every handle is released";
    EXPECT_TRUE(GetAdvertisingIdRequests().pending.empty());
}

TEST_F(AdvertisingIdRequestsTest, WithoutTrackingOrServiceTheIdentifierArrivesEmpty)
{
    Request* request = RequestBinding();
    gTracking = false;
    EXPECT_EQ(request(Callback(1)), 1);
    QuarnSetAdvertisingIdentifierProvider(nullptr);
    EXPECT_EQ(request(Callback(2)), 1);
    EXPECT_EQ(gAnswers, (std::vector<Answered>{{1, "", false, ""}, {2, "", false, ""}}));
}

TEST_F(AdvertisingIdRequestsTest, ARaisingCallbackIsLoggedAndTheNextRequestIsStillServed)
{
    Request* request = RequestBinding();
    const uint32_t handles = tollan::GetGCHandleCount();
    const Raised raised = RaisedBy([&] { EXPECT_EQ(request(Callback(1, true)), 1); });
    EXPECT_EQ(raised, Raised{}) << "the exception stays on the native side";
    EXPECT_EQ(ScriptingTests::CountLogged("listener gave up", kScriptingExceptionLogMode), 1);

    EXPECT_EQ(request(Callback(2)), 1);
    EXPECT_EQ(gAnswers, (std::vector<Answered>{{1, gIdentifier, true, ""}, {2, gIdentifier, true, ""}}));
    EXPECT_EQ(tollan::GetGCHandleCount(), handles);
}

TEST_F(AdvertisingIdRequestsTest, ACallbackThatAsksAgainIsAnsweredOnceAndItsRequestToo)
{
    // The inner request is made while the outer one walks its delegates: each delegate is called once and
    // both handles are released once (a second release would be reported).
    const uint32_t handles = tollan::GetGCHandleCount();
    gAskAgainWith = Callback(2, true);
    EXPECT_EQ(RequestBinding()(Callback(1)), 1);
    EXPECT_EQ(gAnswers, (std::vector<Answered>{{1, gIdentifier, true, ""}, {2, gIdentifier, true, ""}}));
    EXPECT_EQ(ScriptingTests::CountLogged("listener gave up", kScriptingExceptionLogMode), 1);
    EXPECT_EQ(ScriptingTests::CountLogged("is not a live handle"), 0);
    EXPECT_EQ(tollan::GetGCHandleCount(), handles);
}

TEST_F(AdvertisingIdRequestsTest, DelegatesWithoutAFittingInvokeAreSkippedAndReleased)
{
    Request* request = RequestBinding();
    const uint32_t handles = tollan::GetGCHandleCount();
    const ScriptingObjectPtr skipped[] = {
        nullptr,
        CreateScriptingString("no Invoke at all"),
        NewCallback(GetBindingsTestsClasses().CountCallback, "Count", 1, false),
    };
    for (ScriptingObjectPtr delegate : skipped)
        EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(request(delegate), 1); }), Raised{});
    EXPECT_EQ(gAnswers, std::vector<Answered>{});
    EXPECT_EQ(tollan::GetGCHandleCount(), handles);
    EXPECT_EQ(ScriptingTests::LoggedEntries().size(), 0u);
}
