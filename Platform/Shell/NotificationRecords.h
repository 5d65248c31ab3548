// NotificationRecords: what the system hands the application about notifications, as typed records: a local
// notification with its settings, the values of a notification's user info (a remote notification's payload
// is one dictionary of them) and the error of a failed remote-notification registration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NotificationEntry;

/// One value of a user-info dictionary: a text, a number with its one-letter type code ('c' boolean, 'i'
/// 32-bit, 'q' 64-bit integer, 'f' float, 'd' double, 's' 16-bit ...), bytes, a date, a list or a dictionary.
struct NotificationValue
{
    enum Kind : uint8_t
    {
        kText,
        kNumber,
        kData,
        kDate,
        kList,
        kDictionary,
    };
    Kind kind = kText;
    std::string text;
    char numberType = 'q';
    int64_t integer = 0;
    double real = 0.0;
    std::vector<uint8_t> bytes;
    /// A date's seconds since 1 January 2001, 00:00 UTC.
    double secondsSinceReferenceDate = 0.0;
    std::vector<NotificationValue> list;
    /// A dictionary's entries in the order they were given.
    std::vector<NotificationEntry> entries;

    static NotificationValue Text(std::string value);
    static NotificationValue Integer(int64_t value, char type = 'q');
    static NotificationValue Boolean(bool value);
    static NotificationValue Real(double value, char type = 'd');
    static NotificationValue Dictionary(std::vector<NotificationEntry> entries);

    /// The entry under `key` of a dictionary; null for another kind or a missing key.
    const NotificationValue* Find(const std::string& key) const;
    /// A number or a text read as a boolean, as the system's `boolValue` does (texts: "Y", "y", "T", "t" or
    /// a non-zero number after leading blanks); false for other kinds.
    bool BoolValue() const;
    /// A number or a text read as a 32-bit integer, as the system's `intValue` does (0 for other kinds).
    int32_t IntValue() const;
};

/// One key of a dictionary with its value.
struct NotificationEntry
{
    std::string key;
    NotificationValue value;
};

/// A local notification as the system hands it over.
struct LocalNotificationRecord
{
    /// Seconds since 1 January 2001, 00:00 UTC; 0 for none.
    double fireDate = 0.0;
    std::string timeZone;
    /// Calendar unit bits.
    uint32_t repeatInterval = 0;
    /// The repeat calendar's identifier; empty for none.
    std::string repeatCalendar;
    std::string alertBody;
    std::string alertAction;
    bool hasAction = true;
    std::string alertLaunchImage;
    int32_t applicationIconBadgeNumber = 0;
    std::string soundName;
    /// The user info; `hasUserInfo` false for none.
    bool hasUserInfo = false;
    NotificationValue userInfo = NotificationValue::Dictionary({});
};

/// The error of a failed remote-notification registration; an empty description for one without.
struct NotificationErrorRecord
{
    std::string localizedDescription;
};
