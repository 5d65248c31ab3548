// ReceivedNotifications: the engine's side of the notifications the application controller hands over: every
// local notification and remote-notification payload received, in arrival order, the device token of the
// last successful remote-notification registration and the error text of the last failed one. The state lives
// until the process ends and is held for the scripting side. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Shell/NotificationRecords.h"

/// A received remote notification, parsed from its payload.
struct RemoteNotificationData
{
    std::string alertBody;
    int32_t hasAction = 1;
    int32_t badgeNumber = 0;
    std::string soundName;
    /// Every top-level payload entry but "aps"; `hasUserInfo` false when there was none.
    bool hasUserInfo = false;
    NotificationValue userInfo = NotificationValue::Dictionary({});
};

/// Appends a copy of the notification.
void QuarnAddLocalNotification(const LocalNotificationRecord& notification);
/// Parses the payload (ParseRemoteNotificationPayload) and appends the result.
void QuarnAddRemoteNotification(const NotificationValue& payload);
/// Keeps a copy of the token in place of the previous one.
void QuarnSetDeviceToken(const std::vector<uint8_t>& token);
/// Keeps the error's description, or "unknown error" when it has none.
void QuarnSetRemoteNotificationError(const NotificationErrorRecord& error);

/// The defaults, then per payload key: "aps" (a dictionary) gives the alert body (its "alert" as a text, or
/// that dictionary's "body", with "show-view" as a boolean for has action), the badge number ("badge") and
/// the sound name ("sound"); any other key goes into the user info unchanged. Entries of the wrong kind are
/// left out; a payload that is not a dictionary gives the defaults.
RemoteNotificationData ParseRemoteNotificationPayload(const NotificationValue& payload);

const std::vector<LocalNotificationRecord>& GetReceivedLocalNotifications();
const std::vector<RemoteNotificationData>& GetReceivedRemoteNotifications();
const std::vector<uint8_t>& GetRemoteNotificationDeviceToken();
const std::string& GetRemoteNotificationError();
