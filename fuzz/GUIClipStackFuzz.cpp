// The GUI clip stack driven by random sequences of pass begins and ends, pushes (raw float rectangles,
// scrolls and offsets, with or without the offset taken from the matrix), pops, matrix changes (raw floats,
// or scales with a zero on one axis) and pointer positions up to the far-away pointer of a touch's second
// release. Misuse is refused with a log line; nothing it hands the device, the projection of a repaint or
// the clip-texture matrix, may hold a NaN or an infinity, and the root entry is never popped.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "fuzz/FuzzCoreRuntime.h"

namespace
{
struct Input
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool Done() const { return at >= size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    float Float()
    {
        const uint8_t kind = Byte();
        // Mostly small whole values, then the far pointer, then raw bits (NaN and infinities included).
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
    Vector2f Point() { return Vector2f{Float(), Float()}; }
};

void CheckDeviceFacing(const GUIClipStack& stack)
{
    for (float element : GetGUIClipTextureMatrix().m_Data)
        if (!std::isfinite(element))
            __builtin_trap();
    if (stack.entries.empty())
        return;
    Matrix4x4f projection;
    if (ComputeGUIClipProjection(stack, stack.entries.back(), 568.0f, 320.0f, projection))
        for (float element : projection.m_Data)
            if (!std::isfinite(element))
                __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzCoreRuntime(true);
    Input input{data, size};
    GUIClipStack stack;
    InputEvent event(0);
    event.type = input.Byte() & 1 ? kInputEventRepaint : kInputEventMouseDown;
    int steps = 0;
    while (!input.Done() && ++steps < 256)
    {
        switch (input.Byte() % 8)
        {
        case 0:
            event.mousePosition[0] = input.Float();
            event.mousePosition[1] = input.Float();
            event.delta[0] = input.Float();
            GUIClipBeginPass(stack, event);
            break;
        case 1:
            GUIClipEndPass(stack, event);
            break;
        case 2:
        case 3:
        {
            const Rectf rect = input.Rect();
            const Vector2f scroll = input.Point();
            const Vector2f offset = input.Point();
            GUIClipPush(stack, event, rect, scroll, offset, input.Byte() & 1);
            break;
        }
        case 4:
        {
            const size_t before = stack.entries.size();
            GUIClipPop(stack, event);
            if (before >= 1 && stack.entries.empty())
                __builtin_trap(); // the root stays
            break;
        }
        case 5:
        {
            Matrix4x4f matrix;
            if (input.Byte() & 1)
                for (float& element : matrix.m_Data)
                    element = input.Float();
            else
                matrix.SetScale(Vector3f{input.Float(), input.Float(), input.Byte() & 1 ? 0.0f : 1.0f});
            GUIClipSetMatrix(stack, event, matrix);
            break;
        }
        case 6:
            SetGUIClipRect(input.Rect());
            break;
        default:
        {
            const Vector2f local = GUIClipClipPoint(stack, input.Point());
            (void)GUIClipUnclipPoint(stack, local);
            break;
        }
        }
        CheckDeviceFacing(stack);
    }
    return 0;
}
