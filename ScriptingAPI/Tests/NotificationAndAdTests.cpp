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

namespace
{
using QuarnEngine::ADBannerView;
using QuarnEngine::ADInterstitialAd;
using QuarnEngine::CalendarIdentifier;
using QuarnEngine::CalendarUnit;
using QuarnEngine::LocalNotification;
using QuarnEngine::RemoteNotification;

constexpr int64_t kReferenceTicks = 631139040000000000; // 2001-01-01 00:00:00
constexpr int64_t kDay = tollan::kTicksPerDay;

/// A text as the glue keeps it, in UTF-8; a null text stays null.
struct StandInText
{
    bool set = false;
    std::string utf8;
};
StandInText Keep(tollan::String* value) { return value == nullptr ? StandInText{} : StandInText{true, tollan::StringToUTF8(value)}; }
tollan::String* Give(const StandInText& text) { return text.set ? tollan::NewString(text.utf8.c_str()) : nullptr; }

/// What the notification glue keeps per notification.
struct StandInNotification
{
    double fireSeconds = 0.0;
    StandInText texts[5];
    int32_t repeatInterval = 0, repeatCalendar = 0, hasAction = 0, badge = 0;
    tollan::Object* userInfo = nullptr;
};

int gReleased = 0;
std::vector<void*> gAdsReleased;

template <class T>
StandInNotification* Of(T* self)
{
    return static_cast<StandInNotification*>(self->notificationWrapper);
}

void Init(LocalNotification* self) { self->notificationWrapper = new StandInNotification; }
template <class T>
void Release(T* self)
{
    delete Of(self);
    self->notificationWrapper = nullptr;
    ++gReleased;
}
double GetFireDate(LocalNotification* self) { return Of(self)->fireSeconds; }
void SetFireDate(LocalNotification* self, double seconds) { Of(self)->fireSeconds = seconds; }
template <int I>
tollan::String* GetText(LocalNotification* self) { return Give(Of(self)->texts[I]); }
template <int I>
void SetText(LocalNotification* self, tollan::String* value) { Of(self)->texts[I] = Keep(value); }
template <int32_t StandInNotification::*F, class T>
int32_t GetInt(T* self) { return Of(self)->*F; }
template <int32_t StandInNotification::*F>
void SetInt(LocalNotification* self, int32_t value) { Of(self)->*F = value; }
// Booleans cross as one byte each way.
template <class T>
bool GetFlag(T* self) { return Of(self)->hasAction != 0; }
void SetFlag(LocalNotification* self, bool value) { Of(self)->hasAction = value ? 1 : 0; }
template <class T>
tollan::Object* GetUserInfo(T* self) { return Of(self)->userInfo; }
void SetUserInfo(LocalNotification* self, tollan::Object* value) { Of(self)->userInfo = value; }
tollan::String* DefaultSoundName() { return tollan::NewString("default"); }
tollan::String* RemoteText(RemoteNotification* self) { return Give(Of(self)->texts[0]); }
void ReleaseAd(void* handle) { gAdsReleased.push_back(handle); }

void RegisterStandIns()
{
    static const bool registered = [] {
        const auto add = [](const std::string& name, auto function) {
            tollan::RegisterInternalCall(name.c_str(), reinterpret_cast<const void*>(function));
        };
        const std::string local = "QuarnEngine.iOS.LocalNotification::";
        add(local + "InitWrapper", &Init);
        add(local + "Destroy", &Release<LocalNotification>);
        add(local + "GetFireDate", &GetFireDate);
        add(local + "SetFireDate", &SetFireDate);
        add(local + "get_timeZone", &GetText<0>);
        add(local + "set_timeZone", &SetText<0>);
        add(local + "get_alertBody", &GetText<1>);
        add(local + "set_alertBody", &SetText<1>);
        add(local + "get_alertAction", &GetText<2>);
        add(local + "set_alertAction", &SetText<2>);
        add(local + "get_alertLaunchImage", &GetText<3>);
        add(local + "set_alertLaunchImage", &SetText<3>);
        add(local + "get_soundName", &GetText<4>);
        add(local + "set_soundName", &SetText<4>);
        add(local + "get_repeatInterval", &GetInt<&StandInNotification::repeatInterval, LocalNotification>);
        add(local + "set_repeatInterval", &SetInt<&StandInNotification::repeatInterval>);
        add(local + "get_repeatCalendar", &GetInt<&StandInNotification::repeatCalendar, LocalNotification>);
        add(local + "set_repeatCalendar", &SetInt<&StandInNotification::repeatCalendar>);
        add(local + "get_hasAction", &GetFlag<LocalNotification>);
        add(local + "set_hasAction", &SetFlag);
        add(local + "get_applicationIconBadgeNumber", &GetInt<&StandInNotification::badge, LocalNotification>);
        add(local + "set_applicationIconBadgeNumber", &SetInt<&StandInNotification::badge>);
        add(local + "get_defaultSoundName", &DefaultSoundName);
        add(local + "get_userInfo", &GetUserInfo<LocalNotification>);
        add(local + "set_userInfo", &SetUserInfo);
        const std::string remote = "QuarnEngine.iOS.RemoteNotification::";
        add(remote + "Destroy", &Release<RemoteNotification>);
        add(remote + "get_alertBody", &RemoteText);
        add(remote + "get_hasAction", &GetFlag<RemoteNotification>);
        add(remote + "get_applicationIconBadgeNumber", &GetInt<&StandInNotification::badge, RemoteNotification>);
        add(remote + "get_userInfo", &GetUserInfo<RemoteNotification>);
        add("QuarnEngine.iOS.ADBannerView::Native_DestroyBanner", &ReleaseAd);
        add("QuarnEngine.iOS.ADInterstitialAd::Native_DestroyInterstitial", &ReleaseAd);
        return true;
    }();
    (void)registered;
}

class NotificationAndAdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stand-ins are registered before the image is sealed (StartEngineApi).
        EngineApiTests::StartEngineApi();
        gReleased = 0;
        gAdsReleased.clear();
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
    ASSERT_NE(Of(a), nullptr);
    ASSERT_NE(Of(a), Of(b));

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
    EXPECT_EQ(Of(a)->hasAction, 1);
    EXPECT_TRUE(a->get_hasAction());
    EXPECT_EQ(a->get_applicationIconBadgeNumber(), -3);
    EXPECT_EQ(Of(a)->repeatInterval, 272);
    EXPECT_EQ(a->get_repeatInterval(), interval);
    EXPECT_EQ(a->get_repeatCalendar(), CalendarIdentifier::ISO8601Calendar);
    EXPECT_EQ(a->get_userInfo(), info);
    EXPECT_EQ(NotificationAndAdText(LocalNotification::get_defaultSoundName()), "default");
    // The other notification is untouched: null texts stay null.
    EXPECT_EQ(NotificationAndAdText(b->get_alertBody()), "<null>");
    EXPECT_FALSE(b->get_hasAction());
    a->set_hasAction(false);
    EXPECT_EQ(Of(a)->hasAction, 0);

