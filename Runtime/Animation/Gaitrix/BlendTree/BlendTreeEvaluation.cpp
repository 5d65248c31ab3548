/*
 * Turns parameter values into weights for the nodes of a blend tree, and lists the leaf clips that
 * end up with weight together with a blended duration. EvaluateBlendTree walks the nodes once in
 * index order: a parent reads its parameters, has its children weighted by the rule for its blend
 * type, and multiplies the results by its own weight. The weighting functions write into arrays
 * owned by the caller, and the freeform ones also need a scratch array of two floats per child.
 * Nothing is allocated here, so the sizes of the workspace and output limit what can be evaluated.
 */
#include "Runtime/Animation/Gaitrix/BlendTree/BlendTreeEvaluation.h"

#include <cmath>

namespace gaitrix
{
namespace blendtreeevaluation
{
/// The float parameter `id`; false when the input has none.
bool ReadFloatParameter(const BlendTreeInput& input, uint32_t id, float& value)
{
    // The id leads to an entry of the constant, and that entry's m_Index is the slot in the float
    // array, so the lookup and the slot are checked separately. On failure `value` keeps what the
    // caller put there.
    const int32_t index = FindValueIndex(input.values, id);
    if (index < 0 || input.valueArray == nullptr)
        return false;
    const uint32_t slot = input.values->m_ValueArray[uint32_t(index)].m_Index;
    if (slot >= input.valueArray->m_FloatCount)
        return false;
    value = input.valueArray->m_FloatValues[slot];
    return true;
}

/// The float at a resolved slot, read as `ReadFloatParameter` reads the parameter it was resolved from.
bool ReadFloatSlot(const BlendTreeInput& input, const ParameterSlot& slot, float& value)
{
    // A slot type of 0 counts as unresolved and fails like an id that is not found.
    if (slot.type == 0 || input.valueArray == nullptr || slot.index >= input.valueArray->m_FloatCount)
        return false;
    value = input.valueArray->m_FloatValues[slot.index];
    return true;
}

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Gives 0 for an id out of range or a null entry. Such a leaf can still be output and still counts
// in the weight sum, but adds nothing to the duration.
float ClipLength(const BlendTreeClipList& clips, uint32_t clipID)
{
    if (clipID >= clips.count || clips.clips[clipID] == nullptr)
        return 0;
    return clips.clips[clipID]->m_StopTime - clips.clips[clipID]->m_StartTime;
}

/// 1 - (M * D + A * ai) / (M^2 + A^2) for the ordered pair (i, j).
float PairWeightFreeformDirectional(const Blend2dDataConstant& data, const float* deltas, uint32_t i, uint32_t j,
                                    float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    // The pair tables are flattened n by n with i varying fastest: with 3 children the pair (1, 2)
    // is at 1 + 2 * 3 = 7.
    const uint32_t k = i + j * n;
    float a = data.m_ChildPairVectorArray[k].x;
    const float m = data.m_ChildPairVectorArray[k].y;
    float ai = deltas[2 * i];
    const float d = deltas[2 * i + 1] * data.m_ChildPairAvgMagInvArray[k];
    const Vector2f& pi = data.m_ChildPositionArray[i];
    const Vector2f& pj = data.m_ChildPositionArray[j];
    // A position at the origin has no angle, so these cases substitute one before the division.
    // With m = 1, a = 1, d = 0.5 and ai = 0.5 the result is 1 - (0.5 + 0.5) / 2 = 0.5.
    if (pi.x == 0 && pi.y == 0)
        a = deltas[2 * j];
    else if (pj.x == 0 && pj.y == 0)
        a = ai;
    else if (a == 0 || (x == 0 && y == 0))
        ai = a;
    return 1.0f - (m * d + a * ai) / (m * m + a * a);
}
} // namespace blendtreeevaluation
using namespace blendtreeevaluation;

// The weight is a tent: 1 at the child's own threshold, falling linearly to 0 at the neighbouring
// ones. Thresholds must ascend and count must be above 0. For thresholds 0, 1, 3 and x = 2, child
// 1 gives (2 - 3) / (1 - 3) = 0.5, child 2 gives (2 - 1) / (3 - 1) = 0.5 and child 0 gives 0.
float WeightForIndex1d(const float* thresholds, uint32_t count, uint32_t i, float x)
{
    const float t = thresholds[i];
    float b = 0;
    if (x < t)
    {
        if (i == 0)
            return 1;
        if (x < thresholds[i - 1])
            return 0;
        b = thresholds[i - 1];
    }
    else
    {
        if (i == count - 1)
            return 1;
        if (x > thresholds[i + 1])
            return 0;
        b = thresholds[i + 1];
    }
    // Two equal neighbouring thresholds would divide by 0 here, so the child gets 1 instead.
    return t - b == 0 ? 1.0f : (x - b) / (t - b);
}

void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x)
{
    const uint32_t n = data.m_ChildThresholdCount;
    if (n == 0)
        return;
    const float* thresholds = data.m_ChildThresholdArray.Get();
    // Input beyond either end acts as the end threshold itself.
    x = x < thresholds[0] ? thresholds[0] : (x > thresholds[n - 1] ? thresholds[n - 1] : x);
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = WeightForIndex1d(thresholds, n, i, x);
}

