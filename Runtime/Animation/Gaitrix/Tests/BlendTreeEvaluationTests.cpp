// Blend tree evaluation: the weights of every node kind, the clip list and blended duration, and the nodes
// whose parameter is missing or whose children all weigh nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Gaitrix/BlendTree/BlendTreeEvaluation.h"
#include "Runtime/Animation/Gaitrix/Tests/ControllerFixture.h"

using namespace GaitrixControllerTests;

namespace
{
// IDs of the four float parameters: kX and kY drive the 1D and 2D nodes, kA and kB the children of
// a direct node.
constexpr uint32_t kX = 0x7001u, kY = 0x7002u, kA = 0x7003u, kB = 0x7004u;

// Builds a tree of one root and its leaves, with parameters and clips, and evaluates it. Call Root
// first, then the one of Thresholds, Positions or Direct that fits the type, then Set, then
// Evaluate. Tree, workspace and output all come from the chain, so nothing is freed piece by
// piece.
struct TreeRig
{
    gaitrix::memory::ChainedAllocator chain{16384};
    gaitrix::ValueArrayConstant* values = nullptr;
    gaitrix::ValueArray* parameters = nullptr;
    gaitrix::BlendTreeConstant* tree = nullptr;
    gaitrix::ClipMuscleConstant clipRecords[8];
    // These point into clipRecords of the same object, so a copied TreeRig would still refer to
    // the clips of the first.
    const gaitrix::ClipMuscleConstant* clipPointers[8];

    TreeRig()
    {
        // The last field of each entry is its slot in m_FloatValues, the same 0 to 3 that Set
        // writes.
        values = NewRecord<gaitrix::ValueArrayConstant>(chain);
        NewArray(chain, values->m_Count, values->m_ValueArray,
                 std::vector<gaitrix::ValueConstant>{{kX, 0, gaitrix::kFloatType, 0},
                                                     {kY, 0, gaitrix::kFloatType, 1},
                                                     {kA, 0, gaitrix::kFloatType, 2},
                                                     {kB, 0, gaitrix::kFloatType, 3}});
        parameters = gaitrix::CreateValueArray(values, chain);
        for (uint32_t i = 0; i < 8; ++i)
        {
            clipRecords[i].m_StopTime = 1.0f + float(i); // clip i lasts i + 1 seconds
            clipPointers[i] = &clipRecords[i];
        }
    }

    /// Root of `type` over `children` leaves playing clips 0, 1, ... at duration scale 1.
    gaitrix::BlendTreeNodeConstant& Root(uint32_t type, uint32_t children)
    {
        // Each call makes a new tree and leaves the previous one to the chain, so a test can
        // switch to another node kind on the same rig.
        tree = NewRecord<gaitrix::BlendTreeConstant>(chain);
        NewPointerArray(chain, tree->m_NodeCount, tree->m_NodeArray, children + 1);
        gaitrix::BlendTreeNodeConstant& root = *tree->m_NodeArray[0];
        root.m_BlendType = type;
        // Both IDs are set whatever the type; a test that wants a missing parameter overwrites one
        // afterwards.
        root.m_BlendEventID = kX;
        root.m_BlendEventYID = kY;
        std::vector<uint32_t> indices;
        for (uint32_t k = 0; k < children; ++k)
        {
            // Node 0 is the root, so leaf k sits at node k + 1 and plays clip k.
            indices.push_back(k + 1);
            tree->m_NodeArray[k + 1]->m_ClipID = k;
            tree->m_NodeArray[k + 1]->m_Duration = 1;
        }
        NewArray(chain, root.m_ChildCount, root.m_ChildIndices, indices);
        return root;
    }

    void Thresholds(gaitrix::BlendTreeNodeConstant& node, std::vector<float> thresholds)
    {
        // Takes one threshold per child, in child order; the tests never pass them descending.
        auto* data = NewRecord<gaitrix::Blend1dDataConstant>(chain);
        NewArray(chain, data->m_ChildThresholdCount, data->m_ChildThresholdArray, thresholds);
        node.m_Blend1dData.Set(data);
    }

