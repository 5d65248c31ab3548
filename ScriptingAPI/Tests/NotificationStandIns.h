// The stand-in engine records behind the notification and ad classes' internal calls, which the notification
// and ad tests read: each notification's record, and the releases seen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Tollan/Library/DateTime.h"
#include "Platform/Tollan/Object.h"

namespace NotificationStandIns
{
constexpr int64_t kReferenceTicks = 631139040000000000; // 2001-01-01 00:00:00
constexpr int64_t kDay = tollan::kTicksPerDay;

/// A text as the glue keeps it, in UTF-8; a null text stays null.
struct StandInText
{
    bool set = false;
    std::string utf8;
};

/// What the notification glue keeps per notification.
struct StandInNotification
{
    double fireSeconds = 0.0;
    StandInText texts[5];
    int32_t repeatInterval = 0, repeatCalendar = 0, hasAction = 0, badge = 0;
    tollan::Object* userInfo = nullptr;
};

/// Notification records released so far.
extern int gReleased;
/// The ad views released so far, in order.
extern std::vector<void*> gAdsReleased;

/// The stand-in record of a local or remote notification.
template <class T>
StandInNotification* Of(T* self)
{
    return static_cast<StandInNotification*>(self->notificationWrapper);
}
} // namespace NotificationStandIns