    for (LocalNotification* notification : {a, b})
    {
        notification->Finalize();
        notification->Finalize();
    }
    EXPECT_EQ(gReleased, 2);
}

TEST_F(NotificationAndAdTest, FireDatesCrossAsSecondsSinceTheReferenceDate)
{
    LocalNotification* notification = NewLocal();
    const struct
    {
        int64_t ticks;
        double seconds;
    } cases[] = {
        {kReferenceTicks, 0.0},
        {kReferenceTicks + kDay, 86400.0},
        {kReferenceTicks - 5000000, -0.5},
        {kReferenceTicks + 1234567, 0.1234567},
        {tollan::kUnixEpochTicks, -978307200.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        notification->set_fireDate(tollan::MakeDateTime(c.ticks, tollan::kDateTimeUtc));
        EXPECT_EQ(Of(notification)->fireSeconds, c.seconds);
        const tollan::DateTimeValue read = notification->get_fireDate();
        EXPECT_EQ(read.GetTicks(), c.ticks);
        EXPECT_EQ(read.GetKind(), tollan::kDateTimeUtc);
    }
    // Seconds below a tick are truncated toward the reference date.
    const struct
    {
        double seconds;
        int64_t ticks;
    } truncated[] = {{0.00000019, kReferenceTicks + 1}, {-0.00000019, kReferenceTicks - 1}, {-0.0, kReferenceTicks}};
    for (const auto& c : truncated)
    {
        Of(notification)->fireSeconds = c.seconds;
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
                      Of(notification)->fireSeconds = c.seconds;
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
    EXPECT_EQ(gReleased, 0);

    auto* received = static_cast<RemoteNotification*>(tollan::NewObject(RemoteNotification::ManagedClass()));
    auto* record = new StandInNotification;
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
    EXPECT_EQ(gReleased, 1);
    // An unregistered query raises the missing-method exception rather than calling nothing.
    record = new StandInNotification;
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
    tollan::Class* klass = tollan::FindClass(tollan::FindImage("QuarnEngine.dll"), "QuarnEngine.iOS", className);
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
    EXPECT_TRUE(gAdsReleased.empty());
    banner->_bannerView = &bannerView;
    interstitial->interstitialView = &interstitialView;
    banner->Finalize();
    interstitial->Finalize();
    EXPECT_EQ(gAdsReleased, (std::vector<void*>{&bannerView, &interstitialView}));
}
} // namespace

void EngineApiTests::RegisterNotificationStandIns()
{
    RegisterStandIns();
}
