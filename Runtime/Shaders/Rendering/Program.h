// Lumenkit::Program: the compiled variants of one stage of a pass, the choice of the variant that best fits a
// draw's keywords (cached per requested set), and the keyword sets whose variants the device refused.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"
#include "Runtime/Shaders/Rendering/SubProgramVariantCache.h"

class Shader;

namespace Lumenkit
{
class Pass;
class SubProgram;

/// The status FindSubProgram gives when the chosen variant's GPU program was refused.
inline constexpr int kSubProgramRefused = 2;

/// Allocated with QUARN_NEW under label Shader; released with Release(kMemShader).
class Program : public ThreadSharedObject
{
public:
    Program(int reserve, int stage);
    /// Hands every sub-program to GfxDevice::DestroySubProgram.
    ~Program() override;

    /// Takes ownership of `subProgram`: kept unless its GPU program exists and is unsupported on a real device,
    /// in which case its keyword set is marked failed and it is destroyed at once.
    void AddSubProgram(SubProgram* subProgram);
    /// The variant for `requested` (null when none fits); `matched` receives its keyword set. `status` is
    /// kSubProgramRefused when the chosen variant's GPU program was refused (nothing is cached then).
    SubProgram* FindSubProgram(const Shader* shader, const Pass* pass, const ShaderKeywordSet& requested,
                               ShaderKeywordSet& matched, int& status);
    /// The index of the best candidate in `sets` for `requested`, skipping those in `failed`; -1 when none.
    static int FindBestMatch(const ShaderKeywordSet& requested, const dynamic_array<ShaderKeywordSet>& sets,
                             const dynamic_array<ShaderKeywordSet>& failed);
    void MarkFailed(const ShaderKeywordSet& set);
    /// Clears the cache and destroys every sub-program whose keyword set is in `sets`.
    void RemoveVariants(const dynamic_array<ShaderKeywordSet>& sets);
    bool IsUsable() const { return m_Filled && !m_SubPrograms.empty(); }
    void UpdateUsesShadowKeywords();
    /// Changes whenever a cached choice of any program may no longer stand (variants removed or added, a
    /// program destroyed): a choice remembered beside the cache is only reused while it stays.
    static uint32_t GetChoiceRevision() { return s_ChoiceRevision.load(std::memory_order_acquire); }

    bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }
    const dynamic_array<SubProgram*>& GetSubPrograms() const { return m_SubPrograms; }
    const dynamic_array<ShaderKeywordSet>& GetKeywordSets() const { return m_KeywordSets; }
    const dynamic_array<ShaderKeywordSet>& GetFailedKeywordSets() const { return m_FailedKeywordSets; }
    const SubProgramVariantCache& GetCache() const { return m_Cache; }
    int32_t GetProgramID() const { return m_ProgramID; }
    void SetProgramID(int32_t id) { m_ProgramID = id; }
    int32_t GetStage() const { return m_Stage; }

private:
    static void NoteChoiceChange() { s_ChoiceRevision.fetch_add(1, std::memory_order_acq_rel); }
    static std::atomic<uint32_t> s_ChoiceRevision;

    dynamic_array<SubProgram*> m_SubPrograms{kMemShader};
    dynamic_array<ShaderKeywordSet> m_KeywordSets{kMemShader};
    SubProgramVariantCache m_Cache;
    int32_t m_ProgramID = -1;
    int32_t m_Stage;
    dynamic_array<ShaderKeywordSet> m_FailedKeywordSets{kMemShader};
    bool m_Filled = false;
    bool m_UsesShadowKeywords = false;
};
} // namespace Lumenkit
