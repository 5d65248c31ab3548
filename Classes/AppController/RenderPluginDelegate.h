// RenderPluginDelegate: what a native render plug-in hears of the main display: its surface once graphics
// start, every recreation of it, and every frame once the engine's output is resolved; it also hears the
// application's lifecycle once it knows the surface. Delegates answer through their class's method table:
// an optional message is sent only to a delegate that responds to it. RenderPluginArrayDelegate passes every
// message on to the delegates of its array, in order. Main thread.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Platform/Shell/ObjectRuntime.h"

struct QuarnDisplaySurfaceBase;
struct RenderingSurfaceParams;

/// Selectors of the render messages and of the lifecycle messages (each of the latter takes the
/// notification's object).
inline constexpr const char* kMainDisplayInited = "mainDisplayInited:";
inline constexpr const char* kOnBeforeMainDisplaySurfaceRecreate = "onBeforeMainDisplaySurfaceRecreate:";
inline constexpr const char* kOnAfterMainDisplaySurfaceRecreate = "onAfterMainDisplaySurfaceRecreate";
inline constexpr const char* kOnFrameResolved = "onFrameResolved";
inline constexpr const char* kLifeCycleSelectors[] = {"didFinishLaunching:", "didBecomeActive:", "willResignActive:",
                                                      "didEnterBackground:", "willEnterForeground:", "willTerminate:"};

/// Signatures of the messages' implementations.
using SurfaceMessage = void (*)(ShellObject* self, QuarnDisplaySurfaceBase* surface);
using ParamsMessage = void (*)(ShellObject* self, RenderingSurfaceParams* params);
using PlainMessage = void (*)(ShellObject* self);
using NotificationMessage = void (*)(ShellObject* self, const void* object);

class RenderPluginDelegate : public ShellObject
{
public:
    /// The class answers mainDisplayInited: only: it keeps the surface and listens to the lifecycle.
    static ShellClass* Class();
    explicit RenderPluginDelegate(ShellClass* shellClass = Class()) : ShellObject(shellClass) {}
    ~RenderPluginDelegate() override;

    QuarnDisplaySurfaceBase* mainDisplaySurface = nullptr;
};

class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    static ShellClass* Class();
    explicit RenderPluginArrayDelegate(ShellClass* shellClass = Class()) : RenderPluginDelegate(shellClass) {}

    using DelegateArray = std::vector<std::shared_ptr<ShellObject>>;
    /// The delegates messages pass to, in order (held strongly). The array is never changed in place: a
    /// message being passed on keeps going to the array it started with even when an element sets another.
    std::shared_ptr<const DelegateArray> GetDelegateArray() const { return m_DelegateArray; }
    void SetDelegateArray(DelegateArray delegates) { m_DelegateArray = std::make_shared<const DelegateArray>(std::move(delegates)); }

private:
    std::shared_ptr<const DelegateArray> m_DelegateArray = std::make_shared<const DelegateArray>();
};

/// Sends a message to a delegate that responds to it (nothing for null or one that does not).
void SendMainDisplayInited(ShellObject* delegate, QuarnDisplaySurfaceBase* surface);
void SendBeforeMainDisplaySurfaceRecreate(ShellObject* delegate, RenderingSurfaceParams* params);
void SendPlainMessage(ShellObject* delegate, const char* selector);
void SendNotificationMessage(ShellObject* delegate, const char* selector, const void* object);

/// Makes the listener observe the application notification of each lifecycle message it responds to.
void QuarnAddLifeCycleListener(ShellObject* listener);
/// Stops the listener observing any lifecycle notification.
void QuarnRemoveLifeCycleListener(ShellObject* listener);
