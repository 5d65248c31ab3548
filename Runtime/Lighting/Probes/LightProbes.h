// LightProbes: a scene's light probes as the realtime GI side sees them: the probe count with each probe's
// baked coefficients, the probe sets (groups of probes GI solves together, keyed by hash) with their sorted
// index, and the realtime L1 values GI writes, attached only when there is one record per probe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Core/Math/SphericalHarmonics.h"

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

class LightProbes
{
public:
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
    std::vector<SphericalHarmonicsL2> m_Baked;
    std::vector<ProbeSetRecord> m_ProbeSets;
    std::vector<IndexEntry> m_ProbeSetIndex;
    const RealtimeProbeValues* m_Realtime = nullptr;
    size_t m_RealtimeCount = 0;
};
