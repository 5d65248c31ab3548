// The engine's received notifications: remote payloads parsed into their alert body, action flag, badge,
// sound and user info; the device token and the registration error kept as the last ones given; local
// notifications kept as copies in arrival order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/ShellGlue/Notifications/ReceivedNotifications.h"

namespace received_notifications_tests
{
using Entries = std::vector<NotificationEntry>;

// Entries are a vector, not a map, so a payload keeps the order in which it is written and the
// tests can check that order.
NotificationValue Dict(Entries entries)
{
    return NotificationValue::Dictionary(std::move(entries));
}

NotificationValue Text(const char* text)
{
    return NotificationValue::Text(text);
}

TEST(ReceivedNotifications, PayloadsParseIntoTheirRecord)
{
    // One payload and the record expected from it. A field the payload does not supply in a usable
    // form has its default: empty texts, hasAction 1, badge 0.
    struct Case
    {
        const char* name;
        NotificationValue payload;
        const char* alertBody;
        int32_t hasAction;
        int32_t badge;
        const char* sound;
        std::vector<std::string> userInfoKeys;
    };
    // Texts stand in for numbers where they can: " 12 apples" gives badge 12, skipping the leading
    // space and stopping at the first character that is no digit. Entries of an unusable kind,
    // such as an integer for the alert, leave the default and do not fail the whole payload.
    const Case cases[] = {
        {"alert as a text", Dict({{"aps", Dict({{"alert", Text("Hello")}})}}), "Hello", 1, 0, "", {}},
        {"alert as a dictionary, show-view false, badge and sound",
         Dict({{"aps", Dict({{"alert", Dict({{"body", Text("Hi")}, {"show-view", NotificationValue::Boolean(false)}})},
                             {"badge", NotificationValue::Integer(7)},
                             {"sound", Text("coin.wav")}})}}),
         "Hi", 0, 7, "coin.wav", {}},
        {"texts read as the system reads them",
         Dict({{"aps", Dict({{"alert", Dict({{"show-view", Text("YES")}})}, {"badge", Text(" 12 apples")}})}}), "", 1,
         12, "", {}},
        {"no aps: defaults, every entry in the user info",
         Dict({{"level", NotificationValue::Integer(3)}, {"from", Text("friend")}}), "", 1, 0, "", {"level", "from"}},
        {"other keys beside aps", Dict({{"id", Text("x")}, {"aps", Dict({{"alert", Text("A")}})}}), "A", 1, 0, "",
         {"id"}},
        {"entries of the wrong kind are left out",
         Dict({{"aps", Dict({{"alert", NotificationValue::Integer(5)}, {"sound", NotificationValue::Integer(1)}})}}), "",
         1, 0, "", {}},
        {"aps that is not a dictionary", Dict({{"aps", Text("alert")}}), "", 1, 0, "", {}},
        {"a payload that is not a dictionary", Text("aps"), "", 1, 0, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RemoteNotificationData data = ParseRemoteNotificationPayload(c.payload);
        EXPECT_EQ(data.alertBody, c.alertBody);
        EXPECT_EQ(data.hasAction, c.hasAction);
        EXPECT_EQ(data.badgeNumber, c.badge);
        EXPECT_EQ(data.soundName, c.sound);
        // The aps entry never counts as user info, even when it is not a dictionary, so a payload
        // with nothing else has none.
        EXPECT_EQ(data.hasUserInfo, !c.userInfoKeys.empty());
        std::vector<std::string> keys;
        // Keys are collected in stored order, so the comparison also fails if entries are
        // reordered: "level" must come before "from".
        for (const auto& entry : data.userInfo.entries)
            keys.push_back(entry.key);
        EXPECT_EQ(keys, c.userInfoKeys);
    }
}

TEST(ReceivedNotifications, UserInfoValuesAreKeptUnchanged)
{
    // Built field by field: the kind must be set along with the bytes, as it tells a reader which
    // field holds the value.
    NotificationValue bytes;
    bytes.kind = NotificationValue::kData;
    bytes.bytes = {1, 2, 3};
    // Neither key is aps, so both entries must come through as user info, the nested dictionary
    // included.
    const RemoteNotificationData data = ParseRemoteNotificationPayload(
        Dict({{"blob", bytes}, {"nested", Dict({{"n", NotificationValue::Integer(-4, 's')}})}}));
    ASSERT_EQ(data.userInfo.entries.size(), 2u);
    const NotificationValue* blob = data.userInfo.Find("blob");
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->bytes, (std::vector<uint8_t>{1, 2, 3}));
    const NotificationValue* nested = data.userInfo.Find("nested");
    ASSERT_NE(nested, nullptr);
    const NotificationValue* n = nested->Find("n");
    ASSERT_NE(n, nullptr);
    // The type code travels with the number: -4 given as 's' must come back as 's', not as a wider
    // integer type.
    EXPECT_EQ(n->numberType, 's');
    EXPECT_EQ(n->integer, -4);
}

TEST(ReceivedNotifications, ReceivedStateKeepsArrivalOrderAndTheLastTokenAndError)
{
    // The received lists belong to the process and are not cleared here, so the test counts from
    // their present sizes and indexes from there.
    const size_t localBefore = GetReceivedLocalNotifications().size();
    const size_t remoteBefore = GetReceivedRemoteNotifications().size();
    LocalNotificationRecord first, second;
    first.alertBody = "first";
    second.alertBody = "second";
    QuarnAddLocalNotification(first);
    QuarnAddLocalNotification(second);
    // Changed after the hand-over, the caller's record must not affect the stored one, which still
    // reads "first" below.
    first.alertBody = "changed after the hand-over";
    // Has to stop the test on failure, since the next lines index the two new elements.
    ASSERT_EQ(GetReceivedLocalNotifications().size(), localBefore + 2);
    EXPECT_EQ(GetReceivedLocalNotifications()[localBefore].alertBody, "first");
    EXPECT_EQ(GetReceivedLocalNotifications()[localBefore + 1].alertBody, "second");

    // The raw payload goes in and a parsed record comes out of the list, so alertBody can be read
    // directly.
    QuarnAddRemoteNotification(Dict({{"aps", Dict({{"alert", Text("one")}})}}));
    QuarnAddRemoteNotification(Dict({{"aps", Dict({{"alert", Text("two")}})}}));
    ASSERT_EQ(GetReceivedRemoteNotifications().size(), remoteBefore + 2);
    EXPECT_EQ(GetReceivedRemoteNotifications()[remoteBefore + 1].alertBody, "two");

    QuarnSetDeviceToken({1, 2, 3});
    // A shorter token replaces the longer one whole: the result is {9}, with nothing left of {1,
    // 2, 3}.
    QuarnSetDeviceToken({9});
    EXPECT_EQ(GetRemoteNotificationDeviceToken(), (std::vector<uint8_t>{9}));
    QuarnSetRemoteNotificationError(NotificationErrorRecord{"offline"});
    EXPECT_EQ(GetRemoteNotificationError(), "offline");
    // An error without a description still counts as the latest: it replaces "offline" and reads
    // as a fixed text, so scripts never see an empty error here.
    QuarnSetRemoteNotificationError(NotificationErrorRecord{});
    EXPECT_EQ(GetRemoteNotificationError(), "unknown error");
}
} // namespace received_notifications_tests
