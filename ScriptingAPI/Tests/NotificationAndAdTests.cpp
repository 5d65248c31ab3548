// Notifications and ads over stand-in engine records: the properties reaching the object's own record, fire
// dates as seconds since 2001 (out-of-range ones raising), one release per record and none without one, and
// the ad events the engine fires by name running every added handler in order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/InternalCalls.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Library/DateTime.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/NotificationStandIns.h"

namespace
{
using QuarnEngine::ADBannerView;
using QuarnEngine::ADInterstitialAd;
using QuarnEngine::CalendarIdentifier;
using QuarnEngine::CalendarUnit;
using QuarnEngine::LocalNotification;
using QuarnEngine::RemoteNotification;

class NotificationAndAdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stand-ins are registered before the image is sealed (StartEngineApi).
        EngineApiTests::StartEngineApi();
        NotificationStandIns::gReleased = 0;
        NotificationStandIns::gAdsReleased.clear();
    }

    static LocalNotification* NewLocal()
    {
        auto* notification = static_cast<LocalNotification*>(tollan::NewObject(LocalNotification::ManagedClass()));
        notification->Construct();
        return notification;
    }
};

std::string NotificationAndAdText(tollan::String* text) { return text == nullptr ? "<null>" : tollan::StringToUTF8(text); }

TEST_F(NotificationAndAdTest, ALocalNotificationsPropertiesReachItsOwnRecordAndItIsReleasedOnce)
{
    LocalNotification* a = NewLocal();
    LocalNotification* b = NewLocal();
    ASSERT_NE(NotificationStandIns::Of(a), nullptr);
    ASSERT_NE(NotificationStandIns::Of(a), NotificationStandIns::Of(b));

    a->set_alertBody(tollan::NewString("Your crops are ready"));
    a->set_alertAction(tollan::NewString("harvest"));
    a->set_timeZone(tollan::NewString("Europe/Oslo"));
    a->set_alertLaunchImage(tollan::NewString("launch.png"));
    a->set_soundName(tollan::NewString("bell.caf"));
    a->set_hasAction(true);
    a->set_applicationIconBadgeNumber(-3);
    const auto interval = static_cast<CalendarUnit>(int32_t(CalendarUnit::Day) | int32_t(CalendarUnit::Week));
    a->set_repeatInterval(interval);
    a->set_repeatCalendar(CalendarIdentifier::ISO8601Calendar);
    tollan::Object* info = tollan::NewObject(LocalNotification::ManagedClass());
    a->set_userInfo(info);

    EXPECT_EQ(NotificationAndAdText(a->get_alertBody()), "Your crops are ready");
    EXPECT_EQ(NotificationAndAdText(a->get_alertAction()), "harvest");
    EXPECT_EQ(NotificationAndAdText(a->get_timeZone()), "Europe/Oslo");
    EXPECT_EQ(NotificationAndAdText(a->get_alertLaunchImage()), "launch.png");
    EXPECT_EQ(NotificationAndAdText(a->get_soundName()), "bell.caf");
    EXPECT_EQ(NotificationStandIns::Of(a)->hasAction, 1);
    EXPECT_TRUE(a->get_hasAction());
    EXPECT_EQ(a->get_applicationIconBadgeNumber(), -3);
    EXPECT_EQ(NotificationStandIns::Of(a)->repeatInterval, 272);
    EXPECT_EQ(a->get_repeatInterval(), interval);
    EXPECT_EQ(a->get_repeatCalendar(), CalendarIdentifier::ISO8601Calendar);
    EXPECT_EQ(a->get_userInfo(), info);
    EXPECT_EQ(NotificationAndAdText(LocalNotification::get_defaultSoundName()), "default");
    // The other notification is untouched: null texts stay null.
    EXPECT_EQ(NotificationAndAdText(b->get_alertBody()), "<null>");
    EXPECT_FALSE(b->get_hasAction());
    a->set_hasAction(false);
    EXPECT_EQ(NotificationStandIns::Of(a)->hasAction, 0);

    for (LocalNotification* notification : {a, b})
    {
        notification->Finalize();
        notification->Finalize();
    }
    EXPECT_EQ(NotificationStandIns::gReleased, 2);
}

