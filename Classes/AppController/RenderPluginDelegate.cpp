/*
 * Delivers display and lifecycle messages to plug-in delegates by looking each selector up in the
 * receiver's method table. The two classes fill their tables once with free functions, and the
 * send functions call whatever the lookup finds. An array delegate's entries loop over its
 * elements and send again, so one array may contain another. Lifecycle messages come in through
 * notification observers, which a delegate gains when it receives the display surface and loses in
 * its destructor.
 */
#include "Classes/AppController/RenderPluginDelegate.h"

#include "Platform/Shell/Application.h"
#include "Platform/Shell/NotificationCenter.h"

namespace
{
// A method table stores one function type, so the real signature is lost here. Callers must ask
// for the message alias matching the selector, because calling through a different function type
// is undefined.
ShellImplementation Erase(auto function)
{
    return reinterpret_cast<ShellImplementation>(function);
}

void DelegateMainDisplayInited(ShellObject* self, QuarnDisplaySurfaceBase* surface)
{
    // The cast is unchecked, so this handler may only be installed on classes whose objects derive
    // from RenderPluginDelegate.
    static_cast<RenderPluginDelegate*>(self)->mainDisplaySurface = surface;
    QuarnAddLifeCycleListener(self);
}

void ArrayMainDisplayInited(ShellObject* self, QuarnDisplaySurfaceBase* surface)
{
    DelegateMainDisplayInited(self, surface);
    // The shared pointer is copied so that this loop co-owns the vector. If an element replaces
    // the array meanwhile, the iterators and the remaining elements stay valid.
    const auto elements = static_cast<RenderPluginArrayDelegate*>(self)->GetDelegateArray();
    for (const auto& element : *elements)
        SendMainDisplayInited(element.get(), surface);
}

void ArrayBeforeRecreate(ShellObject* self, RenderingSurfaceParams* params)
{
    const auto elements = static_cast<RenderPluginArrayDelegate*>(self)->GetDelegateArray();
    for (const auto& element : *elements)
        SendBeforeMainDisplaySurfaceRecreate(element.get(), params);
}

// A plain handler receives only self, so the selector to pass on is fixed at compile time, one
// instantiation per message.
template <const char* const* kSelector> void ArrayPlain(ShellObject* self)
{
    const auto elements = static_cast<RenderPluginArrayDelegate*>(self)->GetDelegateArray();
    for (const auto& element : *elements)
        SendPlainMessage(element.get(), *kSelector);
}

// The index picks the selector, so instance 1 forwards "didBecomeActive:". It must equal the index
// of the table entry it is installed under.
template <size_t kIndex> void ArrayNotification(ShellObject* self, const void* object)
{
    const auto elements = static_cast<RenderPluginArrayDelegate*>(self)->GetDelegateArray();
    for (const auto& element : *elements)
        SendNotificationMessage(element.get(), kLifeCycleSelectors[kIndex], object);
}

constexpr const char* kAfterSelector = kOnAfterMainDisplaySurfaceRecreate;
constexpr const char* kResolvedSelector = kOnFrameResolved;
} // namespace

ShellClass* RenderPluginDelegate::Class()
{
    static ShellClass* s_Class = [] {
        auto* shellClass = new ShellClass("RenderPluginDelegate", nullptr);
        shellClass->AddMethod(kMainDisplayInited, Erase(&DelegateMainDisplayInited), "v12@0:4^v8");
        return shellClass;
    }();
    return s_Class;
}

RenderPluginDelegate::~RenderPluginDelegate()
{
    // The observers hold a bare pointer to this object, so they have to be gone before it is.
    QuarnRemoveLifeCycleListener(this);
}

ShellClass* RenderPluginArrayDelegate::Class()
{
    static ShellClass* s_Class = [] {
        auto* shellClass = new ShellClass("RenderPluginArrayDelegate", RenderPluginDelegate::Class());
        shellClass->AddMethod(kMainDisplayInited, Erase(&ArrayMainDisplayInited), "v12@0:4^v8");
        shellClass->AddMethod(kOnBeforeMainDisplaySurfaceRecreate, Erase(&ArrayBeforeRecreate), "v12@0:4^v8");
        shellClass->AddMethod(kOnAfterMainDisplaySurfaceRecreate, Erase(&ArrayPlain<&kAfterSelector>), "v8@0:4");
        shellClass->AddMethod(kOnFrameResolved, Erase(&ArrayPlain<&kResolvedSelector>), "v8@0:4");
        // Every lifecycle message but the launch is passed on.
        shellClass->AddMethod(kLifeCycleSelectors[1], Erase(&ArrayNotification<1>), "v12@0:4@8");
        shellClass->AddMethod(kLifeCycleSelectors[2], Erase(&ArrayNotification<2>), "v12@0:4@8");
        shellClass->AddMethod(kLifeCycleSelectors[3], Erase(&ArrayNotification<3>), "v12@0:4@8");
        shellClass->AddMethod(kLifeCycleSelectors[4], Erase(&ArrayNotification<4>), "v12@0:4@8");
        shellClass->AddMethod(kLifeCycleSelectors[5], Erase(&ArrayNotification<5>), "v12@0:4@8");
        return shellClass;
    }();
    return s_Class;
}

void SendMainDisplayInited(ShellObject* delegate, QuarnDisplaySurfaceBase* surface)
{
    if (delegate != nullptr)
        if (const auto method = delegate->Method<SurfaceMessage>(kMainDisplayInited))
            method(delegate, surface);
}

void SendBeforeMainDisplaySurfaceRecreate(ShellObject* delegate, RenderingSurfaceParams* params)
{
    if (delegate != nullptr)
        if (const auto method = delegate->Method<ParamsMessage>(kOnBeforeMainDisplaySurfaceRecreate))
            method(delegate, params);
}

// The selector must name a message without arguments, since the implementation found is called
// with self alone.
void SendPlainMessage(ShellObject* delegate, const char* selector)
{
    if (delegate != nullptr)
        if (const auto method = delegate->Method<PlainMessage>(selector))
            method(delegate);
}

void SendNotificationMessage(ShellObject* delegate, const char* selector, const void* object)
{
    if (delegate != nullptr)
        if (const auto method = delegate->Method<NotificationMessage>(selector))
            method(delegate, object);
}

void QuarnAddLifeCycleListener(ShellObject* listener)
{
    if (listener == nullptr)
        return;
    // One index pairs a selector with its notification name, so both tables must keep the same
    // order and cover all six entries.
    for (size_t i = 0; i < 6; ++i)
    {
        const char* selector = kLifeCycleSelectors[i];
        // Checked once, at registration: a handler added to the class afterwards gets no observer.
        // RenderPluginArrayDelegate's own table gives observers for indices 1 to 5 and none for 0.
        if (listener->RespondsTo(selector))
            NotificationCenter::Default().AddObserver(listener, kApplicationLifecycleNotifications[i],
                                                      [listener, selector](const void* object) {
                                                          // The implementation is looked up anew at each
                                                          // delivery. The captured listener is not owned.
                                                          SendNotificationMessage(listener, selector, object);
                                                      });
    }
}

void QuarnRemoveLifeCycleListener(ShellObject* listener)
{
    // Goes through every name, whichever were registered, so no record of the registrations is
    // needed.
    for (const char* name : kApplicationLifecycleNotifications)
        NotificationCenter::Default().RemoveObserver(listener, name);
}
