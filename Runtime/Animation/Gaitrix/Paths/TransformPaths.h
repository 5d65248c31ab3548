// Path hashes of transforms below an animated root (the CRC-32 of the names from the root's child down,
// joined with "/"), fed incrementally while a hierarchy is walked, and the search for the transform whose
// subtree best matches an avatar's skeleton.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Core/Containers/dynamic_array.h"

namespace Quarn
{
class Transform;
}

namespace gaitrix
{
using Quarn::Transform;

/// The running state of the animated root itself (no name fed yet).
inline constexpr uint32_t kRootPathState = 0xFFFFFFFFu;

/// Feeds `name` into the running hash, after a "/" unless the state is the root's.
uint32_t AppendPathHash(uint32_t state, const char* name);
/// The path hash of a running state.
inline uint32_t PathHashOf(uint32_t state) { return ~state; }

/// The child of `transform` whose path hash is `pathHash`, trying children from index `start` on and wrapping
/// around; its running state goes to `childState`. Null when no child matches.
Transform* FindChildByPathHash(const Transform& transform, uint32_t parentState, uint32_t pathHash, int32_t start,
                               uint32_t& childState);
/// How many nodes of `skeleton` below `parentNode` are found by path below `transform`, recursively.
uint32_t CountSkeletonMatches(const Transform& transform, const Skeleton& skeleton, int32_t parentNode,
                              uint32_t parentState);
/// Pairs of a direct child and an index below `nodeCount` whose name identifier is the CRC-32 of the child's name.
uint32_t CountChildNameMatches(const Transform& transform, uint32_t nodeCount, const uint32_t* nameIDs);
/// `transform` and then each child's hierarchy in child order.
void CollectHierarchy(Transform& transform, dynamic_array<Transform*>& list);
/// The transform at or below `transform` that best matches the skeleton (by paths with `useSkeletonPaths`, else
/// by child names), the earliest of equal scores; null when nothing matches.
Transform* FindAvatarRoot(const Skeleton& skeleton, const uint32_t* nameIDs, Transform& transform,
                          bool useSkeletonPaths);
} // namespace gaitrix
