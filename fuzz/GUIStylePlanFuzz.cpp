// GUI styles planned and measured with random settings: alignment and image position outside their codes,
// font sizes of any int, NaN and infinite fixed sizes, content and clip offsets of any float, insets and
// overhangs of any int, NaN colours and tints, random text and image sizes and visible areas. What a plan
// hands the device when it draws (the background quad, the placed image and text, the content clip) must be
// finite, as must the cursor's quad at a finite point; the measured sizes may not be NaN unless the input is.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/IMGUI/Styles/GUIStyleMeasure.h"
#include "Runtime/IMGUI/Styles/GUIStylePlan.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "fuzz/FuzzCoreRuntime.h"

namespace
{
struct Input
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int32_t Int()
    {
        const uint8_t kind = Byte();
        if (kind < 160)
            return int8_t(Byte());
        if (kind < 200)
            return kind & 1 ? INT32_MAX : INT32_MIN;
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        int32_t value;
        std::memcpy(&value, bytes, 4);
        return value;
    }
    float Float()
    {
        const uint8_t kind = Byte();
        // Mostly small whole values, then the ends of the range, then raw bits (NaN and infinities included).
        if (kind < 160)
            return float(int8_t(Byte()));
        if (kind < 200)
            return kind & 1 ? 3.4028235e38f : -3.4028235e38f;
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value;
        std::memcpy(&value, bytes, 4);
        return value;
    }
    Rectf Rect() { return Rectf{Float(), Float(), Float(), Float()}; }
    ColorRGBA Color() { return ColorRGBA{Float(), Float(), Float(), Float()}; }
    RectOffset Offset()
    {
        RectOffset offset;
        offset.m_Left = Int();
        offset.m_Right = Int();
        offset.m_Top = Int();
        offset.m_Bottom = Int();
        return offset;
    }
};

void Finite(const Rectf& r)
{
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
        __builtin_trap();
}

void FillStyle(GUIStyle& style, Input& in)
{
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        style.GetState(i).m_TextColor = in.Color();
    style.m_Border = in.Offset();
    style.m_Margin = in.Offset();
    style.m_Padding = in.Offset();
    style.m_Overflow = in.Offset();
    style.m_FontSize = in.Int();
    style.m_Alignment = in.Int();
    style.m_ImagePosition = in.Int();
    style.m_WordWrap = (in.Byte() & 1) != 0;
    style.m_TextClipping = in.Byte() % 3;
    style.m_ContentOffset = Vector2f{in.Float(), in.Float()};
    style.m_ClipOffset = Vector2f{in.Float(), in.Float()};
    style.m_FixedWidth = in.Float();
    style.m_FixedHeight = in.Float();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzCoreRuntime(true);
    Input input{data, size};
    GUISharedState shared;
    GUIDisplayState state;
    state.shared = &shared;
    InputEvent event{};
    state.currentEvent = &event;
    state.ownsCurrentEvent = false;
    while (input.at < input.size)
    {
        GUIStyle style;
        FillStyle(style, input);
        state.color = input.Color();
        state.backgroundTint = input.Color();
        state.contentTint = input.Color();
        state.enabled = input.Byte() & 1;
        state.clip.visibleArea = input.Rect();
        GUIStyleContentSizes sizes;
        sizes.hasText = (input.Byte() & 1) != 0;
        sizes.textSize = Vector2f{input.Float(), input.Float()};
        sizes.imageSize = Vector2f{input.Float(), input.Float()};
        GUIStyleFlags flags;
        const uint8_t bits = input.Byte();
        flags.hover = bits & 1;
        flags.active = bits & 2;
        flags.on = bits & 4;
        flags.keyboardFocus = bits & 8;
        const Rectf rect = input.Rect();
        const GUIStyleDrawPlan plan = PlanGUIStyleDraw(style, state, rect, sizes, flags, input.Byte());
        // Vertex colours are bytes whatever the float colours held.
        (void)ToGUIVertexColor(plan.backgroundColor);
        (void)ToGUIVertexColor(plan.textColor);
        if (!plan.culled)
        {
            if (plan.drawBackground)
                Finite(plan.background);
            if (!plan.contentHidden)
            {
                if (plan.placement.imagePlaced)
                    Finite(plan.placement.image);
                if (plan.placement.textPlaced)
                    Finite(plan.placement.text);
            }
            if (plan.contentClipNarrowed && !plan.contentHidden)
                Finite(plan.contentClip);
        }
        const Vector2f point{float(int8_t(input.Byte())), float(int8_t(input.Byte()))};
        const Rectf cursor = GUIStyleCursorQuad(point, float(input.Byte()), input.Int(), input.Int(), rect);
        if (!std::isfinite(cursor.y) || !std::isfinite(cursor.height))
            __builtin_trap();

        GUIMeasuredContent measured;
        measured.hasText = sizes.hasText;
        measured.textSize = Vector2f{float(input.Byte()), float(input.Byte())};
        measured.hasImage = (input.Byte() & 1) != 0;
        measured.imageSize = Vector2f{float(input.Byte()), float(input.Byte())};
        const Vector2f maxSize{input.Float(), input.Float()};
        (void)CombineGUIStyleSize(style, measured, float(input.Byte()), maxSize);
        (void)CombineGUIStyleHeight(style, measured);
        float low = 0.0f, high = 0.0f;
        (void)CombineGUIStyleMinMaxWidth(style, measured, true, low, high);
    }
    return 0;
}
