// Avatar: the asset describing the skeleton an animator animates. Its avatar constant is one relocatable blob
// held in the asset's own chained blocks, beside a table from path hashes to transform paths; the animators
// that bound to it are linked to its dependents and told when it is reloaded or destroyed.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Player/Shared/DependentList.h"

class Avatar : public NamedObject
{
    QUARN_DECLARE_CLASS(Avatar, NamedObject)

public:
    using TOSMap = std::map<uint32_t, std::string>;

    Avatar(MemoryLabel label, ObjectCreationMode mode);
    ~Avatar() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Tells the linked animators that the avatar goes away.
    void ReleaseBeforeDestroy() override;
    /// Checks the loaded constant once, then tells the linked animators that the avatar changed.
    void AwakeAfterLoad(int32_t mode) override;
    /// Rebuilds the humanoid-to-skeleton node map when its count differs from the humanoid's node count.
    void CheckConsistency() override;

    /// The constant to evaluate, or null: none was loaded, or the loaded one failed its check.
    const gaitrix::AvatarConstant* GetAvatarConstant() const;
    /// The stored root, whatever the check said; null before anything was read or built.
    gaitrix::AvatarConstant* GetAvatarRoot() { return m_Avatar; }
    /// The root record with its defaults, allocated from the asset's blocks when there is none.
    gaitrix::AvatarConstant* GetOrCreateAvatarConstant();
    /// An avatar constant exists, it has a humanoid and the humanoid's skeleton has a node.
    bool IsHuman() const;

    gaitrix::memory::ChainedAllocator& GetBlobAllocator() { return m_BlobAllocator; }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    void SetAvatarSize(uint32_t size) { m_AvatarSize = size; }
    TOSMap& GetTOS() { return m_TOS; }
    /// The node the animators using the avatar are linked to.
    DependentList& GetDependents() { return m_Dependents; }

private:
    template <class TransferFunction> void TransferConstant(TransferFunction& transfer);
    /// Sends "OnDidModifyAvatar" to every linked animator, last link first.
    void NotifyDependents();
    void CheckLoadedConstant();

    gaitrix::memory::ChainedAllocator m_BlobAllocator{4096};
    gaitrix::AvatarConstant* m_Avatar = nullptr;
    uint32_t m_AvatarSize = 0;
    /// Whether the loaded constant was checked, and what the check said.
    bool m_Checked = false;
    bool m_Valid = true;
    TOSMap m_TOS;
    DependentList m_Dependents{this};
};

void RegisterClassRecord_Avatar();
