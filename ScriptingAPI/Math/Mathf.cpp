// Mathf: each member evaluates its formula in the written order; the platform wrappers go through double.
#include <cmath>
#include <cstdint>
#include <limits>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/Random.h"
#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Supplies scalar maths to scripts: thin wrappers over the C++ library, plus clamping,
// interpolation and smoothing built on one another. Conversions to int round in double and then go
// through SaturatingToInt. Mathf's static constructor picks Epsilon from the constants stored
// here, so these must be set first; Approximately reads the result.
void MathfInternal::StaticConstructor()
{
    StaticFields* statics = Statics();
    statics->FloatMinNormal = 1.17549435e-38f;
    statics->FloatMinDenormal = 1.4e-45f;
    statics->IsFlushToZeroEnabled = true;
}

void Mathf::StaticConstructor()
{
    const MathfInternal::StaticFields* constants = MathfInternal::Statics();
    // Where denormals are flushed to zero, the smallest denormal would act as 0, so the smallest
    // normal float is used instead.
    Statics()->Epsilon = constants->IsFlushToZeroEnabled ? constants->FloatMinNormal : constants->FloatMinDenormal;
}

float Mathf::Sin(float f) { return static_cast<float>(std::sin(double(f))); }
float Mathf::Cos(float f) { return static_cast<float>(std::cos(double(f))); }
float Mathf::Acos(float f) { return static_cast<float>(std::acos(double(f))); }
float Mathf::Atan2(float y, float x) { return static_cast<float>(std::atan2(double(y), double(x))); }
float Mathf::Pow(float f, float p) { return static_cast<float>(std::pow(double(f), double(p))); }

float Mathf::Log(float f, float p)
{
    const double quotient = std::log(double(f)) / std::log(double(p));
    // Turns a negative zero into a plain one: Log(1, 0.5) divides 0 by a negative number.
    return quotient == 0.0 ? 0.0f : static_cast<float>(quotient);
}

float Mathf::Sqrt(float f) { return std::sqrt(f); }
float Mathf::Abs(float f) { return std::fabs(f); }

int32_t Mathf::AbsInt(int32_t value)
{
    // The most negative int has no positive twin: it is returned as it is.
    if (value >= 0 || value == std::numeric_limits<int32_t>::min())
        return value;
    return -value;
}

// A NaN on either side fails the comparison and yields b, so Min(NaN, 1) is 1 but Min(1, NaN) is
// NaN.
float Mathf::Min(float a, float b) { return a < b ? a : b; }
int32_t Mathf::MinInt(int32_t a, int32_t b) { return a < b ? a : b; }
float Mathf::Max(float a, float b) { return a > b ? a : b; }
int32_t Mathf::MaxInt(int32_t a, int32_t b) { return a > b ? a : b; }

namespace
{
const float* FloatsOf(tollan::Array* values, int64_t& count)
{
    if (values == nullptr)
        tollan::RaiseException(tollan::CreateCoreException("NullReferenceException", ""));
    count = tollan::GetArrayLength(values);
    return static_cast<const float*>(tollan::GetArrayData(values));
}
} // namespace

float Mathf::MinOf(tollan::ArrayRef<float> values)
{
    int64_t count = 0;
    const float* items = FloatsOf(values.Get(), count);
    if (count == 0)
        return 0.0f;
    // A NaN in first place stays the result, as no comparison with it succeeds; a later NaN is
    // skipped.
    float result = items[0];
    for (int64_t i = 1; i < count; ++i)
        if (items[i] < result)
            result = items[i];
    return result;
}

float Mathf::MaxOf(tollan::ArrayRef<float> values)
{
    int64_t count = 0;
    const float* items = FloatsOf(values.Get(), count);
    if (count == 0)
        return 0.0f;
    // Starting from the first element rather than 0 keeps all-negative input right: -3 and -1 give
    // -1.
    float result = items[0];
    for (int64_t i = 1; i < count; ++i)
        if (items[i] > result)
            result = items[i];
    return result;
}

float Mathf::Ceil(float f) { return std::ceil(f); }
float Mathf::Floor(float f) { return std::floor(f); }
// Casting a value beyond the int range directly would be undefined, hence the helper.
int32_t Mathf::CeilToInt(float f) { return SaturatingToInt(std::ceil(double(f))); }
int32_t Mathf::FloorToInt(float f) { return SaturatingToInt(std::floor(double(f))); }

