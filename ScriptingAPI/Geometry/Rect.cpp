// Rect: an axis-aligned rectangle as position and size (either may be negative), with exclusive max edges.
#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Stores a rectangle as a corner and a size and derives the edges, centre and tests from them. The
// max edges are computed as position plus size, so the edge setters rewrite the size to hold the
// opposite edge still. With a negative size the max edge lies below the min edge, and Contains is
// then false for every point; OverlapsAllowingInverse can reorder such edges first.
void Rect::Construct(float newX, float newY, float newWidth, float newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
}

void Rect::ConstructCopy(Rect source) { *this = source; }

Rect Rect::MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

Vector2 Rect::GetPosition() { return {x, y}; }
Vector2 Rect::GetSize() { return {width, height}; }
Vector2 Rect::GetCenter() { return {x + width * 0.5f, y + height * 0.5f}; }

void Rect::SetCenter(Vector2 value)
{
    // The size is kept and only the corner moves, so the current width and height must already be
    // right.
    x = value.x - width * 0.5f;
    y = value.y - height * 0.5f;
}

Vector2 Rect::GetMin() { return {GetXMin(), GetYMin()}; }
Vector2 Rect::GetMax() { return {GetXMax(), GetYMax()}; }
float Rect::GetXMin() { return x; }
float Rect::GetYMin() { return y; }
float Rect::GetXMax() { return x + width; }
float Rect::GetYMax() { return y + height; }

void Rect::SetXMin(float value)
{
    // The width is computed first because it needs the old x. With x 2 and width 5, setting 4
    // gives width 7 - 4 = 3 and then x 4, so the right edge stays at 7.
    width = (x + width) - value;
    x = value;
}

void Rect::SetYMin(float value)
{
    height = (y + height) - value;
    y = value;
}

void Rect::SetXMax(float value) { width = value - x; }
void Rect::SetYMax(float value) { height = value - y; }

bool Rect::Contains(Vector2 point)
{
    return point.x >= GetXMin() && point.x < GetXMax() && point.y >= GetYMin() && point.y < GetYMax();
}

bool Rect::Contains(Vector3 point) { return Contains(Vector2{point.x, point.y}); }

bool Rect::Overlaps(Rect other)
{
    // The comparisons are strict, so rectangles that only share an edge do not overlap.
    return other.GetXMax() > GetXMin() && other.GetXMin() < GetXMax() && other.GetYMax() > GetYMin() &&
           other.GetYMin() < GetYMax();
}

bool Rect::OverlapsAllowingInverse(Rect other, bool allowInverse)
{
    // Works on copies, so neither this rectangle nor the caller's is reordered.
    Rect self = *this;
    if (allowInverse)
    {
        self = NormalizeMinMax(self);
        other = NormalizeMinMax(other);
    }
    return self.Overlaps(other);
}

Rect Rect::NormalizeMinMax(Rect rect)
{
    if (rect.GetXMin() > rect.GetXMax())
    {
        // The old edge is saved because SetXMin overwrites x. With x 5 and width -3 the edges are
        // 5 and 2: SetXMin(2) gives x 2 and width 0, then SetXMax(5) gives width 3.
        const float xMin = rect.GetXMin();
        rect.SetXMin(rect.GetXMax());
        rect.SetXMax(xMin);
    }
    if (rect.GetYMin() > rect.GetYMax())
    {
        const float yMin = rect.GetYMin();
        rect.SetYMin(rect.GetYMax());
        rect.SetYMax(yMin);
    }
    return rect;
}

bool Rect::op_Equality(Rect lhs, Rect rhs)
{
    return lhs.x == rhs.x && lhs.y == rhs.y && lhs.width == rhs.width && lhs.height == rhs.height;
}

bool Rect::op_Inequality(Rect lhs, Rect rhs) { return !op_Equality(lhs, rhs); }

bool Rect::Equals(tollan::Object* other)
{
    // The exact class is checked before unboxing, since the cast below reads the value as a Rect.
    if (other == nullptr || tollan::GetObjectClass(other) != ManagedClass())
        return false;
    const auto* value = static_cast<const Rect*>(tollan::Unbox(other));
    return FloatEquals(x, value->x) && FloatEquals(y, value->y) && FloatEquals(width, value->width) &&
           FloatEquals(height, value->height);
}

int32_t Rect::GetHashCode()
{
    // The differing shifts matter: with plain XOR, a rectangle whose x equals its width and y
    // equals its height would hash to 0.
    return FloatBits(x) ^ ShiftLeft(FloatBits(width), 2) ^ (FloatBits(y) >> 2) ^ (FloatBits(height) >> 1);
}

tollan::String* Rect::ToString()
{
    const float values[] = {x, y, width, height};
    return FormatFloats("(x:{0}, y:{1}, width:{2}, height:{3})", values, 4);
}
} // namespace QuarnEngine
