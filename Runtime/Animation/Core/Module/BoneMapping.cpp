// Mapping a skinned mesh's bones, by name hash, to the skeleton indices of its animator's avatar.
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Animation/Core/Module/AnimatorQueries.h"
#include "Runtime/Animation/Core/Module/GaitrixAnimation.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/NamedObject.h"

namespace bonemapping
{
// Borrowed from the installer and never deleted here, so the table must outlive its installation.
const AnimatorQueries* gAnimatorQueries = nullptr;
} // namespace bonemapping

void SetAnimatorQueries(const AnimatorQueries* queries)
{
    bonemapping::gAnimatorQueries = queries;
}

const AnimatorQueries* GetAnimatorQueries()
{
    return bonemapping::gAnimatorQueries;
}

// Looks up each bone's name hash in the avatar skeleton and writes the node index to the same
// position of the output, which must have room for `count` entries. After a false answer the
// output may be partly written and is not to be used.
bool GaitrixAnimation::MapBonesToSkeleton(Object* animator, const uint32_t* boneNameHashes, int32_t count,
                                          int32_t* outSkeletonIndices)
{
    const AnimatorQueries* queries = bonemapping::gAnimatorQueries;
    if (animator == nullptr || queries == nullptr)
        return false;
    // Bones that are real transforms need no mapping.
    if (queries->hasTransformHierarchy(animator))
        return false;
    const gaitrix::AvatarConstant* constant = queries->boundAvatarConstant(animator);
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    // An empty bone list counts as mapped, but only once the animator has passed the checks above.
    if (count <= 0)
        return true;
    const gaitrix::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    bool allFound = true;
    for (int32_t i = 0; i < count; ++i)
    {
        outSkeletonIndices[i] = gaitrix::SkeletonFindNode(skeleton, boneNameHashes[i]);
        // One missing bone fails the whole mapping. If the second of three hashes is unknown, the
        // output holds the first index, then -1, and the third entry is untouched.
        if (outSkeletonIndices[i] == -1)
        {
            allFound = false;
            break;
        }
    }
    if (allFound)
        return true;
    // Only a missing bone is reported; the earlier refusals return false silently. The message is
    // tied to the avatar when there is one.
    NamedObject* avatar = queries->avatar(animator);
    ErrorStringObject(FormatString("The input bones do not match the skeleton of the Avatar(%s).\n"
                                   "Please check if the Avatar is generated in optimized mode, or if the Avatar is "
                                   "valid for the attached SkinnedMeshRenderer.",
                                   avatar != nullptr ? avatar->GetName() : "NULL"),
                      avatar != nullptr ? avatar->GetInstanceID() : kInstanceIDNone);
    return false;
}
