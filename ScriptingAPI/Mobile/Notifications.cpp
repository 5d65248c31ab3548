// LocalNotification and RemoteNotification: the managed side over the notification glue's internal calls (the
// properties are the internal calls themselves); the record's handle lives in notificationWrapper.
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/DateTime.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Mobile/FireDate.h"

namespace QuarnEngine
{
// QuarnEngine.Mobile.LocalNotification

void LocalNotification::StaticConstructor()
{
    Statics()->m_NSReferenceDateTicks = tollan::MakeDateTime(2001, 1, 1, 0, 0, 0, tollan::kDateTimeUtc).GetTicks();
}

void LocalNotification::Construct()
{
    InitWrapper();
}

// The engine's seconds as a universal date; a fire date no 64-bit tick count holds raises the overflow
// exception, one past the calendar's range the date's own out-of-range exception.
tollan::DateTimeValue LocalNotification::get_fireDate()
{
    const double seconds = GetFireDate();
    int64_t ticks = 0;
    if (!FireDateSecondsToTicks(Statics()->m_NSReferenceDateTicks, seconds, &ticks))
        tollan::RaiseException(tollan::CreateCoreException("OverflowException", "Arithmetic operation resulted in an overflow."));
    tollan::DateTimeValue date{};
    date.ConstructWithKind(ticks, tollan::kDateTimeUtc);
    return date;
}

void LocalNotification::set_fireDate(tollan::DateTimeValue value)
{
    SetFireDate(FireDateTicksToSeconds(Statics()->m_NSReferenceDateTicks, value.ToUniversalTime().GetTicks()));
}

// A notification that holds no record (its creation failed) has nothing to release. The base finalizer
// (System.Object's) has nothing to run, so Destroy's exception, if any, goes straight on.
void LocalNotification::Finalize()
{
    if (notificationWrapper != nullptr)
        Destroy();
}

// QuarnEngine.Mobile.RemoteNotification

void RemoteNotification::Construct() {}

// A script-made notification holds no record: it finalizes without reaching the engine.
void RemoteNotification::Finalize()
{
    if (notificationWrapper != nullptr)
        Destroy();
}
} // namespace QuarnEngine
