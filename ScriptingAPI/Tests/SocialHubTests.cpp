// The social facade over the selected platform: one platform for the whole run, the local player's sign-in
// through it, refusals at once while signed out with nothing reaching the engine, and answers in a later
// frame to the latest callback of their kind, achievements as the social API's objects.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/OnlineCenter/OnlineCenterPlatformGlue.h"
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Scripting/Bindings/Social/SocialBindings.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// What the handlers were told, in order of arrival. The handlers are plain functions without an
// object to keep state in, so they share this list, and a test that checks a later stage clears it
// first.
std::vector<std::string> gHeard;

void HeardFirst(bool success) { gHeard.push_back(std::string("first ") + (success ? "true" : "false")); }
void HeardSecond(bool success) { gHeard.push_back(std::string("second ") + (success ? "true" : "false")); }

// Writes one entry for the whole array, such as "second achievements first.level=100!": the
// percentage is cut to a whole number and "!" marks a completed one. An array without elements
// leaves just "first achievements".
void HeardAchievements(const char* who, tollan::Array* achievements)
{
    std::string text = std::string(who) + " achievements";
    for (int64_t i = 0; i < int64_t(tollan::GetArrayLength(achievements)); ++i)
    {
        // The call gives the address of the element's slot, not the object, so it is read through
        // once more.
        auto* progress = *static_cast<QE::AchievementProgress**>(tollan::GetArrayElementAddress(achievements, i));
        text += " " + tollan::StringToUTF8(progress->get_id()) + "=" + std::to_string(int(progress->get_percentCompleted())) +
                (progress->get_completed() ? "!" : "");
    }
    gHeard.push_back(text);
}
void HeardFirstAchievements(tollan::Array* achievements) { HeardAchievements("first", achievements); }
void HeardSecondAchievements(tollan::Array* achievements) { HeardAchievements("second", achievements); }

tollan::Class* HandlerClass()
{
    // Built once per process, since the delegates of all tests look up their methods in this one
    // class.
    static tollan::Class* klass = [] {
        tollan::Image* image = tollan::RegisterImage("SocialHubTestHandlers.dll");
        tollan::Class* handlers = tollan::ClassBuilder(image, "", "Handlers");
        const tollan::CoreClasses& core = tollan::GetCoreClasses();
        // The C++ handlers take a plain array, which says nothing of its elements, so the exact
        // array class is named in the parameter lists.
        tollan::Class* progressArray = tollan::GetArrayClass(QE::AchievementProgress::ManagedClass());
        tollan::MethodBuilder(handlers, "First").Invoker(&HeardFirst).Params({core.boolean});
        tollan::MethodBuilder(handlers, "Second").Invoker(&HeardSecond).Params({core.boolean});
        tollan::MethodBuilder(handlers, "FirstAchievements").Invoker(&HeardFirstAchievements).Params({progressArray});
        tollan::MethodBuilder(handlers, "SecondAchievements").Invoker(&HeardSecondAchievements).Params({progressArray});
        tollan::SealImage(image);
        return handlers;
    }();
    return klass;
}

// Wraps one of the handlers by its registered name, "First" or "Second". The target is null
// because the handlers are static functions.
QE::SocialResultCallback* Result(const char* handler)
{
    return static_cast<QE::SocialResultCallback*>(
        tollan::NewDelegate(QE::SocialResultCallback::ManagedClass(), nullptr, tollan::FindMethod(HandlerClass(), handler)));
}

QE::SocialAchievementsCallback* Achievements(const char* handler)
{
    return static_cast<QE::SocialAchievementsCallback*>(tollan::NewDelegate(
        QE::SocialAchievementsCallback::ManagedClass(), nullptr, tollan::FindMethod(HandlerClass(), handler)));
}

class SocialHub : public ObjectApiFixture
{
protected:
    // The base fixture starts first, as the steps after it use the engine. The platform is reset
    // before it is configured, so nothing of an earlier test is left in it.
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // The process ID keeps test programs that run at the same time in one directory out of
        // each other's files.
        m_Folder = "SocialHubTests-" + std::to_string(getpid());
        GetOnlineCenterPlatformGlue().Reset();
        // These two achievements are the only ones the game is given; any other ID stands for an
        // unknown one.
        ConfigureOnlineCenter(m_Folder, {"first.level", "all.levels"});
        NewPlayers();
        gHeard.clear();
    }
    void TearDown() override
    {
        GetOnlineCenterPlatformGlue().Reset();
        NewPlayers();
        // The file goes before its folder, because rmdir removes only empty folders. A test that
        // wrote no file makes this fail harmlessly, as the result is not looked at.
        std::remove((m_Folder + "/" + OnlineCenterPlatformGlue::kAchievementFileName).c_str());
        ::rmdir(m_Folder.c_str());
        ObjectApiFixture::TearDown();
    }

    /// The platform's players as a new run has them: signed out, default profiles (the platform's statics
    /// outlive a test).
    static void NewPlayers()
    {
        QE::OnlineCenterPlatform::Statics()->s_LocalPlayer = nullptr;
        QE::OnlineCenterPlatform::Statics()->s_LocalUser = nullptr;
    }

    // Each delivery stands for one frame. Two queued answers need two frames, which is why the
    // tests pass the number of answers they wait for.
    static void Frames(int frames)
    {
        for (int i = 0; i < frames; ++i)
            OnlineCenterDeliverQueuedResult();
    }

    // The cast is unchecked; the first test below compares the object's class with
    // LocalPlayerProfile.
    static QE::LocalPlayerProfile* LocalPlayer()
    {
        return static_cast<QE::LocalPlayerProfile*>(QE::SocialHub::GetLocalPlayer());
    }

    // Signs in and takes the answer, then clears the list, so a test that starts with this hears
    // only its own requests.
    static void SignIn()
    {
        QE::ILocalPlayer::Authenticate(QE::SocialHub::GetLocalPlayer(), Result("First"));
        Frames(1);
        gHeard.clear();
    }

    std::string m_Folder;
};
} // namespace

