// Matrix4x4: element access, products and point transforms as managed logic; TRS through its internal call.
#include <cstdint>

#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
// Every index in this code rests on the sixteen floats being contiguous from m00, column after
// column. Reordering the fields would silently change the meaning of each index.
const float* Elements(const Matrix4x4& m) { return &m.m00; }
float* Elements(Matrix4x4& m) { return &m.m00; }

/// Element `index` (computed wide, so no index overflows); others raise.
float ElementAt(const Matrix4x4& m, int64_t index)
{
    if (index < 0 || index > 15)
        RaiseIndexOutOfRange("Matrix4x4 index outside 0 to 15");
    return Elements(m)[index];
}

// Unchecked, for loops whose row and column stay within 0 to 3. Row 1, column 3 is element 1 + 12
// = 13.
float At(const Matrix4x4& m, int row, int column) { return Elements(m)[row + column * 4]; }
} // namespace

float Matrix4x4::get_Item(int32_t index) { return ElementAt(*this, index); }

// Only the combined index is checked, not row and column separately: (4, 0) gives 4 and reads the
// same element as (0, 1), while (0, 4) gives 16 and raises.
float Matrix4x4::GetElement(int32_t row, int32_t column) { return ElementAt(*this, int64_t(row) + int64_t(column) * 4); }

Vector4 Matrix4x4::GetColumn(int32_t i)
{
    // A multiple of four, so either all four reads are in range or the first one raises; column 4
    // starts at 16.
    const int64_t first = int64_t(i) * 4;
    return {ElementAt(*this, first), ElementAt(*this, first + 1), ElementAt(*this, first + 2), ElementAt(*this, first + 3)};
}

Matrix4x4 Matrix4x4::get_identity()
{
    Matrix4x4 m{};
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s)
{
    Matrix4x4 value{};
    INTERNAL_CALL_TRS(&pos, &q, &s, &value);
    return value;
}

// Column-vector order: for affine matrices, transforming a point by the result applies rhs first,
// then lhs. The brackets fix the order of the additions, and with it the float rounding.
Matrix4x4 Matrix4x4::op_Multiply(Matrix4x4 lhs, Matrix4x4 rhs)
{
    Matrix4x4 result{};
    float* out = Elements(result);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            out[row + column * 4] = ((At(lhs, row, 0) * At(rhs, 0, column) + At(lhs, row, 1) * At(rhs, 1, column)) +
                                     At(lhs, row, 2) * At(rhs, 2, column)) +
                                    At(lhs, row, 3) * At(rhs, 3, column);
    return result;
}

// Full projective transform: the point is extended with 1, and the result is divided by the bottom
// row's w. An affine matrix has w = 1, so MultiplyPoint3x4 gives the same result without that row.
Vector3 Matrix4x4::MultiplyPoint(Vector3 v)
{
    const float x = m03 + (m00 * v.x + m01 * v.y + m02 * v.z);
    const float y = m13 + (m10 * v.x + m11 * v.y + m12 * v.z);
    const float z = m23 + (m20 * v.x + m21 * v.y + m22 * v.z);
    const float w = m33 + (m30 * v.x + m31 * v.y + m32 * v.z);
    const float s = 1.0f / w;
    return {x * s, y * s, z * s};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 v)
{
    return {m03 + (m00 * v.x + m01 * v.y + m02 * v.z), m13 + (m10 * v.x + m11 * v.y + m12 * v.z),
            m23 + (m20 * v.x + m21 * v.y + m22 * v.z)};
}

bool Matrix4x4::Equals(tollan::Object* other)
{
    // The class must match before unboxing, because the unboxed memory is read as sixteen floats.
    if (other == nullptr || tollan::GetObjectClass(other) != ManagedClass())
        return false;
    const auto* value = static_cast<const Matrix4x4*>(tollan::Unbox(other));
    for (int i = 0; i < 16; ++i)
        if (!FloatEquals(Elements(*this)[i], Elements(*value)[i]))
            return false;
    return true;
}

int32_t Matrix4x4::GetHashCode()
{
    // Signed ints, so the right shifts below copy the sign bit; the differing shifts make the
    // column order count.
    int32_t columns[4];
    for (int32_t i = 0; i < 4; ++i)
        columns[i] = GetColumn(i).GetHashCode();
    return columns[0] ^ ShiftLeft(columns[1], 2) ^ (columns[2] >> 2) ^ (columns[3] >> 1);
}

tollan::String* Matrix4x4::ToString()
{
    float values[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            values[row * 4 + column] = At(*this, row, column);
    return FormatFloats("{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n", values, 16);
}
} // namespace QuarnEngine
