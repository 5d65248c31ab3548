// LightProbes: a scene's light probes as the realtime GI side sees them: the probe count with each probe's
// baked coefficients, the probe sets (groups of probes GI solves together, keyed by hash) with their sorted
// index, and the realtime L1 values GI writes, attached only when there is one record per probe; and the cells
// (tetrahedra, and open cells outside the hull) that moving objects are located in and lit by blending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Runtime/Core/Math/Vector3f.h"

/// One probe set: its hash and its range of probes.
struct ProbeSetRecord
{
    Hash128 hash;
    int32_t firstProbe = 0;
    int32_t probeCount = 0;
};

/// A probe's realtime lighting: for red, green and blue in turn the four L1 values (q0, q1, q2, q3).
struct RealtimeProbeValues
{
    float values[12] = {};
};
static_assert(sizeof(RealtimeProbeValues) == 48, "the GI kit writes 48-byte probe records");

/// A tetrahedron of four probes, or an open cell outside the hull: three hull probes and -1 (cubic) or -2
/// (quadratic) as the fourth.
struct LightProbeCell
{
    int32_t vertices[4] = {0, 0, 0, 0};
    int32_t neighbours[4] = {-1, -1, -1, -1}; ///< the cell across the face opposite each vertex
    /// Row by row. Tetrahedron: the weights w0..w2 of p are its columns dotted with p - vertex 3. Open cell: the
    /// linear part of the coefficients of the polynomial in t.
    float matrix[9] = {};
    float extra[3] = {}; ///< open cell: the constant part of those coefficients
};

class LightProbes
{
public:
    /// Sets the probe positions, their outward hull rays and the cells.
    void SetTetrahedra(std::vector<Vector3f> positions, std::vector<Vector3f> hullRays,
                       std::vector<LightProbeCell> cells);
    const std::vector<LightProbeCell>& GetCells() const { return m_Cells; }

    /// Walks from `start` (0 when out of range) to the cell holding `position`, at most one step per cell; the
    /// cell it stopped on with its weights. `parameter` is written in open cells only.
    int32_t FindCell(const Vector3f& position, int32_t start, float weights[4], float& parameter) const;
    /// The blended coefficients at `position`: zero, then the probes of the cell found from `cell` (updated)
    /// times their weights. With no cells or probes `cell` becomes -1 and the weights 0.
    void GetInterpolatedProbe(const Vector3f& position, int32_t& cell, float weights[4], float& parameter,
                              SphericalHarmonicsL2& out, float realtimeScale) const;

    /// Sets the probes' baked coefficients; their count is the probe count.
    void SetBakedCoefficients(std::vector<SphericalHarmonicsL2> coefficients);
    int32_t GetProbeCount() const { return int32_t(m_Baked.size()); }

    /// Sets the probe-set records (the index is rebuilt).
    void SetProbeSets(std::vector<ProbeSetRecord> records);
    const std::vector<ProbeSetRecord>& GetProbeSets() const { return m_ProbeSets; }
    /// Rebuilds the index sorted by hash from the records; of records sharing a hash the first counts.
    void RebuildProbeSetIndex();
    /// The first probe of the probe set `hash`, or -1.
    int32_t FindProbeSetOffset(const Hash128& hash) const;

    /// Attaches `values` (not owned) when `count` equals the probe count, null only when there are no
    /// probes; anything else detaches. Returns whether values are attached.
    bool AttachRealtimeValues(const RealtimeProbeValues* values, size_t count);
    const RealtimeProbeValues* GetRealtimeValues() const { return m_Realtime; }

    /// The probe's baked coefficients (zero past them) plus its realtime values as L2 times `realtimeScale`.
    bool GetProbeCoefficients(int32_t probe, SphericalHarmonicsL2& out, float realtimeScale) const;

private:
    struct IndexEntry
    {
        Hash128 key;
        ProbeSetRecord record;
    };
    /// The weights of `position` in `cell`; in an open cell also its parameter.
    void CellWeights(const LightProbeCell& cell, const Vector3f& position, float weights[4], float& parameter) const;

    std::vector<SphericalHarmonicsL2> m_Baked;
    std::vector<Vector3f> m_Positions;
    std::vector<Vector3f> m_HullRays;
    std::vector<LightProbeCell> m_Cells;
    std::vector<ProbeSetRecord> m_ProbeSets;
    std::vector<IndexEntry> m_ProbeSetIndex;
    const RealtimeProbeValues* m_Realtime = nullptr;
    size_t m_RealtimeCount = 0;
};
