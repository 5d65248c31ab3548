// Avatar: registration, the constant's memory, the humanoid node map repair after loading and the
// notification of the animators using it.
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/AvatarTransfer.h"

#include <cstring>
#include <new>

#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

Avatar::Avatar(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Avatar::~Avatar()
{
    // No animator keeps a link into a list that is gone.
    DependentList::Clear(m_Dependents);
    // The constant lies inside the allocator's blocks, so it is never deleted on its own: the
    // pointer is dropped first, then the blocks go.
    m_Avatar = nullptr;
    m_BlobAllocator.Release();
}

// Returns the existing record or builds one in place with its defaults. The result is null only
// when the allocator has no memory, so callers must test it.
gaitrix::AvatarConstant* Avatar::GetOrCreateAvatarConstant()
{
    if (m_Avatar == nullptr)
    {
        void* memory = m_BlobAllocator.Allocate(sizeof(gaitrix::AvatarConstant), alignof(gaitrix::AvatarConstant));
        if (memory != nullptr)
            m_Avatar = new (memory) gaitrix::AvatarConstant();
    }
    return m_Avatar;
}

const gaitrix::AvatarConstant* Avatar::GetAvatarConstant() const
{
    // m_Valid starts out true, so a constant that was built but not yet checked is handed out as
    // well.
    return m_Avatar != nullptr && m_Valid ? m_Avatar : nullptr;
}

bool Avatar::IsHuman() const
{
    // Asking through the checked accessor makes an avatar whose constant was refused count as not
    // human.
    const gaitrix::AvatarConstant* constant = GetAvatarConstant();
    return constant != nullptr && gaitrix::IsHumanoid(*constant);
}

QUARN_DEFINE_OBJECT_TRANSFERS(Avatar)

namespace avatarasset
{
/// A skeleton whose identifiers can be searched node by node.
bool HasNodeIDs(const gaitrix::Skeleton* skeleton)
{
    // One identifier per node is required: 3 identifiers for 5 nodes fail, while a skeleton of 0
    // nodes passes without an array.
    return skeleton != nullptr && skeleton->m_IDCount == skeleton->m_NodeCount &&
           (skeleton->m_NodeCount == 0 || !skeleton->m_ID.IsNull());
}
} // namespace avatarasset

void Avatar::CheckConsistency()
{
    NamedObject::CheckConsistency();
    if (m_Avatar == nullptr || m_Avatar->m_Human.IsNull())
        return;
    const gaitrix::Skeleton* human = m_Avatar->m_Human->m_Skeleton.Get();
    const gaitrix::Skeleton* full = m_Avatar->m_AvatarSkeleton.Get();
    const uint32_t count = gaitrix::NodeCountOf(m_Avatar->m_Human->m_Skeleton);
    // The count alone decides: with 25 human nodes, a stored count of 25 leaves the map untouched
    // and a count of 0 rebuilds it.
    if (count == 0 || m_Avatar->m_HumanSkeletonIndexCount == count)
        return;
    // Identifiers the stored counts do not cover cannot be matched; the check after this refuses them.
    if (!avatarasset::HasNodeIDs(human) || (full != nullptr && !avatarasset::HasNodeIDs(full)))
        return;
    // The size is widened before multiplying; in 32 bits, 0x40000000 entries of 4 bytes would wrap
    // to 0. The array shares the constant's blocks and is released with them.
    auto* entries = static_cast<int32_t*>(m_BlobAllocator.Allocate(uint64_t(count) * sizeof(int32_t), alignof(int32_t)));
    if (entries == nullptr)
        return;
    std::memset(entries, 0, size_t(count) * sizeof(int32_t));
    // Entry i is the full skeleton's index for human node i: if human->m_ID[2] is found at node 7,
    // entries[2] is 7. Without a full skeleton every entry is -1.
    for (uint32_t i = 0; i < count; ++i)
        entries[i] = full != nullptr ? gaitrix::SkeletonFindNode(*full, human->m_ID[i]) : -1;
    m_Avatar->m_HumanSkeletonIndexCount = count;
    m_Avatar->m_HumanSkeletonIndexArray.Set(entries);
    // The constant has changed, so an earlier verdict no longer counts and the next
    // CheckLoadedConstant examines it again.
    m_Checked = false;
}

void Avatar::CheckLoadedConstant()
{
    if (m_Checked)
        return;
    m_Checked = true;
    m_Valid = m_Avatar == nullptr || gaitrix::CheckAvatarConstant(*m_Avatar, GetName());
}

void Avatar::AwakeAfterLoad(int32_t mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // The check comes before the notification, so an animator that asks for the constant in its
    // handler gets the new verdict.
    CheckLoadedConstant();
    NotifyDependents();
}

void Avatar::ReleaseBeforeDestroy()
{
    // The animators are told first, while the name, the constant and the links are all still in
    // place.
    NotifyDependents();
    NamedObject::ReleaseBeforeDestroy();
}

void Avatar::NotifyDependents()
{
    DependentList::SendMessageToAll(m_Dependents, [](Object* animator) {
        MessageArgument none;
        SendNativeMessageToObject(animator, kOnDidModifyAvatar, &none);
    });
}

QUARN_REGISTER_CLASS(Avatar, Avatar, nullptr, nullptr, nullptr)
