// A layout entry: its ranges and stretch factors from the style and the options, the placement it is given,
// its text form, and the word-wrapped entry whose height follows the width it was placed with.
#include <cmath>
#include <cstdint>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/IMGUI/Layout/LayoutOptionValues.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/ArrayRef.h"
#include "ScriptingAPI/SDK/Exceptions.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace QuarnEngine
{
namespace
{
// Picks the exception as a managed unboxing would: null reference for no value, invalid cast for
// another type. Callers unbox right after it, so it must not return.
void RaiseWrongBox(tollan::Object* value, tollan::Class* wanted)
{
    if (value == nullptr)
        RaiseSystemException("NullReferenceException", "Object reference not set to an instance of an object");
    RaiseInvalidCast(tollan::GetClassName(tollan::GetObjectClass(value)), tollan::GetClassName(wanted));
}
} // namespace

// The box must hold exactly a float; a boxed int of 100 raises instead of being converted.
float LayoutOptionFloat(const LayoutOption& option)
{
    tollan::Class* single = tollan::GetCoreClasses().single;
    tollan::Object* value = option.value;
    if (value == nullptr || tollan::GetObjectClass(value) != single)
        RaiseWrongBox(value, single);
    return *static_cast<const float*>(tollan::Unbox(value));
}

// The stretch factors are read through this one, and a boxed float raises here in the same way.
int32_t LayoutOptionInt(const LayoutOption& option)
{
    tollan::Class* int32 = tollan::GetCoreClasses().int32;
    tollan::Object* value = option.value;
    if (value == nullptr || tollan::GetObjectClass(value) != int32)
        RaiseWrongBox(value, int32);
    return *static_cast<const int32_t*>(tollan::Unbox(value));
}

// NaN and infinity are logged and become 0. A NaN let through would make every range comparison in
// TakeOptions false and so slip past the corrections there.
float FiniteLayoutSize(float value)
{
    if (std::isfinite(value))
        return value;
    Debug::LogError("GUILayout: a size that is not finite was given; 0 is used."_ms);
    return 0.0f;
}

// Good parts are kept: x NaN, y 10, width 200, height 50 gives 0, 10, 200, 50.
Rect FiniteLayoutRect(Rect rect)
{
    if (std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height))
        return rect;
    Debug::LogError("GUILayout: a rectangle that is not finite was given; its parts that are not are 0."_ms);
    // The pointers lead into the by-value parameter, so the caller's rectangle is unchanged.
    for (float* part : {&rect.x, &rect.y, &rect.width, &rect.height})
        if (!std::isfinite(*part))
            *part = 0.0f;
    return rect;
}

// A null element in the array raises; it is not skipped.
LayoutOption& LayoutOptionAt(ArrayRef<LayoutOption*> options, int32_t index)
{
    LayoutOption* option = options[index].Get();
    if (option == nullptr)
        RaiseSystemException("NullReferenceException", "Object reference not set to an instance of an object");
    return *option;
}

void LayoutOption::Construct(LayoutOptionKind kind, tollan::Object* value)
{
    this->kind = kind;
    this->value = value;
}

void LayoutEntry::StaticConstructor()
{
    // The rectangle that the reserve calls return while no placement exists.
    Statics()->s_Placeholder = Rect{0.0f, 0.0f, 1.0f, 1.0f};
    Statics()->describeIndent = 0;
}

void LayoutEntry::Construct(float widthMin, float widthMax, float heightMin, float heightMax,
                            tollan::Ref<GUIStyle> style)
{
    this->widthMin = FiniteLayoutSize(widthMin);
    this->widthMax = FiniteLayoutSize(widthMax);
    this->heightMin = FiniteLayoutSize(heightMin);
    this->heightMax = FiniteLayoutSize(heightMax);
    placedRect = Rect{0.0f, 0.0f, 0.0f, 0.0f};
    set_entryStyle(style);
}

