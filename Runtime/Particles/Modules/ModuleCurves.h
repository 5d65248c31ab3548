// The curve evaluations the per-particle modules share: a particle's random factor for a module, the
// per-frame value of one module curve, and the three-curve vectors of the force and velocity modules with
// their evaluation path chosen once per call.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"

/// A generator seeded with a particle's seed plus a module's id (32-bit wrap-around).
inline ParticleRandom ModuleRandom(uint32_t particleSeed, uint32_t moduleId)
{
    ParticleRandom random;
    random.Seed(particleSeed + moduleId);
    return random;
}

/// The first float draw of ModuleRandom.
inline float ModuleRandomFloat(uint32_t particleSeed, uint32_t moduleId)
{
    ParticleRandom random = ModuleRandom(particleSeed, moduleId);
    return random.NextFloat();
}

inline bool IsRandomCurveState(int16_t state)
{
    return state == kMinMaxCurveRandomBetweenCurves || state == kMinMaxCurveRandomBetweenConstants;
}

/// The max curve times the scalar at t, blended towards the min curve by r in the random-between-curves
/// state only: the general form for curves without fast forms.
inline float EvaluateGeneralCurve(const MinMaxCurve& curve, float t, float r)
{
    const float high = curve.maxCurve.EvaluateWithoutCache(t) * curve.scalar;
    if (curve.minMaxState != kMinMaxCurveRandomBetweenCurves)
        return high;
    const float low = curve.minCurve.EvaluateWithoutCache(t) * curve.scalar;
    return high * r + low * (1.0f - r);
}

/// The per-frame value of a module curve at t for the factor r: a constant's scalar; with fast forms the
/// blend of both in the random states, else the max form; otherwise the general form.
inline float EvaluateModuleCurve(const MinMaxCurve& curve, float t, float r)
{
    if (curve.minMaxState == kMinMaxCurveConstant)
        return curve.scalar;
    if (!curve.isOptimized)
        return EvaluateGeneralCurve(curve, t, r);
    if (IsRandomCurveState(curve.minMaxState))
        return (1.0f - r) * curve.optimizedCurves[1].Evaluate(t) + r * curve.optimizedCurves[0].Evaluate(t);
    return curve.optimizedCurves[0].Evaluate(t);
}

/// How a three-curve vector is evaluated for every particle of one call.
enum class CurveTriplePath
{
    /// All three constant: the scalars.
    kConstant,
    /// All three with fast forms and in random states: each blends its two forms by its factor.
    kOptimizedRandom,
    /// All three with fast forms otherwise: each its max form (a constant too).
    kOptimized,
    /// Each the general form, whatever its state.
    kGeneral,
};

inline CurveTriplePath ChooseCurveTriplePath(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    if (x.minMaxState == kMinMaxCurveConstant && y.minMaxState == kMinMaxCurveConstant &&
        z.minMaxState == kMinMaxCurveConstant)
        return CurveTriplePath::kConstant;
    if (!(x.isOptimized && y.isOptimized && z.isOptimized))
        return CurveTriplePath::kGeneral;
    if (IsRandomCurveState(x.minMaxState) && IsRandomCurveState(y.minMaxState) && IsRandomCurveState(z.minMaxState))
        return CurveTriplePath::kOptimizedRandom;
    return CurveTriplePath::kOptimized;
}

/// The vector of the three curves at t with the factors r[0 ... 2] along `path`.
inline Vector3f EvaluateCurveTriple(CurveTriplePath path, const MinMaxCurve& x, const MinMaxCurve& y,
                                    const MinMaxCurve& z, float t, const float r[3])
{
    switch (path)
    {
    case CurveTriplePath::kConstant:
        return {x.scalar, y.scalar, z.scalar};
    case CurveTriplePath::kOptimizedRandom:
    {
        auto blend = [t](const MinMaxCurve& c, float f)
        { return (1.0f - f) * c.optimizedCurves[1].Evaluate(t) + f * c.optimizedCurves[0].Evaluate(t); };
        return {blend(x, r[0]), blend(y, r[1]), blend(z, r[2])};
    }
    case CurveTriplePath::kOptimized:
        return {x.optimizedCurves[0].Evaluate(t), y.optimizedCurves[0].Evaluate(t), z.optimizedCurves[0].Evaluate(t)};
    case CurveTriplePath::kGeneral:
        break;
    }
    return {EvaluateGeneralCurve(x, t, r[0]), EvaluateGeneralCurve(y, t, r[1]), EvaluateGeneralCurve(z, t, r[2])};
}

/// Three float draws of ModuleRandom, in order.
inline void ModuleRandomFloats(uint32_t particleSeed, uint32_t moduleId, float r[3])
{
    ParticleRandom random = ModuleRandom(particleSeed, moduleId);
    r[0] = random.NextFloat();
    r[1] = random.NextFloat();
    r[2] = random.NextFloat();
}

/// The two forms of a curve (0 from the max curve, 1 from the min curve or the max curve again) integrated once
/// and, on request, twice, for the closed-form simulation: the fast forms when asked and built, else the
/// polynomial forms with the curve's scalar.
class IntegratedCurvePair
{
public:
    IntegratedCurvePair(const MinMaxCurve& curve, bool useFastForms, bool withDoubleIntegral)
        : m_Fast(useFastForms && curve.isOptimized)
    {
        for (int k = 0; k < 2; ++k)
        {
            if (m_Fast)
            {
                m_FastOnce[k] = m_FastTwice[k] = curve.optimizedCurves[k];
                m_FastOnce[k].Integrate();
                if (withDoubleIntegral)
                    m_FastTwice[k].DoubleIntegrate();
            }
        }
        if (!m_Fast)
        {
            curve.BuildPolynomialCurves(m_PolyOnce[0], m_PolyOnce[1], curve.minMaxState, curve.scalar);
            m_PolyTwice[0] = m_PolyOnce[0];
            m_PolyTwice[1] = m_PolyOnce[1];
            m_PolyOnce[0].Integrate();
            m_PolyOnce[1].Integrate();
            if (withDoubleIntegral)
            {
                m_PolyTwice[0].DoubleIntegrate();
                m_PolyTwice[1].DoubleIntegrate();
            }
        }
    }

    /// The integral over 0 ... t of form k.
    float Integral(int k, float t) const
    {
        return m_Fast ? m_FastOnce[k].EvaluateIntegrated(t) : m_PolyOnce[k].EvaluateIntegrated(t);
    }
    /// The double integral over 0 ... t of form k.
    float DoubleIntegral(int k, float t) const
    {
        return m_Fast ? m_FastTwice[k].EvaluateDoubleIntegrated(t) : m_PolyTwice[k].EvaluateDoubleIntegrated(t);
    }
    /// The integrals of both forms blended by r towards the max form.
    float BlendedIntegral(float t, float r) const { return (1.0f - r) * Integral(1, t) + r * Integral(0, t); }
    float BlendedDoubleIntegral(float t, float r) const
    {
        return r * DoubleIntegral(0, t) + (1.0f - r) * DoubleIntegral(1, t);
    }

private:
    bool m_Fast;
    OptimizedPolyCurve m_FastOnce[2];
    OptimizedPolyCurve m_FastTwice[2];
    PolynomialCurve m_PolyOnce[2];
    PolynomialCurve m_PolyTwice[2];
};