    void Positions(gaitrix::BlendTreeNodeConstant& node, std::vector<Vector2f> positions)
    {
        // Fills the same tables for each 2D type, so a test need not know which of them a type
        // reads.
        auto* data = NewRecord<gaitrix::Blend2dDataConstant>(chain);
        const size_t n = positions.size();
        NewArray(chain, data->m_ChildPositionCount, data->m_ChildPositionArray, positions);
        std::vector<float> magnitudes;
        for (const Vector2f& p : positions)
            magnitudes.push_back(std::sqrt(p.x * p.x + p.y * p.y));
        NewArray(chain, data->m_ChildMagnitudeCount, data->m_ChildMagnitudeArray, magnitudes);
        // Cartesian pair data: the vector from i to j and the inverse of its squared length.
        std::vector<Vector2f> pairs(n * n);
        std::vector<float> inverse(n * n, 0.0f);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
            {
                // The entry for i and j is at i + j * n. In the fan, i = 0 at (1, 0) and j = 1 at
                // (0, 1) give the vector (-1, 1) at index 0 + 1 * 3 = 3, with a squared length of
                // 2 and an inverse of 0.5.
                const Vector2f v{positions[j].x - positions[i].x, positions[j].y - positions[i].y};
                pairs[i + j * n] = v;
                const float squared = v.x * v.x + v.y * v.y;
                // A child paired with itself, or with another at the same position, has length 0
                // and gets 0 instead of a division by zero.
                inverse[i + j * n] = squared == 0 ? 0 : 1.0f / squared;
            }
        NewArray(chain, data->m_ChildPairVectorCount, data->m_ChildPairVectorArray, pairs);
        NewArray(chain, data->m_ChildPairAvgMagInvCount, data->m_ChildPairAvgMagInvArray, inverse);
        gaitrix::MotionNeighborList* lists =
            NewArray(chain, data->m_ChildNeighborListCount, data->m_ChildNeighborListArray,
                     std::vector<gaitrix::MotionNeighborList>(n));
        // Each child is listed as a neighbour of all the others, so the lists leave no pair out:
        // with n = 3, child 1 gets {0, 2}.
        for (size_t i = 0; i < n; ++i)
        {
            std::vector<uint32_t> others;
            for (size_t j = 0; j < n; ++j)
                if (j != i)
                    others.push_back(uint32_t(j));
            NewArray(chain, lists[i].m_NeighborCount, lists[i].m_NeighborArray, others);
        }
        node.m_Blend2dData.Set(data);
    }

    void Direct(gaitrix::BlendTreeNodeConstant& node, std::vector<uint32_t> ids, bool normalize)
    {
        // Takes one parameter ID per child, in child order, so each child's weight comes from a
        // parameter of its own.
        auto* data = NewRecord<gaitrix::BlendDirectDataConstant>(chain);
        NewArray(chain, data->m_ChildBlendEventIDCount, data->m_ChildBlendEventIDArray, ids);
        data->m_NormalizedBlendValues = normalize;
        node.m_BlendDirectData.Set(data);
    }

    void Set(float x, float y, float a = 0, float b = 0)
    {
        parameters->m_FloatValues[0] = x;
        parameters->m_FloatValues[1] = y;
        parameters->m_FloatValues[2] = a;
        parameters->m_FloatValues[3] = b;
    }

    /// Evaluates and returns the leaves' node weights; `output` keeps the clip list.
    std::vector<float> Evaluate(gaitrix::BlendTreeOutput*& output, const char* poison = nullptr)
    {
        // Workspace and output are made anew for the current node count, so a second call neither
        // reuses earlier weights nor depends on the size of an earlier tree. The output lives as
        // long as the chain.
        gaitrix::BlendTreeWorkspace* workspace = gaitrix::CreateBlendTreeWorkspace(tree->m_NodeCount, chain);
        output = gaitrix::CreateBlendTreeOutput(tree->m_NodeCount, chain);
        // Only whether `poison` is null matters; its text is not read.
        if (poison != nullptr)
            for (uint32_t i = 0; i < tree->m_NodeCount; ++i)
                workspace->childWeights[i] = 0.5f; // what an earlier node would have left
        gaitrix::BlendTreeInput input{values, parameters};
        gaitrix::EvaluateBlendTree(*tree, input, *output, *workspace, {clipPointers, 8});
        // Skips entry 0, the root's own weight, so element k of the result belongs to leaf k.
        return std::vector<float>(workspace->nodeWeights + 1, workspace->nodeWeights + tree->m_NodeCount);
    }
};

void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected, const char* name)
{
    // A failed size check leaves this helper before the loop can index past the shorter list, but
    // the calling test goes on. A NaN weight fails EXPECT_NEAR whatever is expected, so NaN
    // results have to be checked elsewhere.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << name << " child " << i;
}
} // namespace