// Options are applied last so that they override the style: a stretching style with ExactWidth 80
// ends with the range 80 to 80 and stretch 0.
void LayoutEntry::Construct(float widthMin, float widthMax, float heightMin, float heightMax,
                            tollan::Ref<GUIStyle> style, ArrayRef<LayoutOption*> options)
{
    Construct(widthMin, widthMax, heightMin, heightMax, style);
    VirtualTakeOptions(options);
}

tollan::Ref<GUIStyle> LayoutEntry::get_entryStyle()
{
    return m_EntryStyle;
}

void LayoutEntry::set_entryStyle(tollan::Ref<GUIStyle> value)
{
    // A null style is replaced, so the stored style can be used without a test by GetOuterMargin
    // and the measuring methods.
    if (value == nullptr)
        value = GUIStyle::get_noneStyle();
    m_EntryStyle = value;
    // This derives both stretch factors again, so a style set after the options undoes their
    // stretch.
    VirtualTakeStyle(value);
}

bool LayoutEntry::IsSpaceMarker()
{
    return m_EntryStyle.Get() == GUILayoutUtility::Statics()->s_SpaceMarkerStyle;
}

// Prints edges, not sizes: x 10 and width 100 show as 10-110. The size ranges follow the bar, each
// with a plus sign when that direction stretches.
tollan::String* LayoutEntry::Describe()
{
    tollan::String* indent = ""_ms;
    for (int32_t i = 0; i < Statics()->describeIndent; ++i)
        indent = Concat(indent, " ");
    tollan::String* styleName = m_EntryStyle != nullptr ? m_EntryStyle->get_name() : "(no style)"_ms;
    return Concat(indent, styleName, " ", tollan::GetClassName(tollan::GetObjectClass(this)), " ", placedRect.x,
                  "-", placedRect.x + placedRect.width, ", ", placedRect.y, "-", placedRect.y + placedRect.height,
                  " | ", widthMin, "-", widthMax, widthStretch != 0 ? "+" : "", " x ", heightMin, "-", heightMax,
                  heightStretch != 0 ? "+" : "");
}

tollan::Ref<RectOffset> LayoutEntry::GetOuterMargin()
{
    return get_entryStyle()->get_outerMargin();
}

// A plain entry has its range from construction and options, so there is nothing to compute;
// entries that depend on content override this.
void LayoutEntry::ComputeWidthRange() {}

void LayoutEntry::ComputeHeightRange() {}

// Each direction is placed by its own call, because the heights are computed between the two.
void LayoutEntry::PlaceHorizontally(float x, float width)
{
    placedRect.x = x;
    placedRect.width = width;
}

void LayoutEntry::PlaceVertically(float y, float height)
{
    placedRect.y = y;
    placedRect.height = height;
}

void LayoutEntry::TakeStyle(tollan::Ref<GUIStyle> style)
{
    // A fixed size wins over stretching: fixedWidth 80 with stretchWidth on gives 0.
    widthStretch = style->get_fixedWidth() == 0.0f && style->get_stretchWidth() ? 1 : 0;
    heightStretch = style->get_fixedHeight() == 0.0f && style->get_stretchHeight() ? 1 : 0;
    m_EntryStyle = style;
}

