// The display list and the culling group's event delivery: what the engine calls by name.
#include <cstdint>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// QuarnEngine.Display

/// One display, the default one (handle 0), until the engine reports the connected ones.
void Display::StaticConstructor()
{
    StaticFields* statics = Statics();
    constexpr int32_t kDefaultDisplays = 1;
    statics->displays = tollan::ArrayRef<Display*>::New(kDefaultDisplays);
    // The list's first entry and the main display are the same managed object, so a script
    // comparing the two references finds them equal.
    tollan::Ref<Display> first = NewDisplay(nullptr);
    statics->displays[0] = first;
    statics->_mainDisplay = first;
    statics->onDisplaysUpdated = nullptr;
}

// Both the static constructor, with a null handle, and RecreateDisplayList, with the engine's
// handles, make their entries here.
tollan::Ref<Display> Display::NewDisplay(void* nativeDisplay)
{
    auto* display = static_cast<Display*>(tollan::NewObject(ManagedClass()));
    display->nativeDisplay = nativeDisplay;
    return display;
}

tollan::Ref<Display> Display::get_main()
{
    return Statics()->_mainDisplay;
}

void Display::add_displaysUpdated(tollan::Ref<DisplaysUpdatedDelegate> value)
{
    // Combining yields a delegate rather than changing the one in place, so the result has to be
    // stored back or the new handler is lost.
    StaticFields* statics = Statics();
    statics->onDisplaysUpdated =
        static_cast<DisplaysUpdatedDelegate*>(tollan::CombineDelegates(statics->onDisplaysUpdated.Get(), value.Get()));
}

void Display::remove_displaysUpdated(tollan::Ref<DisplaysUpdatedDelegate> value)
{
    StaticFields* statics = Statics();
    // Removing the last handler leaves null, which FireDisplaysUpdated tests for before calling.
    statics->onDisplaysUpdated =
        static_cast<DisplaysUpdatedDelegate*>(tollan::RemoveDelegate(statics->onDisplaysUpdated.Get(), value.Get()));
}

void Display::RecreateDisplayList(tollan::ArrayRef<void*> nativeDisplay)
{
    if (nativeDisplay == nullptr)
        RaiseRuntimeNullReference();
    const int32_t count = nativeDisplay.Length();
    // The list is filled completely before the static field is replaced, so a failure while
    // creating an entry leaves the previous list in place. Entries are new objects each time; a
    // Display a script kept from an earlier list is not updated.
    tollan::ArrayRef<Display*> displays = tollan::ArrayRef<Display*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        displays[i] = NewDisplay(nativeDisplay[i]);
    StaticFields* statics = Statics();
    statics->displays = displays;
    // By this point the empty list is already stored, while _mainDisplay still refers to the
    // earlier display when the exception is raised.
    if (count < 1)
        tollan::RaiseException(tollan::CreateCoreException("IndexOutOfRangeException", "Index was outside the bounds of the array."));
    statics->_mainDisplay = displays[0];
}

void Display::FireDisplaysUpdated()
{
    if (DisplaysUpdatedDelegate* handlers = Statics()->onDisplaysUpdated.Get())
        handlers->Call();
}

// QuarnEngine.CullingGroup

tollan::Ref<CullingStateChangedCallback> CullingGroup::get_onStateChanged()
{
    return m_OnStateChanged;
}

void CullingGroup::set_onStateChanged(tollan::Ref<CullingStateChangedCallback> value)
{
    m_OnStateChanged = value;
}

/// The field is read again before each event: a handler that clears it ends the batch.
void CullingGroup::SendEvents(tollan::Ref<CullingGroup> cullingGroup, void* eventsPtr, int32_t count)
{
    // Checked ahead of the loop, so a null group raises even when count is zero.
    if (cullingGroup == nullptr)
        RaiseRuntimeNullReference();
    // The engine's buffer is read in place as consecutive records, so CullingStateEvent must keep
    // the native layout and the buffer must hold at least count of them.
    const auto* events = static_cast<const CullingStateEvent*>(eventsPtr);
    for (int32_t i = 0; i < count; ++i)
    {
        // With three events and a handler that clears the field during the first, the other two
        // are dropped; if it installs another callback instead, that one receives the second and
        // third.
        CullingStateChangedCallback* callback = cullingGroup->m_OnStateChanged.Get();
        if (callback == nullptr)
            return;
        callback->Call(events[i]);
    }
}

/// An undisposed group is reported and released by the engine.
void CullingGroup::Finalize()
{
    // A null pointer means there is nothing left to release, so such a group is finalized without
    // a report.
    if (m_Ptr != nullptr)
        FinalizerFailure();
}

// QuarnEngine.DrivenRectTracker: the player drives nothing.
void DrivenRectTracker::Add(tollan::Ref<Object> , tollan::Ref<RectTransform> , int32_t) {}
void DrivenRectTracker::Clear() {}
} // namespace QuarnEngine