TEST_F(NotificationAndAdTest, FireDatesCrossAsSecondsSinceTheReferenceDate)
{
    LocalNotification* notification = NewLocal();
    const struct
    {
        int64_t ticks;
        double seconds;
    } cases[] = {
        {NotificationStandIns::kReferenceTicks, 0.0},
        {NotificationStandIns::kReferenceTicks + NotificationStandIns::kDay, 86400.0},
        {NotificationStandIns::kReferenceTicks - 5000000, -0.5},
        {NotificationStandIns::kReferenceTicks + 1234567, 0.1234567},
        {tollan::kUnixEpochTicks, -978307200.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        notification->set_fireDate(tollan::MakeDateTime(c.ticks, tollan::kDateTimeUtc));
        EXPECT_EQ(NotificationStandIns::Of(notification)->fireSeconds, c.seconds);
        const tollan::DateTimeValue read = notification->get_fireDate();
        EXPECT_EQ(read.GetTicks(), c.ticks);
        EXPECT_EQ(read.GetKind(), tollan::kDateTimeUtc);
    }
    // Seconds below a tick are truncated toward the reference date.
    const struct
    {
        double seconds;
        int64_t ticks;
    } truncated[] = {{0.00000019, NotificationStandIns::kReferenceTicks + 1},
                     {-0.00000019, NotificationStandIns::kReferenceTicks - 1},
                     {-0.0, NotificationStandIns::kReferenceTicks}};
    for (const auto& c : truncated)
    {
        NotificationStandIns::Of(notification)->fireSeconds = c.seconds;
        EXPECT_EQ(notification->get_fireDate().GetTicks(), c.ticks) << c.seconds;
    }
    notification->Finalize();
}

TEST_F(NotificationAndAdTest, AnEngineFireDateNoTickCountHoldsRaisesTheOverflowException)
{
    LocalNotification* notification = NewLocal();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const struct
    {
        double seconds;
        const char* raised;
    } cases[] = {
        {std::nan(""), "System.OverflowException"},
        {kInfinity, "System.OverflowException"},
        {-kInfinity, "System.OverflowException"},
        {1e300, "System.OverflowException"},
        {-1e300, "System.OverflowException"},
        {9.3e11, "System.OverflowException"},  // the tick product leaves 64 bits
        {9.2e11, "System.OverflowException"},  // the product fits, the sum with the reference does not
        {-9.3e11, "System.OverflowException"},
        {8e11, "System.ArgumentOutOfRangeException"},  // a tick count past the calendar's last day
        {-7e10, "System.ArgumentOutOfRangeException"}, // before its first
        {2.5e11, ""},                                  // within it
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngineApiTests::RaisedClass([&] {
                      NotificationStandIns::Of(notification)->fireSeconds = c.seconds;
                      notification->get_fireDate();
                  }),
                  c.raised)
            << c.seconds;
    notification->Finalize();
}

TEST_F(NotificationAndAdTest, AReceivedNotificationReadsItsRecordAndOneWithoutARecordFinalizesQuietly)
{
    auto* scriptMade = static_cast<RemoteNotification*>(tollan::NewObject(RemoteNotification::ManagedClass()));
    scriptMade->Construct();
    EXPECT_EQ(scriptMade->notificationWrapper, nullptr);
    EXPECT_EQ(EngineApiTests::RaisedClass([&] { scriptMade->Finalize(); }), "");
    auto* unbound = static_cast<LocalNotification*>(tollan::NewObject(LocalNotification::ManagedClass()));
    EXPECT_EQ(EngineApiTests::RaisedClass([&] { unbound->Finalize(); }), "");
    EXPECT_EQ(NotificationStandIns::gReleased, 0);

    auto* received = static_cast<RemoteNotification*>(tollan::NewObject(RemoteNotification::ManagedClass()));
    auto* record = new NotificationStandIns::StandInNotification;
    record->texts[0] = {true, "A friend sent you a gift"};
    record->hasAction = 1;
    record->badge = 2;
    received->notificationWrapper = record;
    EXPECT_EQ(NotificationAndAdText(received->get_alertBody()), "A friend sent you a gift");
    EXPECT_TRUE(received->get_hasAction());
    EXPECT_EQ(received->get_applicationIconBadgeNumber(), 2);
    EXPECT_EQ(received->get_userInfo(), nullptr);
    received->Finalize();
    received->Finalize();
    EXPECT_EQ(NotificationStandIns::gReleased, 1);
    // An unregistered query raises the missing-method exception rather than calling nothing.
    record = new NotificationStandIns::StandInNotification;
    received->notificationWrapper = record;
    EXPECT_EQ(EngineApiTests::RaisedClass([&] { received->get_soundName(); }), "System.MissingMethodException");
    received->Finalize();
}

// Handlers as managed static methods, each recording its number.
std::vector<int> gFired;
template <int N>
void Record()
{
    gFired.push_back(N);
}

tollan::Method* Handler(int n)
{
    static const std::vector<tollan::Method*> methods = [] {
        tollan::Image* image = tollan::RegisterImage("AdTestHandlers.dll");
        tollan::Class* klass = tollan::ClassBuilder(image, "", "Handlers");
        std::vector<tollan::Method*> made = {
            tollan::MethodBuilder(klass, "One").Invoker(&Record<1>).Get(),
            tollan::MethodBuilder(klass, "Two").Invoker(&Record<2>).Get(),
            tollan::MethodBuilder(klass, "Three").Invoker(&Record<3>).Get(),
        };
        tollan::SealImage(image);
        return made;
    }();
    return methods[static_cast<size_t>(n - 1)];
}

template <class D>
D* NewHandler(int n)
{
    return static_cast<D*>(tollan::NewDelegate(D::ManagedClass(), nullptr, Handler(n), nullptr));
}

/// Runs the static method the engine calls, found by name as the engine finds it.
void FireByName(const char* className, const char* methodName)
{
    tollan::Class* klass = tollan::FindClass(tollan::FindImage("QuarnEngine.dll"), "QuarnEngine.Mobile", className);
    ASSERT_NE(klass, nullptr) << className;
    tollan::Method* method = tollan::FindMethod(klass, methodName, 0);
    ASSERT_NE(method, nullptr) << methodName;
    tollan::Object* raised = nullptr;
    tollan::Invoke(method, nullptr, nullptr, &raised);
    EXPECT_EQ(raised, nullptr) << methodName;
}

TEST_F(NotificationAndAdTest, EachAdEventRunsItsOwnHandlersEarliestFirstAndNoneWhenUnset)
{
    using QuarnEngine::BannerFailedToLoadDelegate;
    using QuarnEngine::BannerWasClickedDelegate;
    using QuarnEngine::BannerWasLoadedDelegate;
    using QuarnEngine::InterstitialWasLoadedDelegate;
    using QuarnEngine::InterstitialWasViewedDelegate;
    const struct
    {
        const char* className;
        const char* method;
    } events[] = {{"ADBannerView", "FireBannerWasClicked"},
                  {"ADBannerView", "FireBannerWasLoaded"},
                  {"ADBannerView", "FireBannerFailedToLoad"},
                  {"ADInterstitialAd", "FireInterstitialWasLoaded"},
                  {"ADInterstitialAd", "FireInterstitialWasViewed"}};
    gFired.clear();
    for (const auto& event : events)
        FireByName(event.className, event.method);
    EXPECT_TRUE(gFired.empty());

    // Two handlers on the loaded banner, one on each other event: only the fired event's handlers run.
    auto* loadedFirst = NewHandler<BannerWasLoadedDelegate>(2);
    auto* loadedSecond = NewHandler<BannerWasLoadedDelegate>(1);
    ADBannerView::add_onBannerWasLoaded(loadedFirst);
    ADBannerView::add_onBannerWasLoaded(loadedSecond);
    ADBannerView::add_onBannerWasClicked(NewHandler<BannerWasClickedDelegate>(3));
    ADBannerView::add_onBannerFailedToLoad(NewHandler<BannerFailedToLoadDelegate>(3));
    ADInterstitialAd::add_onInterstitialWasLoaded(NewHandler<InterstitialWasLoadedDelegate>(3));
    ADInterstitialAd::add_onInterstitialWasViewed(NewHandler<InterstitialWasViewedDelegate>(3));
    FireByName("ADBannerView", "FireBannerWasLoaded");
    EXPECT_EQ(gFired, (std::vector<int>{2, 1}));
    for (const auto& event : events)
    {
        gFired.clear();
        FireByName(event.className, event.method);
        EXPECT_EQ(gFired.size(), std::string(event.method) == "FireBannerWasLoaded" ? 2u : 1u) << event.method;
    }
    ADBannerView::remove_onBannerWasLoaded(loadedFirst);
    gFired.clear();
    ADBannerView::FireBannerWasLoaded();
    EXPECT_EQ(gFired, (std::vector<int>{1}));

    ADBannerView::Statics()->onBannerWasLoaded = nullptr;
    ADBannerView::Statics()->onBannerWasClicked = nullptr;
    ADBannerView::Statics()->onBannerFailedToLoad = nullptr;
    ADInterstitialAd::Statics()->onInterstitialWasLoaded = nullptr;
    ADInterstitialAd::Statics()->onInterstitialWasViewed = nullptr;
}

TEST_F(NotificationAndAdTest, AnAdsFinalizerReleasesItsViewAndNothingWithoutOne)
{
    int bannerView = 0, interstitialView = 0;
    auto* banner = static_cast<ADBannerView*>(tollan::NewObject(ADBannerView::ManagedClass()));
    auto* interstitial = static_cast<ADInterstitialAd*>(tollan::NewObject(ADInterstitialAd::ManagedClass()));
    banner->Finalize();
    interstitial->Finalize();
    EXPECT_TRUE(NotificationStandIns::gAdsReleased.empty());
    banner->_bannerView = &bannerView;
    interstitial->interstitialView = &interstitialView;
    banner->Finalize();
    interstitial->Finalize();
    EXPECT_EQ(NotificationStandIns::gAdsReleased, (std::vector<void*>{&bannerView, &interstitialView}));
}
} // namespace
