// The stand-in engine records registered as the notification and ad classes' internal calls (before the test
// image is sealed), over the records of NotificationStandIns.h.
#include "ScriptingAPI/Tests/NotificationStandIns.h"

#include <string>

#include "Platform/Tollan/InternalCalls.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace NotificationStandIns
{
int gReleased = 0;
std::vector<void*> gAdsReleased;

namespace
{
using QuarnEngine::LocalNotification;
using QuarnEngine::RemoteNotification;

StandInText Keep(tollan::String* value) { return value == nullptr ? StandInText{} : StandInText{true, tollan::StringToUTF8(value)}; }
tollan::String* Give(const StandInText& text) { return text.set ? tollan::NewString(text.utf8.c_str()) : nullptr; }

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
        const std::string local = "QuarnEngine.Mobile.LocalNotification::";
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
        const std::string remote = "QuarnEngine.Mobile.RemoteNotification::";
        add(remote + "Destroy", &Release<RemoteNotification>);
        add(remote + "get_alertBody", &RemoteText);
        add(remote + "get_hasAction", &GetFlag<RemoteNotification>);
        add(remote + "get_applicationIconBadgeNumber", &GetInt<&StandInNotification::badge, RemoteNotification>);
        add(remote + "get_userInfo", &GetUserInfo<RemoteNotification>);
        add("QuarnEngine.Mobile.ADBannerView::Native_DestroyBanner", &ReleaseAd);
        add("QuarnEngine.Mobile.ADInterstitialAd::Native_DestroyInterstitial", &ReleaseAd);
        return true;
    }();
    (void)registered;
}
} // namespace
} // namespace NotificationStandIns

void EngineApiTests::RegisterNotificationStandIns()
{
    NotificationStandIns::RegisterStandIns();
}