namespace
{
/// Nearest integer, exact halves to the even neighbour, on the double value.
double RoundHalfEven(double x)
{
    double integral = 0.0;
    // Both parts carry the sign of x: -2.5 splits into -2 and -0.5.
    const double fraction = std::modf(x, &integral);
    if (x >= 0.0)
    {
        if (fraction != 0.5)
            return std::floor(x + 0.5);
        // Exact halves go by the parity of the whole part: 2.5 gives 2, 3.5 gives 4.
        return std::fmod(integral, 2.0) == 0.0 ? integral : integral + 1.0;
    }
    if (fraction != -0.5)
        return std::ceil(x - 0.5);
    return std::fmod(integral, 2.0) == 0.0 ? integral : integral - 1.0;
}
} // namespace

float Mathf::Round(float f) { return static_cast<float>(RoundHalfEven(double(f))); }
int32_t Mathf::RoundToInt(float f) { return SaturatingToInt(RoundHalfEven(double(f))); }

// Zero counts as positive, so the result is never 0; NaN gives -1.
float Mathf::Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

float Mathf::Clamp(float value, float min, float max)
{
    // The lower bound is tested first, so with crossed bounds Clamp(5, 10, 0) gives 10.
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int32_t Mathf::ClampInt(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

// NaN fails both tests and passes through.
float Mathf::Clamp01(float value)
{
    if (value < 0.0f)
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    return value;
}

float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Mathf::LerpAngle(float a, float b, float t)
{
    // Takes the shorter way round: from 350 to 10 the difference -340 wraps to 20. The result is
    // not wrapped, so halfway is 360.
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return a + delta * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta)
{
    // Landing on the target here prevents overshoot: with a step of 3, 0 moves towards 10 as 3,
    // while 9 becomes 10.
    if (Abs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

bool Mathf::Approximately(float a, float b)
{
    // The tolerance grows with the operands, about 0.001 at 1000; near zero the Epsilon term takes
    // over.
    return Abs(b - a) < Max(1e-06f * Max(Abs(a), Abs(b)), Statics()->Epsilon * 8.0f);
}

float Mathf::SmoothDamp(float current, float target, float* currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    if (currentVelocity == nullptr)
        tollan::RaiseException(tollan::CreateCoreException("NullReferenceException", ""));
    // The lower limit keeps the division for omega away from zero.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x); a zero deltaTime gives 1 and leaves the position
    // unchanged.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Caps the distance considered, and with it the speed: maxSpeed 10 and smoothTime 0.5 allow 5.
    // The target is then moved to match.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (*currentVelocity + omega * change) * deltaTime;
    float output = target + (change + temp) * e;
    // True when the step reaches or passes the real target from either side; it then stops there
    // with no velocity left to carry it past.
    if ((originalTarget - current > 0.0f) == (output > originalTarget))
    {
        output = originalTarget;
        *currentVelocity = 0.0f;
    }
    else
        *currentVelocity = (*currentVelocity - omega * temp) * e;
    return output;
}

// Rounding down keeps negative input in range: Repeat(-1, 3) is 2. A zero length gives NaN.
float Mathf::Repeat(float t, float length) { return t - Floor(t / length) * length; }

float Mathf::InverseLerp(float a, float b, float value)
{
    // Equal ends would divide by zero. Reversed ends work: InverseLerp(10, 0, 2) is 0.8.
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}

int64_t Mathf::RandomToLong(tollan::RandomObject* random)
{
    tollan::Object* error = nullptr;
    tollan::Array* bytes = tollan::NewArray(tollan::GetCoreClasses().byte, 8, &error);
    if (bytes == nullptr)
        tollan::RaiseException(error);
    if (random == nullptr)
        tollan::RaiseException(nullptr);
    random->NextBytes(bytes);
    const auto* data = static_cast<const uint8_t*>(tollan::GetArrayData(bytes));
    uint64_t value = 0;
    // Running from the last byte down makes data[0] the lowest on any host: bytes 1, 2 and six
    // zeros give 513.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | data[i];
    // Clearing the top bit keeps the result from being negative.
    return static_cast<int64_t>(value & 0x7FFFFFFFFFFFFFFFull);
}
} // namespace QuarnEngine
