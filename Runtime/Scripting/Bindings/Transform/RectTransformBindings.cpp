// "QuarnEngine.RectTransform::" bindings: getters copy the field; setters leave a field that is
// approximately the new value as it is, else store it and update the rectangle.
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Transform/TransformBindings.h"

using Quarn::UI::RectTransform;

// Named, so that the calls of the classes bound beside it (same managed names) stay apart in one unit.
namespace RectTransformCalls
{
/// The receiver, checked once, inlined into each call.
[[gnu::always_inline]] inline RectTransform& Self(ScriptingObjectPtr self)
{
    return *GetNativeOrThrow<RectTransform>(self);
}

void INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* result)
{
    RectTransform& transform = Self(self);
    *CheckScriptingArgumentNotNull(result) = transform.GetRect();
}

/// The getter and setter of one Vector2 field.
template <const Vector2f& (RectTransform::*Get)() const, void (RectTransform::*Set)(const Vector2f&)>
struct Vector2Field
{
    static void Read(ScriptingObjectPtr self, Vector2f* result)
    {
        const RectTransform& transform = Self(self);
        *CheckScriptingArgumentNotNull(result) = (transform.*Get)();
    }
    static void Write(ScriptingObjectPtr self, const Vector2f* value)
    {
        RectTransform& transform = Self(self);
        (transform.*Set)(*CheckScriptingArgumentNotNull(value));
    }
};

using AnchorMin = Vector2Field<&RectTransform::GetAnchorMin, &RectTransform::SetAnchorMin>;
using AnchorMax = Vector2Field<&RectTransform::GetAnchorMax, &RectTransform::SetAnchorMax>;
using AnchoredPosition = Vector2Field<&RectTransform::GetAnchoredPosition, &RectTransform::SetAnchoredPosition>;
using SizeDelta = Vector2Field<&RectTransform::GetSizeDelta, &RectTransform::SetSizeDelta>;
using Pivot = Vector2Field<&RectTransform::GetPivot, &RectTransform::SetPivot>;
} // namespace RectTransformCalls

void RegisterRectTransformClassBindings()
{
    using namespace RectTransformCalls;
    RegisterBinding("QuarnEngine.RectTransform::INTERNAL_get_rect", &INTERNAL_get_rect);
    RegisterBinding("QuarnEngine.RectTransform::INTERNAL_get_anchorMin", &AnchorMin::Read);
    RegisterBinding("QuarnEngine.RectTransform::INTERNAL_set_anchorMin", &AnchorMin::Write);
    RegisterBinding("QuarnEngine.RectTransform::INTERNAL_get_anchorMax", &AnchorMax::Read);
    RegisterBinding("QuarnEngine.RectTransform::INTERNAL_set_anchorMax", &AnchorMax::Write);
    RegisterBinding("QuarnEngine.RectTransform::INTERNAL_get_anchoredPosition", &AnchoredPosition::Read);
    RegisterBinding("QuarnEngine.RectTransform::INTERNAL_set_anchoredPosition", &AnchoredPosition::Write);
    RegisterBinding("QuarnEngine.RectTransform::INTERNAL_get_sizeDelta", &SizeDelta::Read);
    RegisterBinding("QuarnEngine.RectTransform::INTERNAL_set_sizeDelta", &SizeDelta::Write);
    RegisterBinding("QuarnEngine.RectTransform::INTERNAL_get_pivot", &Pivot::Read);
    RegisterBinding("QuarnEngine.RectTransform::INTERNAL_set_pivot", &Pivot::Write);
}
