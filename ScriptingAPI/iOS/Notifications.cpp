// LocalNotification and RemoteNotification: the managed side over the notification glue's internal calls.
// Flags cross as the native 32-bit boolean; the record's handle lives in notificationWrapper.
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/DateTime.h"
#include "ScriptingAPI/Calls/ResolvedCall.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/iOS/FireDate.h"

#define QUARN_LOCAL_CALL(name) "QuarnEngine.iOS.LocalNotification::" name
#define QUARN_REMOTE_CALL(name) "QuarnEngine.iOS.RemoteNotification::" name

namespace QuarnEngine
{
// QuarnEngine.iOS.LocalNotification

void LocalNotification::StaticConstructor()
{
    Statics()->m_NSReferenceDateTicks = tollan::MakeDateTime(2001, 1, 1, 0, 0, 0, tollan::kDateTimeUtc).GetTicks();
}

void LocalNotification::Construct()
{
    QUARN_RESOLVED_CALL(init, void (*)(LocalNotification*), QUARN_LOCAL_CALL("InitWrapper()"));
    init(this);
}

// The engine's seconds as a universal date; a fire date no 64-bit tick count holds raises the overflow
// exception, one past the calendar's range the date's own out-of-range exception.
tollan::DateTimeValue LocalNotification::get_fireDate()
{
    QUARN_RESOLVED_CALL(get, double (*)(LocalNotification*), QUARN_LOCAL_CALL("GetFireDate()"));
    const double seconds = get(this);
    int64_t ticks = 0;
    if (!FireDateSecondsToTicks(Statics()->m_NSReferenceDateTicks, seconds, &ticks))
        tollan::RaiseException(tollan::CreateCoreException("OverflowException", "Arithmetic operation resulted in an overflow."));
    tollan::DateTimeValue date{};
    date.ConstructWithKind(ticks, tollan::kDateTimeUtc);
    return date;
}

void LocalNotification::set_fireDate(tollan::DateTimeValue value)
{
    QUARN_RESOLVED_CALL(set, void (*)(LocalNotification*, double), QUARN_LOCAL_CALL("SetFireDate(System.Double)"));
    set(this, FireDateTicksToSeconds(Statics()->m_NSReferenceDateTicks, value.ToUniversalTime().GetTicks()));
}

#define QUARN_LOCAL_TEXT(property)                                                                            \
    tollan::String* LocalNotification::get_##property()                                                       \
    {                                                                                                         \
        QUARN_RESOLVED_CALL(call, tollan::String* (*)(LocalNotification*), QUARN_LOCAL_CALL("get_" #property "()")); \
        return call(this);                                                                                    \
    }                                                                                                         \
    void LocalNotification::set_##property(tollan::String* value)                                             \
    {                                                                                                         \
        QUARN_RESOLVED_CALL(call, void (*)(LocalNotification*, tollan::String*),                              \
                            QUARN_LOCAL_CALL("set_" #property "(System.String)"));                            \
        call(this, value);                                                                                    \
    }

QUARN_LOCAL_TEXT(timeZone)
QUARN_LOCAL_TEXT(alertBody)
QUARN_LOCAL_TEXT(alertAction)
QUARN_LOCAL_TEXT(alertLaunchImage)
QUARN_LOCAL_TEXT(soundName)
#undef QUARN_LOCAL_TEXT

CalendarUnit LocalNotification::get_repeatInterval()
{
    QUARN_RESOLVED_CALL(call, int32_t (*)(LocalNotification*), QUARN_LOCAL_CALL("get_repeatInterval()"));
    return static_cast<CalendarUnit>(call(this));
}

void LocalNotification::set_repeatInterval(CalendarUnit value)
{
    QUARN_RESOLVED_CALL(call, void (*)(LocalNotification*, int32_t),
                        QUARN_LOCAL_CALL("set_repeatInterval(QuarnEngine.iOS.CalendarUnit)"));
    call(this, static_cast<int32_t>(value));
}

CalendarIdentifier LocalNotification::get_repeatCalendar()
{
    QUARN_RESOLVED_CALL(call, int32_t (*)(LocalNotification*), QUARN_LOCAL_CALL("get_repeatCalendar()"));
    return static_cast<CalendarIdentifier>(call(this));
}

void LocalNotification::set_repeatCalendar(CalendarIdentifier value)
{
    QUARN_RESOLVED_CALL(call, void (*)(LocalNotification*, int32_t),
                        QUARN_LOCAL_CALL("set_repeatCalendar(QuarnEngine.iOS.CalendarIdentifier)"));
    call(this, static_cast<int32_t>(value));
}

bool LocalNotification::get_hasAction()
{
    QUARN_RESOLVED_CALL(call, int32_t (*)(LocalNotification*), QUARN_LOCAL_CALL("get_hasAction()"));
    return call(this) != 0;
}

void LocalNotification::set_hasAction(bool value)
{
    QUARN_RESOLVED_CALL(call, void (*)(LocalNotification*, int32_t), QUARN_LOCAL_CALL("set_hasAction(System.Boolean)"));
    call(this, value ? 1 : 0);
}

int32_t LocalNotification::get_applicationIconBadgeNumber()
{
    QUARN_RESOLVED_CALL(call, int32_t (*)(LocalNotification*), QUARN_LOCAL_CALL("get_applicationIconBadgeNumber()"));
    return call(this);
}

void LocalNotification::set_applicationIconBadgeNumber(int32_t value)
{
    QUARN_RESOLVED_CALL(call, void (*)(LocalNotification*, int32_t),
                        QUARN_LOCAL_CALL("set_applicationIconBadgeNumber(System.Int32)"));
    call(this, value);
}

tollan::String* LocalNotification::get_defaultSoundName()
{
    QUARN_RESOLVED_CALL(call, tollan::String* (*)(), QUARN_LOCAL_CALL("get_defaultSoundName()"));
    return call();
}

tollan::Object* LocalNotification::get_userInfo()
{
    QUARN_RESOLVED_CALL(call, tollan::Object* (*)(LocalNotification*), QUARN_LOCAL_CALL("get_userInfo()"));
    return call(this);
}

void LocalNotification::set_userInfo(tollan::Object* value)
{
    QUARN_RESOLVED_CALL(call, void (*)(LocalNotification*, tollan::Object*),
                        QUARN_LOCAL_CALL("set_userInfo(System.Collections.IDictionary)"));
    call(this, value);
}

void LocalNotification::Destroy()
{
    QUARN_RESOLVED_CALL(destroy, void (*)(LocalNotification*), QUARN_LOCAL_CALL("Destroy()"));
    destroy(this);
}

// A notification that holds no record (its creation failed) has nothing to release. The base finalizer
// (System.Object's) has nothing to run, so Destroy's exception, if any, goes straight on.
void LocalNotification::Finalize()
{
    if (notificationWrapper != nullptr)
        Destroy();
}

// QuarnEngine.iOS.RemoteNotification

void RemoteNotification::Construct() {}

tollan::String* RemoteNotification::get_alertBody()
{
    QUARN_RESOLVED_CALL(call, tollan::String* (*)(RemoteNotification*), QUARN_REMOTE_CALL("get_alertBody()"));
    return call(this);
}

bool RemoteNotification::get_hasAction()
{
    QUARN_RESOLVED_CALL(call, int32_t (*)(RemoteNotification*), QUARN_REMOTE_CALL("get_hasAction()"));
    return call(this) != 0;
}

int32_t RemoteNotification::get_applicationIconBadgeNumber()
{
    QUARN_RESOLVED_CALL(call, int32_t (*)(RemoteNotification*), QUARN_REMOTE_CALL("get_applicationIconBadgeNumber()"));
    return call(this);
}

tollan::String* RemoteNotification::get_soundName()
{
    QUARN_RESOLVED_CALL(call, tollan::String* (*)(RemoteNotification*), QUARN_REMOTE_CALL("get_soundName()"));
    return call(this);
}

tollan::Object* RemoteNotification::get_userInfo()
{
    QUARN_RESOLVED_CALL(call, tollan::Object* (*)(RemoteNotification*), QUARN_REMOTE_CALL("get_userInfo()"));
    return call(this);
}

void RemoteNotification::Destroy()
{
    QUARN_RESOLVED_CALL(destroy, void (*)(RemoteNotification*), QUARN_REMOTE_CALL("Destroy()"));
    destroy(this);
}

// A script-made notification holds no record: it finalizes without reaching the engine.
void RemoteNotification::Finalize()
{
    if (notificationWrapper != nullptr)
        Destroy();
}
} // namespace QuarnEngine
