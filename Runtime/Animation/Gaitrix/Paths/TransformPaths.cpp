/*
 * Finds the transform in a hierarchy that best fits an avatar's skeleton, by path hashes or by
 * child names. FindAvatarRoot flattens the hierarchy and scores each candidate until none can do
 * better. Path scoring walks skeleton and transforms together, passing down the running CRC state
 * so that each level hashes just its own name.
 */
#include "Runtime/Animation/Gaitrix/Paths/TransformPaths.h"

#include <cstring>

#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace gaitrix
{
// "Hips" fed to the root state and then "Spine" to the result gives the state of "Hips/Spine".
uint32_t AppendPathHash(uint32_t state, const char* name)
{
    if (state != kRootPathState)
        state = CRC32Update(state, "/", 1);
    return CRC32Update(state, name, std::strlen(name));
}

Transform* FindChildByPathHash(const Transform& transform, uint32_t parentState, uint32_t pathHash, int32_t start,
                               uint32_t& childState)
{
    const int32_t count = transform.GetChildrenCount();
    for (int32_t k = 0; k < count; ++k)
    {
        // `start` must not be negative. Without children the loop body never runs, so the modulo
        // by zero is not reached, and childState is written just on a match.
        Transform& child = transform.GetChild((start + k) % count);
        const uint32_t state = AppendPathHash(parentState, child.GetName());
        if (PathHashOf(state) == pathHash)
        {
            childState = state;
            return &child;
        }
    }
    return nullptr;
}

uint32_t CountSkeletonMatches(const Transform& transform, const Skeleton& skeleton, int32_t parentNode,
                              uint32_t parentState)
{
    uint32_t matched = 0;
    int32_t found = 0;
    // Starting at parentNode relies on nodes being stored after their parents; a child at a lower
    // index would be missed.
    for (uint32_t j = uint32_t(parentNode < 0 ? 0 : parentNode); j < skeleton.m_NodeCount; ++j)
    {
        if (skeleton.m_Node[j].m_ParentId != parentNode)
            continue;
        uint32_t childState = 0;
        // `found` is a hint: when children and nodes share an order, the next match is the first
        // one tried. A node without a match drops its whole subtree from the count.
        if (Transform* child = FindChildByPathHash(transform, parentState, skeleton.m_ID[j], found, childState))
        {
            matched += 1 + CountSkeletonMatches(*child, skeleton, int32_t(j), childState);
            ++found;
        }
    }
    return matched;
}

uint32_t CountChildNameMatches(const Transform& transform, uint32_t nodeCount, const uint32_t* nameIDs)
{
    uint32_t matches = 0;
    for (int32_t c = 0; c < transform.GetChildrenCount(); ++c)
    {
        const char* name = transform.GetChild(c).GetName();
        const uint32_t id = CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name)));
        for (uint32_t i = 0; i < nodeCount; ++i)
            matches += nameIDs[i] == id ? 1u : 0u;
    }
    return matches;
}

void CollectHierarchy(Transform& transform, dynamic_array<Transform*>& list)
{
    // Adding the parent before its children lets FindAvatarRoot prefer the higher transform on
    // equal scores.
    list.push_back(&transform);
    for (int32_t c = 0; c < transform.GetChildrenCount(); ++c)
        CollectHierarchy(transform.GetChild(c), list);
}

Transform* FindAvatarRoot(const Skeleton& skeleton, const uint32_t* nameIDs, Transform& transform,
                          bool useSkeletonPaths)
{
    dynamic_array<Transform*> list(kMemTempAlloc);
    list.reserve(size_t(skeleton.m_NodeCount) * 2);
    CollectHierarchy(transform, list);
    Transform* best = nullptr;
    uint32_t bestScore = 0;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Node 0 stands for the candidate itself and is not counted, so its own name does not
        // matter. nameIDs is read just in the name mode and then needs m_NodeCount entries.
        const uint32_t score = useSkeletonPaths ? CountSkeletonMatches(*list[i], skeleton, 0, kRootPathState)
                                                : CountChildNameMatches(*list[i], skeleton.m_NodeCount, nameIDs);
        if (score > bestScore)
        {
            best = list[i];
            bestScore = score;
        }
        // No later transform can beat the best score.
        if (bestScore >= count - 1 - i)
            break;
    }
    return best;
}
} // namespace gaitrix
