/*
 * Adds the curve counts of the three storage kinds, reached either from a Clip directly or through
 * the root's pointer.
 */
#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"

namespace gaitrix
{
uint32_t ClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.dataCount;
}

uint32_t ClipCurveCount(const ClipMuscleConstant& muscleClip)
{
    const Clip* clip = muscleClip.m_Clip.Get();
    return clip == nullptr ? 0u : ClipCurveCount(*clip);
}
} // namespace gaitrix
