// View notifications: the named notices of the root view controller (layout, appearance, rotation) on the
// default notification centre, and the registration of listener objects that answer them. Main thread.
#pragma once

#include "Platform/Shell/ObjectRuntime.h"

inline constexpr const char* kQuarnViewDidLayoutSubviews = "kQuarnViewDidLayoutSubviews";
inline constexpr const char* kQuarnViewDidDisappear = "kQuarnViewDidDisappear";
inline constexpr const char* kQuarnViewWillDisappear = "kQuarnViewWillDisappear";
inline constexpr const char* kQuarnViewDidAppear = "kQuarnViewDidAppear";
inline constexpr const char* kQuarnViewWillAppear = "kQuarnViewWillAppear";
inline constexpr const char* kQuarnInterfaceWillChangeOrientation = "kQuarnInterfaceWillChangeOrientation";
inline constexpr const char* kQuarnInterfaceDidChangeOrientation = "kQuarnInterfaceDidChangeOrientation";

/// The seven notifications and the listener message (taking the notification's object) of each.
struct ViewNotification
{
    const char* name;
    const char* selector;
};
inline constexpr ViewNotification kViewNotifications[7] = {
    {kQuarnViewDidLayoutSubviews, "viewDidLayoutSubviews:"},
    {kQuarnViewDidDisappear, "viewDidDisappear:"},
    {kQuarnViewWillDisappear, "viewWillDisappear:"},
    {kQuarnViewDidAppear, "viewDidAppear:"},
    {kQuarnViewWillAppear, "viewWillAppear:"},
    {kQuarnInterfaceWillChangeOrientation, "interfaceWillChangeOrientation:"},
    {kQuarnInterfaceDidChangeOrientation, "interfaceDidChangeOrientation:"},
};

/// Makes the listener observe each notification whose message it responds to (any sender).
void QuarnAddViewNotificationListener(ShellObject* listener);
/// Stops it observing all seven; it must run before the listener goes away.
void QuarnRemoveViewNotificationListener(ShellObject* listener);
/// Posts the notification with `object` (the root view controller).
void QuarnPostViewNotification(const char* name, const void* object);