TEST_F(SocialHub, TheSelectorCreatesOnePlatformAndTheLocalPlayerStartsAsADefaultProfile)
{
    // The service is asked for three times, through the facade and through the selector, and must
    // be the same object each time.
    tollan::Object* service = QE::SocialHub::GetActiveService();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(tollan::GetObjectClass(service), QE::OnlineCenterPlatform::ManagedClass());
    EXPECT_EQ(QE::SocialPlatformSelector::get_Instance(), service);
    EXPECT_EQ(QE::SocialHub::GetActiveService(), service);

    QE::LocalPlayerProfile* player = LocalPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(tollan::GetObjectClass(player), QE::LocalPlayerProfile::ManagedClass());
    EXPECT_EQ(QE::SocialHub::GetLocalPlayer(), player);
    EXPECT_FALSE(QE::ILocalPlayer::get_authenticated(player));
    EXPECT_FALSE(player->get_underage());
    EXPECT_EQ(tollan::StringToUTF8(player->get_id()), "0");
    EXPECT_EQ(tollan::StringToUTF8(player->get_userName()), "Uninitialized");
    // A player without friends has an array of length 0, not null, so scripts can loop over it
    // without a check.
    ASSERT_NE(player->get_friends(), nullptr);
    EXPECT_EQ(tollan::GetArrayLength(player->get_friends().Get()), 0u);
    ASSERT_NE(player->get_image(), nullptr);
    EXPECT_EQ(player->get_image()->get_width(), 32);
}

TEST_F(SocialHub, SignInThroughTheLocalPlayerAnswersInALaterFrameWithThePlayerRefreshed)
{
    QE::LocalPlayerProfile* player = LocalPlayer();
    QE::ILocalPlayer::Authenticate(player, Result("First"));
    // Nothing may be heard before a frame has passed: the answer is queued and not given inside
    // Authenticate.
    EXPECT_TRUE(gHeard.empty());
    Frames(1);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"first true"}));
    // The player fetched before the sign-in is updated in place, so references that scripts
    // already hold show the new name and ID.
    EXPECT_TRUE(player->get_authenticated());
    EXPECT_EQ(tollan::StringToUTF8(player->get_userName()), "Player");
    EXPECT_NE(tollan::StringToUTF8(player->get_id()), "0");

    // The sign-in callback is cleared once it has answered: a stray answer reaches nobody.
    QE::OnlineCenterPlatform::AuthenticateCallbackWrapper(1);
    EXPECT_EQ(gHeard.size(), 1u);
}

TEST_F(SocialHub, RequestsWhileSignedOutAnswerAtOnceAndReachNothing)
{
    QE::SocialHub::ReportProgress(tollan::NewString("first.level"), 100.0, Result("First"));
    QE::SocialHub::LoadAchievements(Achievements("FirstAchievements"));
    // Checked before any frame is delivered: both refusals came inside the calls, the load with an
    // array that has no elements.
    EXPECT_EQ(gHeard, (std::vector<std::string>{"first false", "first achievements"}));
    // More frames than there were requests, so an answer queued by mistake would be heard here.
    Frames(3);
    EXPECT_EQ(gHeard.size(), 2u);
    EXPECT_TRUE(GetOnlineCenterPlatformGlue().GetAchievements().empty());
}

TEST_F(SocialHub, AnswersGoToTheLatestCallbackOfTheirKindInALaterFrame)
{
    SignIn();
    QE::SocialHub::ReportProgress(tollan::NewString("first.level"), 100.0, Result("First"));
    // Replaces the first callback while its answer is still waiting, and names an achievement that
    // the game does not have.
    QE::SocialHub::ReportProgress(tollan::NewString("not.in.the.game"), 50.0, Result("Second"));
    EXPECT_TRUE(gHeard.empty());
    Frames(2);
    // The answers keep the order of the requests but both go to the second callback: true belongs
    // to the known achievement, false to the unknown one.
    EXPECT_EQ(gHeard, (std::vector<std::string>{"second true", "second false"}));
    gHeard.clear();

    // Two loads before the answer: both answers reach the second callback, as the social API's objects.
    QE::SocialHub::LoadAchievements(Achievements("FirstAchievements"));
    QE::SocialHub::LoadAchievements(Achievements("SecondAchievements"));
    Frames(2);
    // Both loads are answered, each with the full list. Only the one reported achievement is in
    // it; "all.levels" was not reported and is absent.
    EXPECT_EQ(gHeard, (std::vector<std::string>{"second achievements first.level=100!", "second achievements first.level=100!"}));
    gHeard.clear();

    // A request through the platform's statics takes the kind over from the facade's callback.
    QE::OnlineCenterPlatform::ReportProgress(tollan::NewString("all.levels"), 100.0, tollan::Ref<QE::OnlineCenterResultCallback>());
    Frames(1);
    EXPECT_TRUE(gHeard.empty());
}