TEST(BlendTreeEvaluation, NodeKindsWeighTheirChildren)
{
    // The star has a child at the origin, which takes the weight the others leave over. The fan
    // has none and is open towards (0, -1).
    const std::vector<Vector2f> star = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const std::vector<Vector2f> fan = {{1, 0}, {0, 1}, {-1, 0}};
    // Fields a type does not use stay empty or 0: the thresholds serve 1D, the positions the 2D
    // types, and a, b and normalize the direct node.
    struct Case
    {
        const char* name;
        uint32_t type;
        std::vector<float> thresholds;
        std::vector<Vector2f> positions;
        float x, y, a, b;
        bool normalize;
        std::vector<float> expected;
    };
    // 1D over three: 0.75 is halfway from 0.5 to 1, so both get 0.5. Directional at (0.25, 0): the
    // child at (1, 0) gets 0.25 and the centre the other 0.75. Without a centre, an input at the
    // origin or on the open side is spread at 1/3 each. Direct normalized divides by 0.8 + 0.6 =
    // 1.4. With 1.5 and -0.3 the divisor is 1.2, so the negative value counts in the sum while its
    // own child ends at 0.
    const Case cases[] = {
        {"1D at 0.25", gaitrix::kSimple1D, {0, 1}, {}, 0.25f, 0, 0, 0, false, {0.75f, 0.25f}},
        {"1D below the first threshold", gaitrix::kSimple1D, {0, 1}, {}, -3, 0, 0, 0, false, {1, 0}},
        {"1D over three", gaitrix::kSimple1D, {0, 0.5f, 1}, {}, 0.75f, 0, 0, 0, false, {0, 0.5f, 0.5f}},
        {"1D equal thresholds", gaitrix::kSimple1D, {0.5f, 0.5f}, {}, 0.5f, 0, 0, 0, false, {1, 1}},
        {"1D NaN parameter", gaitrix::kSimple1D, {0, 1}, {}, NAN, 0, 0, 0, false, {NAN, 1}},
        {"directional between two", gaitrix::kSimpleDirectional2D, {}, star, 0.5f, 0.5f, 0, 0, false, {0, 0.5f, 0.5f, 0, 0}},
        {"directional towards the centre", gaitrix::kSimpleDirectional2D, {}, star, 0.25f, 0, 0, 0, false,
         {0.75f, 0.25f, 0, 0, 0}},
        {"directional along a child, no other side", gaitrix::kSimpleDirectional2D, {}, {{0, 0}, {1, 0}, {0, 1}}, 0.5f,
         0, 0, 0, false, {1, 0, 0}},
        {"directional without a centre, outside the fan", gaitrix::kSimpleDirectional2D, {}, fan, 0, -1, 0, 0, false,
         {1.0f / 3, 1.0f / 3, 1.0f / 3}},
        {"directional without a centre at the origin", gaitrix::kSimpleDirectional2D, {}, fan, 0, 0, 0, 0, false,
         {1.0f / 3, 1.0f / 3, 1.0f / 3}},
        {"direct normalized", gaitrix::kDirect, {}, {}, 0, 0, 0.8f, 0.6f, true, {0.8f / 1.4f, 0.6f / 1.4f}},
        {"direct kept", gaitrix::kDirect, {}, {}, 0, 0, 0.8f, 0.6f, false, {0.8f, 0.6f}},
        {"direct negative", gaitrix::kDirect, {}, {}, 0, 0, 1.5f, -0.3f, true, {1.5f / 1.2f, 0}},
        {"cartesian at a child", gaitrix::kFreeformCartesian2D, {}, fan, 1, 0, 0, 0, false, {1, 0, 0}},
        {"freeform directional at a child", gaitrix::kFreeformDirectional2D, {}, {{0, 0}, {1, 0}, {0, 1}}, 0, 1, 0, 0,
         false, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        // A new rig per case keeps parameters and trees of one case out of the next.
        TreeRig rig;
        // A direct node has neither thresholds nor positions to count; its two children are those
        // weighed by kA and kB.
        const uint32_t children = uint32_t(c.type == gaitrix::kSimple1D ? c.thresholds.size()
                                           : c.type == gaitrix::kDirect ? 2
                                                                        : c.positions.size());
        gaitrix::BlendTreeNodeConstant& root = rig.Root(c.type, children);
        if (c.type == gaitrix::kSimple1D)
            rig.Thresholds(root, c.thresholds);
        else if (c.type == gaitrix::kDirect)
            rig.Direct(root, {kA, kB}, c.normalize);
        else
            rig.Positions(root, c.positions);
        rig.Set(c.x, c.y, c.a, c.b);
        gaitrix::BlendTreeOutput* output = nullptr;
        const std::vector<float> weights = rig.Evaluate(output);
        // NaN cannot be compared by distance, so this case checks the second weight and the clip
        // list instead. The leaf with the NaN weight gives no entry: clip 1 comes first and -1
        // ends the list.
        if (std::isnan(c.x))
        {
            EXPECT_EQ(weights[1], 1.0f) << c.name;
            EXPECT_EQ(output->clips[0].clipID, 1) << c.name;
            EXPECT_EQ(output->clips[1].clipID, -1) << c.name;
            continue;
        }
        ExpectWeights(weights, c.expected, c.name);
    }
}

TEST(BlendTreeEvaluation, LeavesGiveTheClipListAndTheBlendedDuration)
{
    TreeRig rig;
    gaitrix::BlendTreeNodeConstant& root = rig.Root(gaitrix::kSimple1D, 3);
    // The input of 1.5 set below is halfway between the last two thresholds, so the leaves weigh
    // 0, 0.5 and 0.5.
    rig.Thresholds(root, {0, 1, 2});
    // Nodes 2 and 3 are leaves 1 and 2, the two that carry weight.
    rig.tree->m_NodeArray[2]->m_Duration = 2;
    rig.tree->m_NodeArray[2]->m_Mirror = true;
    rig.tree->m_NodeArray[3]->m_CycleOffset = 0.25f;
    rig.Set(1.5f, 0);
    gaitrix::BlendTreeOutput* output = nullptr;
    rig.Evaluate(output);
    // Leaf 0 weighs nothing and gives no entry, but still counts as a leaf.
    EXPECT_EQ(output->clips[0].clipID, 1);
    EXPECT_EQ(output->clips[0].leafIndex, 1u);
    EXPECT_FLOAT_EQ(output->clips[0].weight, 0.5f);
    // The speed is the inverse of the leaf's duration scale, 1 / 2.
    EXPECT_FLOAT_EQ(output->clips[0].speed, 0.5f);
    EXPECT_TRUE(output->clips[0].mirror);
    EXPECT_EQ(output->clips[1].clipID, 2);
    EXPECT_EQ(output->clips[1].leafIndex, 2u);
    EXPECT_EQ(output->clips[1].cycleOffset, 0.25f);
    // Three leaves gave two entries, and -1 marks the end after them.
    EXPECT_EQ(output->clips[2].clipID, -1);
    // Clip 1 lasts 2 s at duration scale 2, clip 2 lasts 3 s: 0.5 * 4 + 0.5 * 3.
    EXPECT_FLOAT_EQ(output->duration, 3.5f);

    // Replaces the whole tree, so the duration scale, mirror and cycle offset set above no longer
    // apply.
    rig.Root(gaitrix::kDirect, 2);
    rig.Direct(*rig.tree->m_NodeArray[0], {kA, kB}, false);
    rig.Set(0, 0, 0, 0);
    rig.Evaluate(output);
    EXPECT_EQ(output->clips[0].clipID, -1) << "all leaves at 0: an empty list";
    // With no weight to divide by, the duration falls back to 1.
    EXPECT_EQ(output->duration, 1.0f);
    // The weights now sum to 0.5, which tells a divided duration from a plain weighted sum: the
    // sum alone would be 0.5.
    rig.Set(0, 0, 0.5f, 0);
    rig.Evaluate(output);
    EXPECT_FLOAT_EQ(output->duration, 1.0f) << "clip 0 (1 s) at weight 0.5, divided by the weight sum";
}

TEST(BlendTreeEvaluation, AMissingParameterOrAllZeroCartesianChildrenNeverUseStaleOrDividedByZeroWeights)
{
    {
        TreeRig rig;
        gaitrix::BlendTreeNodeConstant& root = rig.Root(gaitrix::kSimple1D, 2);
        rig.Thresholds(root, {0, 1});
        // Matches none of the four IDs in `values`, so the node's parameter cannot be found.
        root.m_BlendEventID = 0xBADu;
        gaitrix::BlendTreeOutput* output = nullptr;
        // A node that gave up without writing its child weights would pass on the 0.5 left in the
        // workspace, and the leaves would show it.
        ExpectWeights(rig.Evaluate(output, "stale"), {0, 0}, "a 1D node without its parameter");
        EXPECT_EQ(output->clips[0].clipID, -1);
    }
    {
        TreeRig rig;
        gaitrix::BlendTreeNodeConstant& root = rig.Root(gaitrix::kFreeformCartesian2D, 2);
        rig.Positions(root, {{1, 0}, {-1, 0}});
        // Both children see the input beyond their neighbour, so both pair weights are negative.
        rig.Set(0, 0);
        gaitrix::Blend2dDataConstant& data = *root.m_Blend2dData;
        // These are the entries of the two pairs of different children. Positions filled each with
        // 1 / 4, as the children are 2 apart, so they have to be overwritten after it has run.
        data.m_ChildPairAvgMagInvArray[1 + 0 * 2] = -10.0f;
        data.m_ChildPairAvgMagInvArray[0 + 1 * 2] = -10.0f;
        gaitrix::BlendTreeOutput* output = nullptr;
        const std::vector<float> weights = rig.Evaluate(output);
        // A division of 0 by 0 would give NaN, which EXPECT_NEAR rejects.
        ExpectWeights(weights, {0.5f, 0.5f}, "spread evenly instead of 0 / 0");
    }
}
