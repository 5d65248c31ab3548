/*
 * Owns the variants of one stage and picks the one whose keywords best fit a request.
 * m_SubPrograms and m_KeywordSets run in parallel, so an index found in the sets also names the
 * sub-program. FindSubProgram tries the cache, then scores the sets, makes the GPU program of the
 * winner if needed, and caches the result. A refused winner goes on the failed list instead, which
 * steers later searches to another variant.
 */
#include "Runtime/Shaders/Rendering/Program.h"

#include <climits>

#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"
#include "Runtime/Shaders/Rendering/SubProgram.h"

namespace Lumenkit
{
namespace
{
bool IsNullDevice()
{
    return GetGfxDevice().GetRenderer() == kGfxRendererNone;
}

bool Contains(const dynamic_array<ShaderKeywordSet>& sets, const ShaderKeywordSet& set)
{
    for (const ShaderKeywordSet& s : sets)
        if (s == set)
            return true;
    return false;
}
} // namespace

std::atomic<uint32_t> Program::s_ChoiceRevision{0};

Program::Program(int reserve, int stage) : m_Stage(stage)
{
    if (reserve > 0)
    {
        m_SubPrograms.reserve(size_t(reserve));
        m_KeywordSets.reserve(size_t(reserve));
    }
}

Program::~Program()
{
    // Tells holders of a remembered choice that its sub-program is about to disappear.
    NoteChoiceChange();
    GfxDevice& device = GetGfxDevice();
    for (SubProgram* subProgram : m_SubPrograms)
        device.DestroySubProgram(subProgram);
}

void Program::AddSubProgram(SubProgram* subProgram)
{
    if (subProgram == nullptr)
        return;
    NoteChoiceChange();
    m_Filled = true;
    GpuProgram* gpu = subProgram->GetGpuProgram();
    // A missing GPU program is no reason to reject: FindSubProgram calls EnsureGpuProgram once the
    // variant is chosen.
    if (gpu == nullptr || gpu->IsSupported() || IsNullDevice())
    {
        m_SubPrograms.push_back(subProgram);
        m_KeywordSets.push_back(subProgram->GetKeywords());
        return;
    }
    m_FailedKeywordSets.push_back(subProgram->GetKeywords());
    GetGfxDevice().DestroySubProgram(subProgram);
}

int Program::FindBestMatch(const ShaderKeywordSet& requested, const dynamic_array<ShaderKeywordSet>& sets,
                           const dynamic_array<ShaderKeywordSet>& failed)
{
    // Starting at INT_MIN lets a candidate with a negative score win when nothing better exists.
    int best = INT_MIN;
    int result = -1;
    for (size_t i = 0; i < sets.size(); ++i)
    {
        const ShaderKeywordSet& c = sets[i];
        const int matched = __builtin_popcountll(c.words[0] & requested.words[0]) +
                            __builtin_popcountll(c.words[1] & requested.words[1]);
        const int extra = __builtin_popcountll(c.words[0] & ~requested.words[0]) +
                          __builtin_popcountll(c.words[1] & ~requested.words[1]);
        // An unrequested keyword costs more than 15 matched ones gain. For a request of A and B,
        // the set {A} scores 1, {A, B} scores 2, {A, B, C} scores 2 - 16 = -14 and the empty set
        // 0. Equal scores keep the earlier candidate.
        const int score = matched - 16 * extra;
        if (score > best && !Contains(failed, c))
        {
            best = score;
            result = int(i);
        }
    }
    return result;
}

void Program::MarkFailed(const ShaderKeywordSet& set)
{
    if (!Contains(m_FailedKeywordSets, set))
        m_FailedKeywordSets.push_back(set);
}

SubProgram* Program::FindSubProgram(const Shader*, const Pass*, const ShaderKeywordSet& requested,
                                    ShaderKeywordSet& matched, int& status)
{
    status = 0;
    matched = requested;
    if (m_ProgramID == -1 && m_SubPrograms.empty())
        return nullptr;
    SubProgram* cached = nullptr;
    if (m_Cache.Find(requested, cached))
    {
        // A cached null is a remembered miss; matched then stays equal to the request.
        if (cached != nullptr)
            matched = cached->GetKeywords();
        return cached;
    }
    SubProgram* result = nullptr;
    const int i = FindBestMatch(requested, m_KeywordSets, m_FailedKeywordSets);
    if (i >= 0 && size_t(i) < m_SubPrograms.size())
    {
        result = m_SubPrograms[size_t(i)];
        matched = result->GetKeywords();
        result->EnsureGpuProgram();
        GpuProgram* gpu = result->GetGpuProgram();
        if ((gpu == nullptr || !gpu->IsSupported()) && !IsNullDevice())
        {
            // The refused variant is still returned, with the status telling the caller. Leaving
            // it out of the cache makes the next call search again, and the failed list then skips
            // this set.
            MarkFailed(requested);
            MarkFailed(matched);
            m_Filled = true;
            status = kSubProgramRefused;
            return result;
        }
    }
    m_Cache.Insert(requested, result);
    return result;
}

void Program::RemoveVariants(const dynamic_array<ShaderKeywordSet>& sets)
{
    // The cache holds pointers to sub-programs that may be destroyed below, so it is emptied
    // first.
    m_Cache.Reset();
    NoteChoiceChange();
    GfxDevice& device = GetGfxDevice();
    for (const ShaderKeywordSet& set : sets)
        for (size_t i = 0; i < m_SubPrograms.size();)
        {
            if (m_KeywordSets[i] != set)
            {
                ++i;
                continue;
            }
            device.DestroySubProgram(m_SubPrograms[i]);
            // The last element fills the gap in both arrays and i stays put, so the moved element
            // is tested too. This changes the order, which decides ties in FindBestMatch.
            m_SubPrograms[i] = m_SubPrograms.back();
            m_KeywordSets[i] = m_KeywordSets.back();
            m_SubPrograms.pop_back();
            m_KeywordSets.pop_back();
        }
}

void Program::UpdateUsesShadowKeywords()
{
    // Computed afresh from the kept sets, testing bits 6 to 8 of the first word; adding or
    // removing variants does not update the flag.
    m_UsesShadowKeywords = false;
    for (const ShaderKeywordSet& set : m_KeywordSets)
        if ((set.words[0] & 0x1C0) != 0)
            m_UsesShadowKeywords = true;
}
} // namespace Lumenkit
