// Gizmo calls take any argument and do nothing. The handle bindings keep their record's pointer in the
// handle's first field: Init replaces it, Cleanup frees it and stores 0, so a second Cleanup frees nothing.
#include "Runtime/Scripting/Bindings/Rendering/GizmoBindings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"

namespace GizmoCalls
{
// Raised by each Init and lowered by each Cleanup that frees a record, so the two counters show
// what is still allocated. They are plain integers without locking.
size_t gLiveGradients = 0;
size_t gLiveCurves = 0;

// The four drawing calls exist so that the managed methods have something to bind to; null
// arguments are harmless because nothing is read.
void DrawLine(const void*, const void*) {}
void DrawWireSphere(const void*, float) {}
void DrawIcon(const void*, ScriptingStringPtr, ScriptingBool) {}
void SetColor(const void*) {}

void Gradient_Init(ScriptingObjectPtr self)
{
    // Checked before the allocation, so a null handle raises without leaving a record behind or
    // changing the count.
    CheckScriptingArgumentNotNull(self);
    GradientNEW* record = QUARN_NEW(GradientNEW, kMemDefault)();
    ++gLiveGradients;
    SetHandleRecord(self, record);
}

void Gradient_Cleanup(ScriptingObjectPtr self)
{
    auto* record = static_cast<GradientNEW*>(GetHandleRecord(self));
    if (record == nullptr)
        return;
    // The handle is emptied before the record is freed, so it doesn't point at freed memory in
    // between.
    SetHandleRecord(self, nullptr);
    // Must name the same memory label as the allocation in Gradient_Init.
    QuarnDelete(record, kMemDefault);
    --gLiveGradients;
}

/// Keys copied from the managed array, those with a time or value that is not finite dropped, sorted by time.
void AnimationCurve_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    CheckScriptingArgumentNotNull(self);
    AnimationCurve* curve = QUARN_NEW(AnimationCurve, kMemAnimation)();
    ++gLiveCurves;
    curve->SetPreInfinity(2);
    curve->SetPostInfinity(2);
    // A null array is accepted and gives a curve without keys.
    if (keys != nullptr)
    {
        const int32_t count = GetScriptingArrayLength(keys);
        AnimationCurve::KeyArray& stored = curve->GetKeys();
        // The new elements hold no defined values until the loop has copied every key into them,
        // so nothing may read the array before that.
        stored.resize_uninitialized(size_t(count));
        // Elements are addressed with the native Keyframe size, so the managed key struct must
        // have the same layout.
        for (int32_t i = 0; i < count; ++i)
            stored[size_t(i)] = *static_cast<const Keyframe*>(GetScriptingArrayElementAddress(keys, i, sizeof(Keyframe)));
        // Has to come before the sort: a NaN time breaks the ordering std::sort requires. Times 2,
        // NaN, 0 become 2, 0 here and 0, 2 after sorting.
        curve->RemoveNonFiniteKeys();
        curve->InvalidateCache();
        // Keys with equal times may end up in either order, since std::sort is not stable.
        std::sort(stored.begin(), stored.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        // The keys were changed directly through the array reference, so the curve's cache is
        // dropped again after the reordering.
        curve->InvalidateCache();
    }
    // The handle receives the curve last, once its keys are complete.
    SetHandleRecord(self, curve);
}

void AnimationCurve_Cleanup(ScriptingObjectPtr self)
{
    auto* curve = static_cast<AnimationCurve*>(GetHandleRecord(self));
    if (curve == nullptr)
        return;
    SetHandleRecord(self, nullptr);
    QuarnDelete(curve, kMemAnimation);
    --gLiveCurves;
}
} // namespace GizmoCalls

// Reads the count without changing it; after every gradient handle has been cleaned up it is back
// at 0.
size_t CountLiveGradientRecords()
{
    return GizmoCalls::gLiveGradients;
}

size_t CountLiveCurveRecords()
{
    return GizmoCalls::gLiveCurves;
}

void RegisterGizmoAndHandleBindings()
{
    using namespace GizmoCalls;
    RegisterBinding("QuarnEngine.Gizmos::INTERNAL_CALL_DrawLine", &DrawLine);
    RegisterBinding("QuarnEngine.Gizmos::INTERNAL_CALL_DrawWireSphere", &DrawWireSphere);
    RegisterBinding("QuarnEngine.Gizmos::INTERNAL_CALL_DrawIcon", &DrawIcon);
    RegisterBinding("QuarnEngine.Gizmos::INTERNAL_set_color", &SetColor);
    RegisterBinding("QuarnEngine.Gradient::Init", &Gradient_Init);
    RegisterBinding("QuarnEngine.Gradient::Cleanup", &Gradient_Cleanup);
    RegisterBinding("QuarnEngine.AnimationCurve::Init", &AnimationCurve_Init);
    RegisterBinding("QuarnEngine.AnimationCurve::Cleanup", &AnimationCurve_Cleanup);
}
