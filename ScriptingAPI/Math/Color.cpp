// Color and Color32: channel-wise managed logic; the byte conversion clamps, scales and truncates.
#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Builds, blends, compares and prints float colours and converts them to and from byte colours.
// Construction and multiplication do not clamp, so channels may lie outside 0 to 1 until FromColor
// passes them through ChannelByte. Going back divides by 255, so a round trip can lose precision.
void Color::Construct(float newR, float newG, float newB, float newA)
{
    r = newR;
    g = newG;
    b = newB;
    a = newA;
}

void Color::Construct(float newR, float newG, float newB) { Construct(newR, newG, newB, 1.0f); }

Color Color::GetRed() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
Color Color::GetGreen() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
Color Color::GetBlue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
Color Color::GetWhite() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
Color Color::GetBlack() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
Color Color::GetClear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

Color Color::Lerp(Color from, Color to, float t)
{
    // Clamping t keeps the blend between the two ends: 1.5 acts as 1 and gives the second colour.
    t = Mathf::Clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// Alpha is scaled too, so white times 0.5 is also half transparent.
Color Color::op_Multiply(Color c, float d) { return {c.r * d, c.g * d, c.b * d, c.a * d}; }

bool Color::Equals(tollan::Object* other)
{
    if (other == nullptr || tollan::GetObjectClass(other) != ManagedClass())
        return false;
    const auto* value = static_cast<const Color*>(tollan::Unbox(other));
    return FloatEquals(r, value->r) && FloatEquals(g, value->g) && FloatEquals(b, value->b) && FloatEquals(a, value->a);
}

int32_t Color::GetHashCode()
{
    // Hashes the same four channels that Equals compares; the two must change together.
    Vector4 channels{r, g, b, a};
    return channels.GetHashCode();
}

tollan::String* Color::ToString()
{
    const float values[] = {r, g, b, a};
    return FormatFloats("RGBA({0}, {1}, {2}, {3})", values, 4);
}

void Color32::Construct(uint8_t newR, uint8_t newG, uint8_t newB, uint8_t newA)
{
    r = newR;
    g = newG;
    b = newB;
    a = newA;
}

namespace
{
/// Clamped to [0, 1], times 255, truncated; a NaN channel (which the clamp keeps) is byte 0.
uint8_t ChannelByte(float channel)
{
    // Truncation rounds down: 0.5 scales to 127.5 and gives 127, and 0.999 gives 254.
    const float scaled = Mathf::Clamp01(channel) * 255.0f;
    // Only NaN differs from itself, and casting it to an integer would be undefined.
    return scaled == scaled ? static_cast<uint8_t>(scaled) : 0;
}
} // namespace

Color32 Color32::FromColor(Color c) { return {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)}; }

Color Color32::ToColor(Color32 c)
{
    // Byte 51 gives 0.2 and byte 255 exactly 1, while 127 gives about 0.498.
    return {float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f};
}

tollan::String* Color32::ToString()
{
    const float values[] = {float(r), float(g), float(b), float(a)};
    return FormatFloats("RGBA({0}, {1}, {2}, {3})", values, 4);
}
} // namespace QuarnEngine
