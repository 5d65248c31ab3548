/*
 * Collects what the shell reports about notifications in one state object and lends it out by
 * const reference. Remote payloads are parsed on arrival, so readers get finished records. The
 * lists grow with each arrival and nothing here empties them.
 */
#include "Runtime/ShellGlue/Notifications/ReceivedNotifications.h"

namespace
{
struct ReceivedState
{
    std::vector<LocalNotificationRecord> local;
    std::vector<RemoteNotificationData> remote;
    std::vector<uint8_t> token;
    std::string error;
};

ReceivedState& Received()
{
    static ReceivedState s_State;
    return s_State;
}
} // namespace

// Builds the record from its defaults, overwriting a field when the payload has a usable entry for
// it.
RemoteNotificationData ParseRemoteNotificationPayload(const NotificationValue& payload)
{
    RemoteNotificationData data;
    if (payload.kind != NotificationValue::kDictionary)
        return data;
    for (const auto& [key, value] : payload.entries)
    {
        if (key != "aps")
        {
            // Set with the first foreign key, which tells a payload without user info from one
            // that has some.
            data.hasUserInfo = true;
            data.userInfo.entries.push_back(NotificationEntry{key, value});
            continue;
        }
        if (value.kind != NotificationValue::kDictionary)
            continue;
        if (const NotificationValue* alert = value.Find("alert"))
        {
            if (alert->kind == NotificationValue::kText)
                data.alertBody = alert->text;
            else if (alert->kind == NotificationValue::kDictionary)
            {
                const NotificationValue* body = alert->Find("body");
                if (body != nullptr && body->kind == NotificationValue::kText)
                    data.alertBody = body->text;
                // An alert given as plain text cannot carry this key, so its action flag stays at
                // the default 1.
                if (const NotificationValue* showView = alert->Find("show-view"))
                    data.hasAction = showView->BoolValue() ? 1 : 0;
            }
        }
        // Unlike the texts, the badge is converted without a check of its kind.
        if (const NotificationValue* badge = value.Find("badge"))
            data.badgeNumber = badge->IntValue();
        const NotificationValue* sound = value.Find("sound");
        if (sound != nullptr && sound->kind == NotificationValue::kText)
            data.soundName = sound->text;
    }
    return data;
}

void QuarnAddLocalNotification(const LocalNotificationRecord& notification)
{
    Received().local.push_back(notification);
}

void QuarnAddRemoteNotification(const NotificationValue& payload)
{
    Received().remote.push_back(ParseRemoteNotificationPayload(payload));
}

void QuarnSetDeviceToken(const std::vector<uint8_t>& token)
{
    Received().token = token;
}

void QuarnSetRemoteNotificationError(const NotificationErrorRecord& error)
{
    Received().error = error.localizedDescription.empty() ? "unknown error" : error.localizedDescription;
}

// The reference shows later arrivals too, but adding one may move the elements, so pointers and
// iterators into the list should not be kept across an add.
const std::vector<LocalNotificationRecord>& GetReceivedLocalNotifications()
{
    return Received().local;
}

const std::vector<RemoteNotificationData>& GetReceivedRemoteNotifications()
{
    return Received().remote;
}

const std::vector<uint8_t>& GetRemoteNotificationDeviceToken()
{
    return Received().token;
}

const std::string& GetRemoteNotificationError()
{
    return Received().error;
}