// Picks the child closest in direction on each side of the input and leaves the remainder to a
// child at the origin, or to all children evenly when there is none. With children at (0, 0), (1,
// 0) and (0, 1), the input (0.5, 0.25) gives weights 0.25, 0.5 and 0.25.
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    if (n == 0 || weights == nullptr)
        return;
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 0;
    if (n == 1)
    {
        weights[0] = 1;
        return;
    }
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    // An input at the origin has no direction to compare, so it is settled here: the first child
    // at the origin takes everything, otherwise all share equally.
    if (x == 0 && y == 0)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (positions[i].x == 0 && positions[i].y == 0)
            {
                weights[i] = 1;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / float(n);
        return;
    }
    int32_t centre = -1, childA = -1, childB = -1;
    float bestA = -100000.0f, bestB = -100000.0f;
    Vector2f pA, pB;
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector2f& position = positions[i];
        if (position.x == 0 && position.y == 0)
        {
            // A second child at the origin ends the search with all weights at 0, so the node
            // passes nothing on.
            if (centre >= 0)
            {
                for (uint32_t k = 0; k < n; ++k)
                    weights[k] = 0;
                return;
            }
            centre = int32_t(i);
            continue;
        }
        const float length = Length(position.x, position.y);
        const Vector2f p{position.x / length, position.y / length};
        const float d = p.x * x + p.y * y;
        // The sign of this cross product tells the side: positive means the input lies
        // counter-clockwise of the child. A child exactly in line with the input gives 0 and
        // competes for the second side.
        const float c = p.x * y - p.y * x;
        if (c > 0)
        {
            if (d > bestA)
                bestA = d, childA = int32_t(i), pA = p;
        }
        else if (d > bestB)
            bestB = d, childB = int32_t(i), pB = p;
    }
    // Stays 1 when one side has no child, so the whole weight then goes to the centre or the even
    // spread.
    float r = 1;
    if (childA >= 0 && childB >= 0)
    {
        // Cramer's rule solves a * pA + b * pB = (x, y). When a + b exceeds 1 both are scaled back
        // to a sum of 1 and nothing is left over: 1.5 and 0.5 become 0.75 and 0.25. A negative sum
        // drops both and leaves the full 1.
        const float det = pA.x * pB.y - pA.y * pB.x;
        float a = (pB.y * x - pB.x * y) / det;
        float b = (pA.x * y - pA.y * x) / det;
        r = 1 - a - b;
        if (r < 0)
        {
            const float sum = a + b;
            a /= sum;
            b /= sum;
            r = 0;
        }
        else if (r > 1)
        {
            a = b = 0;
            r = 1;
        }
        weights[childA] = a;
        weights[childB] = b;
    }
    if (centre >= 0)
        weights[centre] = r;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += r / float(n);
}

