/*
 * Stores baked coefficients, finds a probe set's first probe by hash, and sums baked and realtime
 * light for one probe. The baked count governs the realtime pointer: attaching is checked against
 * it, and new baked data with another count detaches. Baked data therefore goes in before the
 * realtime values.
 */
#include "Runtime/Lighting/Probes/LightProbes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// The sort and the binary search must share this byte order; changing it for one alone would break
// lookups.
bool HashLess(const Hash128& a, const Hash128& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof(a.bytes)) < 0;
}
} // namespace

void LightProbes::SetBakedCoefficients(std::vector<SphericalHarmonicsL2> coefficients)
{
    m_Baked = std::move(coefficients);
    // Values sized for the old count no longer fit.
    if (m_Realtime != nullptr && m_RealtimeCount != m_Baked.size())
        AttachRealtimeValues(nullptr, 0);
}

void LightProbes::SetProbeSets(std::vector<ProbeSetRecord> records)
{
    m_ProbeSets = std::move(records);
    RebuildProbeSetIndex();
}

void LightProbes::RebuildProbeSetIndex()
{
    m_ProbeSetIndex.clear();
    m_ProbeSetIndex.reserve(m_ProbeSets.size());
    for (const ProbeSetRecord& record : m_ProbeSets)
        m_ProbeSetIndex.push_back(IndexEntry{record.hash, record});
    // Stable, so records with equal hashes keep their order from m_ProbeSets and lower_bound lands
    // on the earliest.
    std::stable_sort(m_ProbeSetIndex.begin(), m_ProbeSetIndex.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return HashLess(a.key, b.key); });
}

int32_t LightProbes::FindProbeSetOffset(const Hash128& hash) const
{
    const auto at = std::lower_bound(m_ProbeSetIndex.begin(), m_ProbeSetIndex.end(), hash,
                                     [](const IndexEntry& entry, const Hash128& key) { return HashLess(entry.key, key); });
    if (at == m_ProbeSetIndex.end() || !(at->key == hash))
        return -1;
    return at->record.firstProbe;
}

bool LightProbes::AttachRealtimeValues(const RealtimeProbeValues* values, size_t count)
{
    // Null fits only zero probes, yet either outcome stores null, so passing null always detaches.
    const bool fits = values != nullptr ? count == m_Baked.size() : m_Baked.empty();
    m_Realtime = fits ? values : nullptr;
    m_RealtimeCount = fits && values != nullptr ? count : 0;
    return m_Realtime != nullptr;
}

bool LightProbes::GetProbeCoefficients(int32_t probe, SphericalHarmonicsL2& out, float realtimeScale) const
{
    out = SphericalHarmonicsL2{};
    if (probe >= 0 && size_t(probe) < m_Baked.size())
        out = m_Baked[size_t(probe)];
    if (m_Realtime != nullptr && probe >= 0 && size_t(probe) < m_RealtimeCount)
    {
        const float* q = m_Realtime[probe].values;
        for (int channel = 0; channel < 3; ++channel, q += 4)
        {
            // The last three values are doubled and reordered: at scale 1, q = (1, 0.5, 0.25, 0)
            // adds 1, 0.5, 0 and 1 to coefficients 0 to 3. Higher coefficients stay as baked.
            out.Get(channel, 0) += q[0] * realtimeScale;
            out.Get(channel, 1) += 2.0f * q[2] * realtimeScale;
            out.Get(channel, 2) += 2.0f * q[3] * realtimeScale;
            out.Get(channel, 3) += 2.0f * q[1] * realtimeScale;
        }
    }
    return true;
}