// Options apply in array order and a later one wins a conflict. From 0 to 0, AtLeastWidth 100 then
// AtMostWidth 60 gives 60 to 60; the other order gives 100 to 100.
void LayoutEntry::TakeOptions(ArrayRef<LayoutOption*> options)
{
    if (options == nullptr)
        return;
    const int32_t count = options.Length();
    for (int32_t i = 0; i < count; ++i)
    {
        LayoutOption& option = LayoutOptionAt(options, i);
        switch (option.kind)
        {
        case LayoutOptionKind::ExactWidth:
            // The range closes to one value, and the stretch is dropped so that the entry does not
            // ask to grow beyond it.
            widthMin = widthMax = FiniteLayoutSize(LayoutOptionFloat(option));
            widthStretch = 0;
            break;
        case LayoutOptionKind::ExactHeight:
            heightMin = heightMax = FiniteLayoutSize(LayoutOptionFloat(option));
            heightStretch = 0;
            break;
        case LayoutOptionKind::AtLeastWidth:
            widthMin = FiniteLayoutSize(LayoutOptionFloat(option));
            // The maximum is pushed up to keep the range in order. Stretch stays as it was, since
            // a lower limit does not prevent growth.
            if (widthMin > widthMax)
                widthMax = widthMin;
            break;
        case LayoutOptionKind::AtLeastHeight:
            heightMin = FiniteLayoutSize(LayoutOptionFloat(option));
            if (heightMin > heightMax)
                heightMax = heightMin;
            break;
        case LayoutOptionKind::AtMostWidth:
            widthMax = FiniteLayoutSize(LayoutOptionFloat(option));
            // Here the minimum gives way, and stretch is turned off because the entry now has an
            // upper limit.
            if (widthMax < widthMin)
                widthMin = widthMax;
            widthStretch = 0;
            break;
        case LayoutOptionKind::AtMostHeight:
            heightMax = FiniteLayoutSize(LayoutOptionFloat(option));
            if (heightMax < heightMin)
                heightMin = heightMax;
            heightStretch = 0;
            break;
        case LayoutOptionKind::GrowWidth:
            // The number is stored as given, so factors above 1 are possible and 0 turns
            // stretching off.
            widthStretch = LayoutOptionInt(option);
            break;
        case LayoutOptionKind::GrowHeight:
            heightStretch = LayoutOptionInt(option);
            break;
        default:
            break;
        }
    }
    // Puts right a range that came in reversed: 50 to 30 becomes 50 to 50. A maximum of 0 is left
    // alone, since WrappedTextEntry reads 0 as not given.
    if (widthMax != 0.0f && widthMax < widthMin)
        widthMax = widthMin;
    if (heightMax != 0.0f && heightMax < heightMin)
        heightMax = heightMin;
}

void WrappedTextEntry::Construct(tollan::Ref<GUIStyle> style, tollan::Ref<GUIContent> content,
                                 ArrayRef<LayoutOption*> options)
{
    // The ranges start at 0, which stands for not given, so after the options any value other than
    // 0 is a request.
    LayoutEntry::Construct(0.0f, 0.0f, 0.0f, 0.0f, style);
    // The entry has a content object of its own because the text is measured later, after the
    // reserving call has returned.
    wrappedContent = New<GUIContent>(content);
    VirtualTakeOptions(options);
    // ComputeHeightRange overwrites heightMin and heightMax, so the requests are kept apart;
    // otherwise an earlier measured height would look like a request.
    requestedMinHeight = heightMin;
    requestedMaxHeight = heightMax;
}

// Fills in the limits that are still 0 from the text. With AtMostWidth 200 and a least width of 40
// the range becomes 40 to 200. Once both are nonzero, another call returns without measuring.
void WrappedTextEntry::ComputeWidthRange()
{
    if (widthMin != 0.0f && widthMax != 0.0f)
        return;
    float least = 0.0f, most = 0.0f;
    get_entryStyle()->CalcMinMaxWidth(wrappedContent, &least, &most);
    if (widthMin == 0.0f)
        widthMin = least;
    if (widthMax == 0.0f)
        widthMax = most;
}

void WrappedTextEntry::ComputeHeightRange()
{
    if (requestedMinHeight != 0.0f && requestedMaxHeight != 0.0f)
        return;
    // Uses the placed width, so PlaceHorizontally must have run in this layout. With no requests
    // and a measured height of 48, the range is 48 to 48; a new width gives a new height, since
    // the requests are unchanged.
    const float height = get_entryStyle()->CalcHeight(wrappedContent, placedRect.width);
    heightMin = requestedMinHeight != 0.0f ? requestedMinHeight : height;
    heightMax = requestedMaxHeight != 0.0f ? requestedMaxHeight : height;
}
} // namespace QuarnEngine