// Works in two passes, because a pair weight may need the angle of child j as well as that of
// child i, so all deltas must be filled first. Each child then keeps the smallest of its starting
// value and its pair weights, and the results are normalized to a sum of 1.
void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, float* deltas, float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    const float inputLength = Length(x, y);
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector2f& p = data.m_ChildPositionArray[i];
        const float magnitude = data.m_ChildMagnitudeArray[i];
        float angle = 0;
        if (!(x == 0 && y == 0) && !(p.x == 0 && p.y == 0))
        {
            float cosine = (p.x * x + p.y * y) / (inputLength * Length(p.x, p.y));
            // Rounding can push the cosine slightly past 1 or -1, where acos returns NaN.
            cosine = cosine < -1 ? -1 : (cosine > 1 ? 1 : cosine);
            angle = std::acos(cosine);
            if (p.x * y - p.y * x < 0)
                angle = -angle;
        }
        deltas[2 * i] = angle;
        deltas[2 * i + 1] = inputLength - magnitude;
    }
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        // A child in line with the input starts at 1, one at a right angle at about 0.5 and one
        // directly opposite at about 0. Neighbours can lower this but not raise it.
        float h = 1.0f - std::fabs(deltas[2 * i]) * 0.31830987f;
        const MotionNeighborList* neighbours =
            i < data.m_ChildNeighborListCount ? &data.m_ChildNeighborListArray[i] : nullptr;
        for (uint32_t k = 0; neighbours != nullptr && k < neighbours->m_NeighborCount; ++k)
        {
            const uint32_t j = neighbours->m_NeighborArray[k];
            if (j >= n)
                continue;
            const float g = PairWeightFreeformDirectional(data, deltas, i, j, x, y);
            // The negated test also catches NaN, so a pair whose formula comes to 0 / 0 drops the
            // child instead of spoiling the sum.
            if (!(g > 0))
            {
                h = 0;
                break;
            }
            h = g < h ? g : h;
        }
        weights[i] = h;
        sum += h;
    }
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0 ? weights[i] / sum : 1.0f / float(n);
}

// The same smallest-pair-weight scheme on plain offsets instead of angle and magnitude, with each
// child starting at 1. For an offset of (1, 0), a pair vector of (2, 0) and a stored inverse of
// 0.25, the pair weight is 1 - 2 * 0.25 = 0.5.
void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, float* deltas, float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    for (uint32_t i = 0; i < n; ++i)
    {
        deltas[2 * i] = x - data.m_ChildPositionArray[i].x;
        deltas[2 * i + 1] = y - data.m_ChildPositionArray[i].y;
    }
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        float h = 1;
        const MotionNeighborList* neighbours =
            i < data.m_ChildNeighborListCount ? &data.m_ChildNeighborListArray[i] : nullptr;
        for (uint32_t k = 0; neighbours != nullptr && k < neighbours->m_NeighborCount; ++k)
        {
            const uint32_t j = neighbours->m_NeighborArray[k];
            if (j == i || j >= n)
                continue;
            const uint32_t pair = i + j * n;
            const Vector2f& vector = data.m_ChildPairVectorArray[pair];
            const float g = 1.0f - (deltas[2 * i] * vector.x + deltas[2 * i + 1] * vector.y) *
                                       data.m_ChildPairAvgMagInvArray[pair];
            if (g < 0)
            {
                h = 0;
                break;
            }
            h = g < h ? g : h;
        }
        weights[i] = h;
        sum += h;
    }
    // Every child at 0 spreads evenly, as the directional kind does, rather than dividing by 0.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0 ? weights[i] / sum : 1.0f / float(n);
}

