// System.AppDomain of the base library, as far as scripts reach it: the current domain and its
// unhandled-exception event, with System.EventArgs, System.UnhandledExceptionEventArgs and the
// System.UnhandledExceptionEventHandler callback type. The runtime raises the event for exceptions nobody
// caught.
#pragma once

#include <cstdint>

#include "Platform/Tollan/Delegate.h"

namespace tollan
{
class Class;
class Image;

/// The domain: its unhandled-exception handlers (a combined delegate; null when none).
struct AppDomainObject : Object
{
    Delegate* _unhandledException;

    static Class* ManagedClass();
    /// The process's current domain, made on first use; it keeps its handlers until the runtime shuts down.
    static AppDomainObject* GetCurrent();

    /// Adds or removes a handler (null does nothing); any thread.
    void AddUnhandledException(Delegate* handler);
    void RemoveUnhandledException(Delegate* handler);
};

/// The event's arguments: the exception object and whether the process ends after the handlers.
struct UnhandledExceptionEventArgsObject : Object
{
    Object* _exception;
    bool _isTerminating;

    static Class* ManagedClass();
    Object* GetExceptionObject() { return _exception; }
    bool GetIsTerminating() { return _isTerminating; }
};

/// Calls the current domain's unhandled-exception handlers with (the domain, new event arguments) on the
/// calling thread. False when there is none. An exception a handler raises is logged and ends the call.
bool RaiseUnhandledExceptionEvent(Object* exception, bool terminating);
/// Drops the current domain's handlers (the runtime's shutdown).
void ClearUnhandledExceptionHandlers();

/// Registers the classes in the core library image; the slots get them before their methods are added.
void RegisterAppDomainClasses(Image* coreImage, Class** eventArgs, Class** unhandledArgs, Class** handler,
                              Class** appDomain);
} // namespace tollan
