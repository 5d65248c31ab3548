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
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Tests/AdvertisingIdListenerNatives.h"
#include "Runtime/Scripting/Bindings/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Bindings/Tests/BindingsTestsClasses.h"
#include "Runtime/Scripting/Bindings/Tests/ServiceBindingsFixture.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"

using namespace BindingTests;

namespace
{
using Answers = std::vector<AdvertisingIdAnswers::Answered>;

// The provider reads both globals whenever it is asked, so a test changes the answer between two
// requests by assigning here, without installing the provider again. The pointer it hands out
// comes from c_str() and becomes invalid once the string is next assigned.
std::string gIdentifier;
bool gTracking = false;
const AdvertisingIdentifierProvider kProvider = {[] { return gIdentifier.c_str(); }, [] { return gTracking; }};

// A test makes delegates with Callback(), passes them to the binding and compares gAnswers with
// the expected list. Provider, answers and log are process-wide, so SetUp puts each into a known
// state first.
class AdvertisingIdRequestsTest : public ServiceBindingsFixture
{
protected:
    void SetUp() override
    {
        ServiceBindingsFixture::SetUp();
        GetBindingsTestsClasses();
        AdvertisingIdAnswers::gAnswers.clear();
        // A listener left here by a failed test would be asked for by the first listener of the
        // next one, adding an answer that test does not expect.
        AdvertisingIdAnswers::gAskAgainWith = nullptr;
        gIdentifier = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
        gTracking = true;
        QuarnSetAdvertisingIdentifierProvider(&kProvider);
        ScriptingTests::ClearLoggedEntries();
    }
    void TearDown() override
    {
        // Null is also the state of a device without the service, which one test below sets on
        // purpose.
        QuarnSetAdvertisingIdentifierProvider(nullptr);
        ServiceBindingsFixture::TearDown();
    }