// Leaves `weights` untouched when the data does not fit or the blend type is not handled here, so
// the caller has to initialize them; EvaluateBlendTree sets them to 0 first.
void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x,
                             float y)
{
    // Data of another size than the node's children is never read (a loaded constant was checked for this).
    const uint64_t n = node.m_ChildCount;
    const Blend2dDataConstant* data = node.m_Blend2dData.Get();
    // n is 64 bits wide, so n * n cannot wrap for a 32-bit child count and match a small table by
    // accident.
    const bool has2d = data != nullptr && data->m_ChildPositionCount == n && data->m_ChildMagnitudeCount == n &&
                       data->m_ChildPairVectorCount == n * n && data->m_ChildPairAvgMagInvCount == n * n;
    switch (node.m_BlendType)
    {
    case kSimple1D:
        if (!node.m_Blend1dData.IsNull() && node.m_Blend1dData->m_ChildThresholdCount == n)
            GetWeights1d(*node.m_Blend1dData, weights, x);
        break;
    case kSimpleDirectional2D:
        if (has2d)
            GetWeightsSimpleDirectional(*data, weights, x, y);
        break;
    case kFreeformDirectional2D:
        if (has2d)
            GetWeightsFreeformDirectional(*data, weights, workspace.childDeltas, x, y);
        break;
    case kFreeformCartesian2D:
        if (has2d)
            GetWeightsFreeformCartesian(*data, weights, workspace.childDeltas, x, y);
        break;
    default:
        break;
    }
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const BlendTreeClipList& clips)
{
    for (uint32_t i = 0; i < output.maxClips; ++i)
        output.clips[i].clipID = -1;
    output.duration = 0;
    const uint32_t nodeCount = tree.m_NodeCount;
    if (nodeCount == 0 || nodeCount > workspace.nodeCount)
    {
        output.duration = 1;
        return;
    }
    float* nodeWeights = workspace.nodeWeights;
    float* childWeights = workspace.childWeights;
    nodeWeights[0] = 1;
    for (uint32_t i = 1; i < nodeCount; ++i)
        nodeWeights[i] = 0;

    uint32_t leaf = 0, entries = 0;
    float sum = 0;
    // One pass is enough only if parents come before their children: a node's weight must be final
    // when its index is reached. Node 0 is the root and starts at 1.
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[i];
        const float weight = nodeWeights[i];
        if (node.IsLeaf())
        {
            if (weight > 0 && entries < output.maxClips)
            {
                BlendTreeClipOutput& entry = output.clips[entries++];
                entry.weight = weight;
                entry.clipID = int32_t(node.m_ClipID);
                // m_Duration stretches the clip's time, so speed is its inverse. A 2 second clip
                // with m_Duration 0.5 plays at speed 2 and counts as 1 second; a negative value
                // reverses the speed but still counts as positive length.
                entry.speed = node.m_Duration == 0 ? 1.0f : 1.0f / node.m_Duration;
                entry.cycleOffset = node.m_CycleOffset;
                entry.mirror = node.m_Mirror;
                entry.leafIndex = leaf;
                output.duration += std::fabs(ClipLength(clips, node.m_ClipID) * node.m_Duration) * weight;
                sum += weight;
            }
            // Counted for skipped leaves too, so leafIndex identifies the leaf in the tree and not
            // its place in the output.
            ++leaf;
            continue;
        }
        const uint32_t children = node.m_ChildCount;
        if (children == 0 || children > workspace.nodeCount)
            continue;
        // A missing parameter gives the children no weight rather than whatever an earlier node left.
        for (uint32_t k = 0; k < children; ++k)
            childWeights[k] = 0;
        if (node.m_BlendType == kDirect)
        {
            if (!node.m_BlendDirectData.IsNull())
            {
                const BlendDirectDataConstant& direct = *node.m_BlendDirectData;
                float total = 0;
                for (uint32_t k = 0; k < children && k < direct.m_ChildBlendEventIDCount; ++k)
                {
                    float value = 0;
                    const uint32_t id = direct.m_ChildBlendEventIDArray[k];
                    // A failed read leaves `value` at 0, so a missing parameter gives this child
                    // no weight.
                    if (id != kNoBlendID)
                        ReadFloatParameter(input, id, value);
                    childWeights[k] = value > 0 ? value : 0;
                    total += value;
                }
                // Sums up to 1 are kept as they are. With normalization on, values 1 and 3 become
                // 0.25 and 0.75, while 0.2 and 0.3 stay unchanged.
                if (total > 1 && direct.m_NormalizedBlendValues)
                    for (uint32_t k = 0; k < children; ++k)
                        childWeights[k] /= total;
            }
        }
        else
        {
            float x = 0, y = 0;
            bool found = false;
            // Resolved slots come in pairs per node, x at 2 * i and y at 2 * i + 1, so node 3 uses
            // slots 6 and 7. Without them the parameters are looked up by id.
            if (input.nodeSlots != nullptr)
                found = node.m_BlendType == kSimple1D
                            ? ReadFloatSlot(input, input.nodeSlots[2 * i], x)
                            : ReadFloatSlot(input, input.nodeSlots[2 * i], x) &&
                                  ReadFloatSlot(input, input.nodeSlots[2 * i + 1], y);
            else
                found = node.m_BlendType == kSimple1D ? ReadFloatParameter(input, node.m_BlendEventID, x)
                                                      : ReadFloatParameter(input, node.m_BlendEventID, x) &&
                                                            ReadFloatParameter(input, node.m_BlendEventYID, y);
            if (found)
                ComputeBlendNodeWeights(node, workspace, childWeights, x, y);
        }
        for (uint32_t k = 0; k < children; ++k)
        {
            const uint32_t child = node.m_ChildIndices[k];
            if (child < nodeCount)
                nodeWeights[child] = childWeights[k] * weight;
        }
    }
    // Weight can be lost on the way down, for instance to a missing parameter or a full output.
    // Dividing turns the total back into an average: a 2 second clip at weight 0.5 adds 1, and 1 /
    // 0.5 gives 2 again.
    if (sum == 0)
        output.duration = 1;
    else if (sum < 1)
        output.duration /= sum;
}
} // namespace gaitrix
