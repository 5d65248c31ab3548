// Online Center as the game reaches it: answers that arrive through the platform class's entry points in a
// later frame (and the ones given at once), achievement progress kept for the next run and read back, the
// refusal of an achievement the game does not list, the reset, and a leaderboard's loaders.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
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
std::vector<std::string> gAnswers;

void HeardResult(bool success)
{
    gAnswers.push_back(success ? "true" : "false");
}
void HeardAchievements(tollan::Array* achievements)
{
    std::string text = "achievements";
    for (int64_t i = 0; i < int64_t(tollan::GetArrayLength(achievements)); ++i)
    {
        auto* record = static_cast<QE::OcAchievementData*>(tollan::GetArrayElementAddress(achievements, i));
        text += " " + tollan::StringToUTF8(record->get_identifier()) + "=" +
                std::to_string(int(record->get_percentCompleted())) + (record->get_completed() ? "!" : "");
    }
    gAnswers.push_back(text);
}

tollan::Class* HandlerClass()
{
    static tollan::Class* klass = [] {
        tollan::Image* image = tollan::RegisterImage("OnlineCenterApiTestHandlers.dll");
        tollan::Class* handlers = tollan::ClassBuilder(image, "", "Handlers");
        const tollan::CoreClasses& core = tollan::GetCoreClasses();
        tollan::MethodBuilder(handlers, "Result").Invoker(&HeardResult).Params({core.boolean});
        tollan::MethodBuilder(handlers, "Achievements")
            .Invoker(&HeardAchievements)
            .Params({tollan::GetArrayClass(QE::OcAchievementData::ManagedClass())});
        tollan::SealImage(image);
        return handlers;
    }();
    return klass;
}

QE::OnlineCenterResultCallback* ResultHandler()
{
    return static_cast<QE::OnlineCenterResultCallback*>(tollan::NewDelegate(
        QE::OnlineCenterResultCallback::ManagedClass(), nullptr, tollan::FindMethod(HandlerClass(), "Result")));
}

QE::OnlineCenterAchievementsCallback* AchievementsHandler()
{
    return static_cast<QE::OnlineCenterAchievementsCallback*>(tollan::NewDelegate(
        QE::OnlineCenterAchievementsCallback::ManagedClass(), nullptr, tollan::FindMethod(HandlerClass(), "Achievements")));
}

class OnlineCenterApi : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        m_Folder = "OnlineCenterApiTests-" + std::to_string(getpid());
        std::remove(File().c_str());
        NewRun();
        gAnswers.clear();
    }
    void TearDown() override
    {
        GetOnlineCenterPlatformGlue().Reset();
        std::remove(File().c_str());
        ::rmdir(m_Folder.c_str());
        ObjectApiFixture::TearDown();
    }

    std::string File() const { return m_Folder + "/" + OnlineCenterPlatformGlue::kAchievementFileName; }

    /// A new session of the game: signed out, the kept progress read again.
    void NewRun()
    {
        GetOnlineCenterPlatformGlue().Reset();
        ConfigureOnlineCenter(m_Folder, {"first.level", "all.levels"});
    }

    /// Runs `frames` player-loop deliveries.
    static void Frames(int frames)
    {
        for (int i = 0; i < frames; ++i)
            OnlineCenterDeliverQueuedResult();
    }

    void SignIn()
    {
        QE::OnlineCenterPlatform::Authenticate(ResultHandler());
        Frames(1);
        gAnswers.clear();
    }

    std::string m_Folder;
};
} // namespace

TEST_F(OnlineCenterApi, SignInIsAnsweredInALaterFrameAndAtOnceWhenSignedInAlready)
{
    QE::OnlineCenterLocalUser* user = QE::Social::get_localUser().Get();
    EXPECT_FALSE(user->get_authenticated());
    user->Authenticate(ResultHandler());
    EXPECT_TRUE(gAnswers.empty());
    Frames(1);
    EXPECT_EQ(gAnswers, (std::vector<std::string>{"true"}));
    // The entry point refreshed the local player before the callback ran.
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ(tollan::StringToUTF8(user->get_userName()), "Player");

    user->Authenticate(ResultHandler());
    EXPECT_EQ(gAnswers, (std::vector<std::string>{"true", "true"}));
    Frames(3);
    EXPECT_EQ(gAnswers.size(), 2u);
}

TEST_F(OnlineCenterApi, ReportedProgressIsReadBackInTheNextRunAndTheResetEmptiesIt)
{
    // Not signed in: answered at once, nothing reported.
    QE::Social::ReportProgress(tollan::NewString("first.level"), 100.0, ResultHandler());
    EXPECT_EQ(gAnswers, (std::vector<std::string>{"false"}));
    gAnswers.clear();

    SignIn();
    QE::Social::ReportProgress(tollan::NewString("first.level"), 100.0, ResultHandler());
    QE::Social::ReportProgress(tollan::NewString("not.in.the.game"), 50.0, ResultHandler());
    EXPECT_TRUE(gAnswers.empty());
    Frames(2);
    EXPECT_EQ(gAnswers, (std::vector<std::string>{"true", "false"}));
    gAnswers.clear();

    NewRun();
    SignIn();
    QE::Social::LoadAchievements(AchievementsHandler());
    Frames(1);
    EXPECT_EQ(gAnswers, (std::vector<std::string>{"achievements first.level=100!"}));
    gAnswers.clear();

    QE::OnlineCenterPlatform::ResetAllAchievements(ResultHandler());
    Frames(1);
    EXPECT_EQ(gAnswers, (std::vector<std::string>{"true"}));
    gAnswers.clear();
    NewRun();
    SignIn();
    QE::Social::LoadAchievements(AchievementsHandler());
    Frames(1);
    EXPECT_EQ(gAnswers, (std::vector<std::string>{"achievements"}));
}

TEST_F(OnlineCenterApi, FriendsWhileSignedOutAreRefusedAtOnce)
{
    QE::OnlineCenterPlatform::LoadFriends(ResultHandler());
    EXPECT_EQ(gAnswers, (std::vector<std::string>{"false"}));
    SignIn();
    QE::OnlineCenterPlatform::LoadFriends(ResultHandler());
    EXPECT_TRUE(gAnswers.empty());
    Frames(2);
    EXPECT_EQ(gAnswers, (std::vector<std::string>{"true"}));
}

TEST_F(OnlineCenterApi, ALeaderboardLoadReleasesTheLoaderBeforeItAndDisposeFreesOnce)
{
    OnlineCenterPlatformGlue& glue = GetOnlineCenterPlatformGlue();
    const int32_t before = glue.GetLiveLeaderboardLoaderCount();
    auto* board = static_cast<QE::OcLeaderboard*>(tollan::NewObject(QE::OcLeaderboard::ManagedClass()));
    board->LoadScores(tollan::NewString("fastest"), 1, 10, 0, 2);
    board->LoadScoresOfUsers(tollan::NewString("fastest"), 2, nullptr);
    EXPECT_EQ(glue.GetLiveLeaderboardLoaderCount(), before + 1);
    EXPECT_FALSE(board->IsLoading());
    board->Release();
    EXPECT_EQ(glue.GetLiveLeaderboardLoaderCount(), before);
    EXPECT_EQ(board->m_InternalLeaderboard, nullptr);
    board->Release();
    EXPECT_EQ(glue.GetLiveLeaderboardLoaderCount(), before);
}
