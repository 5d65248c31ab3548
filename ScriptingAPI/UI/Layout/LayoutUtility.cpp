// Layout queries: a rect's size property from its active layout elements, the highest priority with a value
// (0 or more) winning and the largest value within one priority.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/PooledLists.h"
#include "ScriptingAPI/UI/Layout/LayoutComponents.h"

namespace QuarnEngine
{
namespace
{
using Property = float (*)(tollan::Object* element, LayoutProperty* managed);

/// The property of `element`: the managed delegate when given, else the built-in getter.
template <float (*Getter)(tollan::Object*)>
float Builtin(tollan::Object* element, LayoutProperty*)
{
    // The getter is a template argument, so each built-in property becomes a plain function with
    // the Property signature and PropertyOf can treat it like a managed delegate.
    return Getter(element);
}

float ThroughDelegate(tollan::Object* element, LayoutProperty* managed)
{
    return managed->Call(element);
}

float PropertyOf(RectTransform* rect, Property property, LayoutProperty* managed, float defaultValue,
                 tollan::Object** source)
{
    // Cleared before any early exit, so the caller reads null whenever no element supplied the
    // value.
    if (source != nullptr)
        *source = nullptr;
    // A null rect yields 0, not defaultValue; the default is for a rect on which no element has a
    // value.
    if (rect == nullptr)
        return 0.0f;
    float best = defaultValue;
    // Starting at the lowest priority lets an ordinary element replace the default even with a
    // smaller value: with a default of 50, an element reporting 10 gives 10.
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    tollan::List<Component*>* elements = PooledLists<Component*>::Acquire();
    rect->FillComponents(tollan::GetTypeObject(tollan::GetClassType(ILayoutElement::ManagedClass())), elements);
    for (int32_t i = 0; i < elements->GetCount(); ++i)
    {
        Component* element = elements->GetItem(i);
        Behaviour* behaviour = As<Behaviour>(element).Get();
        if (behaviour != nullptr && !behaviour->get_isActiveAndEnabled())
            continue;
        const int32_t priority = ILayoutElement::get_layoutPriority(element);
        // Checked before the property is read, so elements already outranked are not asked for a
        // value.
        if (priority < bestPriority)
            continue;
        const float value = property(element, managed);
        // A NaN value is no value either.
        if (!(value >= 0.0f))
            continue;
        // Elements given as priority and value (1, 50), (3, 20), (3, 35) move the result from 50
        // to 20 to 35: a higher priority wins even with a smaller value, and within one priority
        // the larger value wins. On an exact tie the earlier element stays the source.
        if (priority > bestPriority || value > best)
        {
            best = value;
            bestPriority = priority;
            if (source != nullptr)
                *source = element;
        }
    }
    PooledLists<Component*>::Recycle(elements);
    return best;
}

float Min(RectTransform* rect, bool width)
{
    return PropertyOf(rect, width ? &Builtin<ILayoutElement::get_minWidth> : &Builtin<ILayoutElement::get_minHeight>,
                      nullptr, 0.0f, nullptr);
}

float Preferred(RectTransform* rect, bool width)
{
    // The preferred size never falls below the minimum: a preferred width of 40 with a minimum of
    // 60 gives 60. The two are resolved separately and may come from different elements.
    return std::max(Min(rect, width),
                    PropertyOf(rect,
                               width ? &Builtin<ILayoutElement::get_preferredWidth>
                                     : &Builtin<ILayoutElement::get_preferredHeight>,
                               nullptr, 0.0f, nullptr));
}

float Flexible(RectTransform* rect, bool width)
{
    return PropertyOf(rect,
                      width ? &Builtin<ILayoutElement::get_flexibleWidth> : &Builtin<ILayoutElement::get_flexibleHeight>,
                      nullptr, 0.0f, nullptr);
}
} // namespace

// Axis 0 means width; every other value is taken as height, here and in the two functions below.
float LayoutUtility::GetMinSize(tollan::Ref<RectTransform> rect, int32_t axis) { return Min(rect.Get(), axis == 0); }
float LayoutUtility::GetPreferredSize(tollan::Ref<RectTransform> rect, int32_t axis) { return Preferred(rect.Get(), axis == 0); }
float LayoutUtility::GetFlexibleSize(tollan::Ref<RectTransform> rect, int32_t axis) { return Flexible(rect.Get(), axis == 0); }
float LayoutUtility::GetMinWidth(tollan::Ref<RectTransform> rect) { return Min(rect.Get(), true); }
float LayoutUtility::GetPreferredWidth(tollan::Ref<RectTransform> rect) { return Preferred(rect.Get(), true); }
float LayoutUtility::GetFlexibleWidth(tollan::Ref<RectTransform> rect) { return Flexible(rect.Get(), true); }
float LayoutUtility::GetMinHeight(tollan::Ref<RectTransform> rect) { return Min(rect.Get(), false); }
float LayoutUtility::GetPreferredHeight(tollan::Ref<RectTransform> rect) { return Preferred(rect.Get(), false); }
float LayoutUtility::GetFlexibleHeight(tollan::Ref<RectTransform> rect) { return Flexible(rect.Get(), false); }

float LayoutUtility::GetLayoutProperty(tollan::Ref<RectTransform> rect, tollan::Ref<LayoutProperty> property, float defaultValue)
{
    return GetLayoutPropertyWithSource(rect, property, defaultValue, nullptr);
}

float LayoutUtility::GetLayoutPropertyWithSource(tollan::Ref<RectTransform> rect, tollan::Ref<LayoutProperty> property,
                                                 float defaultValue, tollan::Object** source)
{
    // The delegate is checked before the rect, so a null property raises even when the rect is
    // null or has no elements and the delegate would not have been called.
    if (property.Get() == nullptr)
        tollan::RaiseNullReference();
    return PropertyOf(rect.Get(), &ThroughDelegate, property.Get(), defaultValue, source);
}
} // namespace QuarnEngine
