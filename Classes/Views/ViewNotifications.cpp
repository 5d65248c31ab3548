/*
 * Connects a listener's optional methods to the named view notifications on the default centre:
 * adding subscribes it only to those it responds to, and a post then calls the matching method
 * with the posted object.
 */
#include "Classes/Views/ViewNotifications.h"

#include "Platform/Shell/NotificationCenter.h"

namespace
{
using NotificationMessage = void (*)(ShellObject* self, const void* object);
}

void QuarnAddViewNotificationListener(ShellObject* listener)
{
    if (listener == nullptr)
        return;
    for (const ViewNotification& notification : kViewNotifications)
    {
        const char* selector = notification.selector;
        if (listener->RespondsTo(selector))
            NotificationCenter::Default().AddObserver(listener, notification.name, [listener, selector](const void* object) {
                // Looked up again at each post, so a method replaced after registration is the one
                // called.
                if (const auto method = listener->Method<NotificationMessage>(selector))
                    method(listener, object);
            });
    }
}

void QuarnRemoveViewNotificationListener(ShellObject* listener)
{
    for (const ViewNotification& notification : kViewNotifications)
        NotificationCenter::Default().RemoveObserver(listener, notification.name);
}

void QuarnPostViewNotification(const char* name, const void* object)
{
    NotificationCenter::Default().Post(name, object);
}