    /// A callback delegate over a new listener.
    static ScriptingObjectPtr Callback(int32_t id, bool raises = false)
    {
        return NewCallback(GetBindingsTestsClasses().AdvertisingIdCallback, "Answer", id, raises);
    }
    // The delegate class and the method are separate parameters so that a test can also pair
    // CountCallback with Count, whose first parameter is a number instead of a string. Both flags
    // are set on the listener before the delegate exists, because Answer reads them from that same
    // object.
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

TEST_F(AdvertisingIdRequestsTest, EachRequestAnswersItsOwnDelegateOnceInsideTheCall)
{
    AdvertisingIdAnswers::Request* request = AdvertisingIdAnswers::RequestBinding();
    // The count is a baseline, compared again after the requests, so handles held elsewhere do not
    // disturb the check.
    const uint32_t handles = tollan::GetGCHandleCount();
    EXPECT_EQ(request(Callback(1)), 1);
    // Nothing runs between the request and this check, so an answer delivered later than the call
    // would fail it.
    ASSERT_EQ(AdvertisingIdAnswers::gAnswers, (Answers{{1, gIdentifier, true, ""}}));

    // The identifier is read anew for every request; the first delegate is not called again.
    gIdentifier = "0B5A8C4E-1111-4E2F-9D7A-3C2B1A0F9E8D";
    EXPECT_EQ(request(Callback(2)), 1);
    // The first entry needs the literal: gIdentifier already holds the second identifier here.
    EXPECT_EQ(AdvertisingIdAnswers::gAnswers, (Answers{{1, "6D92078A-8246-4BA4-AE5B-76104861E7DC", true, ""},
                                              {2, gIdentifier, true, ""}}));
    EXPECT_EQ(tollan::GetGCHandleCount(), handles) << "every handle is released";
    EXPECT_TRUE(GetAdvertisingIdRequests().pending.empty());
}

TEST_F(AdvertisingIdRequestsTest, WithoutTrackingOrServiceTheIdentifierArrivesEmpty)
{
    AdvertisingIdAnswers::Request* request = AdvertisingIdAnswers::RequestBinding();
    // gIdentifier still holds the identifier, so the empty text in the first answer comes from the
    // tracking flag alone. A null string would be recorded as "(null)", so the expected "" also
    // shows that the delegate receives a real, empty string.
    gTracking = false;
    EXPECT_EQ(request(Callback(1)), 1);
    QuarnSetAdvertisingIdentifierProvider(nullptr);
    EXPECT_EQ(request(Callback(2)), 1);
    EXPECT_EQ(AdvertisingIdAnswers::gAnswers, (Answers{{1, "", false, ""}, {2, "", false, ""}}));
}

TEST_F(AdvertisingIdRequestsTest, ARaisingCallbackIsLoggedAndTheNextRequestIsStillServed)
{
    AdvertisingIdAnswers::Request* request = AdvertisingIdAnswers::RequestBinding();
    const uint32_t handles = tollan::GetGCHandleCount();
    // Two checks are nested: the inner one wants the usual result 1 although the listener raised,
    // the outer one wants no exception to reach the caller.
    const Raised raised = RaisedBy([&] { EXPECT_EQ(request(Callback(1, true)), 1); });
    EXPECT_EQ(raised, Raised{}) << "the exception stays on the native side";
    EXPECT_EQ(ScriptingTests::CountLogged("listener gave up", kScriptingExceptionLogMode), 1);

    EXPECT_EQ(request(Callback(2)), 1);
    // Answer records before it raises, so the raising listener 1 appears in the list as well.
    EXPECT_EQ(AdvertisingIdAnswers::gAnswers, (Answers{{1, gIdentifier, true, ""}, {2, gIdentifier, true, ""}}));
    EXPECT_EQ(tollan::GetGCHandleCount(), handles);
}

TEST_F(AdvertisingIdRequestsTest, ACallbackThatAsksAgainIsAnsweredOnceAndItsRequestToo)
{
    // The inner request is made while the outer one walks its delegates: each delegate is called once and
    // both handles are released once (a second release would be reported).
    const uint32_t handles = tollan::GetGCHandleCount();
    // Listener 1 records its answer, clears gAskAgainWith and requests with this delegate;
    // listener 2 then records and raises inside that inner call. Without the clearing, listener 2
    // would request with itself again and again. The order 1, 2 follows from recording before
    // asking.
    AdvertisingIdAnswers::gAskAgainWith = Callback(2, true);
    EXPECT_EQ(AdvertisingIdAnswers::RequestBinding()(Callback(1)), 1);
    EXPECT_EQ(AdvertisingIdAnswers::gAnswers, (Answers{{1, gIdentifier, true, ""}, {2, gIdentifier, true, ""}}));
    EXPECT_EQ(ScriptingTests::CountLogged("listener gave up", kScriptingExceptionLogMode), 1);
    EXPECT_EQ(ScriptingTests::CountLogged("is not a live handle"), 0);
    EXPECT_EQ(tollan::GetGCHandleCount(), handles);
}

TEST_F(AdvertisingIdRequestsTest, DelegatesWithoutAFittingInvokeAreSkippedAndReleased)
{
    AdvertisingIdAnswers::Request* request = AdvertisingIdAnswers::RequestBinding();
    const uint32_t handles = tollan::GetGCHandleCount();
    // Three misfits: no object, an object that is no delegate, and a real delegate whose first
    // parameter is an int32. Had Count been called, it would have recorded "(counted)", so an
    // empty answer list shows that it was not.
    const ScriptingObjectPtr skipped[] = {
        nullptr,
        CreateScriptingString("no Invoke at all"),
        NewCallback(GetBindingsTestsClasses().CountCallback, "Count", 1, false),
    };
    // The result is 1 here too, so a caller cannot tell from it whether its delegate was called.
    for (ScriptingObjectPtr delegate : skipped)
        EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(request(delegate), 1); }), Raised{});
    EXPECT_EQ(AdvertisingIdAnswers::gAnswers, Answers{});
    EXPECT_EQ(tollan::GetGCHandleCount(), handles);
    // Skipping is silent: SetUp emptied the log, and the three requests must add nothing to it.
    EXPECT_EQ(ScriptingTests::LoggedEntries().size(), 0u);
}
