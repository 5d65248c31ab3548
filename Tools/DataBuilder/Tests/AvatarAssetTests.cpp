// The Avatar asset: its stored form through every reader, the path table keeping its first repeated key, the
// humanoid node map rebuilt after loading, the animators it tells when it is reloaded or destroyed, and the
// module's mapping of skinned-mesh bones to the avatar's skeleton.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AvatarTransfer.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Animation/Core/Module/GaitrixAnimation.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"

namespace avatarassettests
{
// The first three IDs are the nodes of the rig's skeleton in order, so a bone's expected index is
// its place here: root 0, hips 1, head 2. The rig's skeleton never holds the fourth, which serves
// the lookups that must miss.
constexpr uint32_t kRootID = 0, kHipsID = 0x1111u, kHeadID = 0x2222u, kUnknownID = 0x9999u;

// Keeps track of what a test creates so that TearDown can destroy it. Game objects are held by
// pointer, so a test must not destroy one itself; avatars are held by instance ID, so a test may.
class AvatarAssetTest : public LoadingTests::LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingTests::LoadingFixture::SetUp();
        // The animator's asset messages, on a table of their own.
        CreateMessageHandlerTable();
        // The animator class puts its handlers on the table, so this call has to sit between
        // creating the table and finishing the registration.
        InitializeAnimatorClass();
        FinishMessageHandlerRegistration();
    }
    void TearDown() override
    {
        // Game objects go first and take their animators with them, while the avatars and the
        // controller those animators use still exist.
        for (Quarn::GameObject* go : objects)
            DestroyObjectWithChecks(go, true);
        // An avatar that its test has already destroyed is no longer found under its ID and is
        // skipped; a stored pointer would dangle here.
        for (InstanceID id : avatars)
            if (Object* avatar = Object::FindInstanceIDInMap(id))
                DestroyObjectWithChecks(avatar, true);
        // The controller was built from the character's clips, so it goes before them. Both are
        // reset here because the fixture's members would otherwise outlive the base class's
        // TearDown.
        controller.reset();
        character.reset();
        LoadingTests::LoadingFixture::TearDown();
    }

    Avatar* NewAvatar()
    {
        auto* avatar = static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        avatars.push_back(avatar->GetInstanceID());
        return avatar;
    }

    /// "Rig": a skeleton of three nodes (root, hips, head), its two poses, and with `humanNodes` a humanoid of
    /// that many nodes (the hips, then one the skeleton lacks) whose node map is left empty.
    Avatar* RigAvatar(uint32_t humanNodes = 0)
    {
        Avatar* avatar = NewAvatar();
        avatar->SetName("Rig");
        // The skeletons, poses and humanoid below all come from the avatar's own allocator, so
        // none of them is freed one by one.
        gaitrix::memory::ChainedAllocator& allocator = avatar->GetBlobAllocator();
        gaitrix::AvatarConstant* constant = avatar->GetOrCreateAvatarConstant();
        gaitrix::Skeleton* skeleton = gaitrix::CreateSkeleton(3, 0, allocator);
        const uint32_t ids[3] = {kRootID, kHipsID, kHeadID};
        for (uint32_t i = 0; i < 3; ++i)
        {
            // Makes a single chain: the root gets parent -1, the hips 0 and the head 1.
            skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
            // The skeleton is created with no axes, so no node may refer to one.
            skeleton->m_Node[i].m_AxesId = -1;
            skeleton->m_ID[i] = ids[i];
        }
        constant->m_AvatarSkeleton.Set(skeleton);
        constant->m_AvatarSkeletonPose.Set(gaitrix::CreateSkeletonPose(*skeleton, allocator));
        constant->m_DefaultPose.Set(gaitrix::CreateSkeletonPose(*skeleton, allocator));
        if (humanNodes != 0)
        {
            // Constructed in place in the avatar's memory, so it must never be passed to delete.
            auto* human = new (allocator.Allocate(sizeof(gaitrix::Human), 16)) gaitrix::Human();
            gaitrix::Skeleton* humanSkeleton = gaitrix::CreateSkeleton(humanNodes, 0, allocator);
            for (uint32_t i = 0; i < humanNodes; ++i)
            {
                humanSkeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
                humanSkeleton->m_Node[i].m_AxesId = -1;
                // With two nodes the IDs are hips and unknown: one that can be matched to the
                // avatar's skeleton and one that cannot.
                humanSkeleton->m_ID[i] = i == 0 ? kHipsID : kUnknownID;
            }
            human->m_Skeleton.Set(humanSkeleton);
            human->m_SkeletonPose.Set(gaitrix::CreateSkeletonPose(*humanSkeleton, allocator));
            constant->m_Human.Set(human);
        }
        // The reading tests rely on this number: it is what the stored size must read back as, and
        // its four bytes are looked for in the written data.
        avatar->SetAvatarSize(2048);
        avatar->GetTOS() = {{3, "Hips"}, {5, "Hips/Head"}};
        return avatar;
    }

    static std::vector<uint8_t> Write(Avatar& avatar)
    {
        TransferTests::VectorSink sink(256);
        StreamBinaryWriter writer(0, kMemTempAlloc);
        writer.InitWrite(sink);
        // The writer has to finish before the sink's bytes are taken, or buffered data could be
        // missing from them.
        avatar.TransferWrite(writer);
        EXPECT_TRUE(writer.FinishWriting());
        return sink.Bytes();
    }

    /// Reads `bytes` into a new avatar, streamed or against `tree`, then the checks loading runs.
    Avatar* Read(const std::vector<uint8_t>& bytes, const TypeTree* tree)
    {
        Avatar* avatar = NewAvatar();
        TransferTests::VectorSource source(bytes, 256);
        if (tree == nullptr)
        {
            StreamBinaryReader reader(0, kMemTempAlloc);
            reader.InitRead(source, 0, bytes.size());
            avatar->TransferRead(reader);
            EXPECT_FALSE(reader.HasFailed());
            reader.End();
        }
        else
        {
            TolerantBinaryReader reader(0, kMemTempAlloc);
            // The tolerant reader needs two set-ups: the layout the data was written with, given
            // here, and the bytes themselves, given to its cached reader on the next line.
            reader.Init(tree->Root(), 0, bytes.size(), 0, kMemTempAlloc);
            reader.GetCachedReader().InitRead(source, 0, bytes.size());
            avatar->TransferTolerantRead(reader);
            EXPECT_FALSE(reader.HasFailed());
            reader.End();
        }
        // Both kinds of read end with these two calls, so tests see the avatar as loading leaves
        // it and not the plain transferred data. A humanoid stored with an empty node map, for
        // instance, comes back with a filled one.
        avatar->CheckConsistency();
        avatar->AwakeAfterLoad(0);
        return avatar;
    }

    /// An animator on an active game object of its own playing the character's controller, awake.
    Animator* NewAnimator(Avatar* avatar)
    {
        // The clips and the controller are made on the first call and shared by every later
        // animator of the test.
        if (character == nullptr)
        {
            character = std::make_unique<CharacterClipObjects>();
            controller = std::make_unique<CharacterControllerObject>(character->GetClips());
        }
        auto* go = static_cast<Quarn::GameObject*>(
            Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(go);
        auto* animator =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->AddComponentInternal(animator);
        // The controller and the avatar, which may be null, are set before the object is activated
        // and the animator woken, so the animator can be bound by the time it is returned.
        animator->SetRuntimeAnimatorController(controller->Get());
        animator->SetAvatar(avatar);
        go->Activate();
        animator->AwakeAfterLoad(0);
        return animator;
    }

    std::vector<Quarn::GameObject*> objects;
    std::vector<InstanceID> avatars;
    std::unique_ptr<CharacterClipObjects> character;
    std::unique_ptr<CharacterControllerObject> controller;
};

// Byte offset of the first place where these words stand in a row, or npos. Only offsets that are
// multiples of four are tried, so a match that is not word-aligned is not found.
size_t FindWords(const std::vector<uint8_t>& bytes, const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> pattern(words.size() * 4);
    std::memcpy(pattern.data(), words.data(), pattern.size());
    // The bound adds to the offset instead of subtracting from the size, so data shorter than the
    // pattern gives no pass at all rather than an unsigned wrap.
    for (size_t at = 0; at + pattern.size() <= bytes.size(); at += 4)
        if (std::memcmp(bytes.data() + at, pattern.data(), pattern.size()) == 0)
            return at;
    return std::string::npos;
}

TEST_F(AvatarAssetTest, StreamedAndTolerantReadsKeepTheSkeletonAndThePathTable)
{
    Avatar* original = RigAvatar();
    const std::vector<uint8_t> bytes = Write(*original);
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(*original, tree, kLoadFromSerializedFile | kBuildCurrentTypeTree);
    EXPECT_TRUE(TypeTree::FindNodeByPath(tree.Root(), "m_AvatarSize").IsValid());
    EXPECT_TRUE(TypeTree::FindNodeByPath(tree.Root(), "m_Avatar").IsValid());
    EXPECT_TRUE(TypeTree::FindNodeByPath(tree.Root(), "m_TOS").IsValid());
    // The null entry selects the streamed reader in Read, the other one the tolerant reader; both
    // must give the same avatar.
    for (const TypeTree* layout : {static_cast<const TypeTree*>(nullptr), static_cast<const TypeTree*>(&tree)})
    {
        Avatar* read = Read(bytes, layout);
        EXPECT_STREQ(read->GetName(), "Rig");
        EXPECT_EQ(read->GetAvatarSize(), 2048u);
        const gaitrix::AvatarConstant* constant = read->GetAvatarConstant();
        ASSERT_NE(constant, nullptr);
        ASSERT_EQ(gaitrix::NodeCountOf(constant->m_AvatarSkeleton), 3u);
        EXPECT_EQ(constant->m_AvatarSkeleton->m_ID[2], kHeadID);
        EXPECT_EQ(constant->m_AvatarSkeleton->m_Node[2].m_ParentId, 1);
        EXPECT_FALSE(read->IsHuman());
        EXPECT_EQ(read->GetTOS(), (Avatar::TOSMap{{3, "Hips"}, {5, "Hips/Head"}}));
        // The stored size reserved the first block, which holds the whole constant.
        ASSERT_NE(read->GetBlobAllocator().GetFirstBlock(), nullptr);
        EXPECT_EQ(read->GetBlobAllocator().GetFirstBlock(), read->GetBlobAllocator().GetLastBlock());
    }
    EXPECT_EQ(LoadingTests::CountLoggedErrors(), 0);
}

TEST_F(AvatarAssetTest, ARepeatedPathKeyKeepsItsFirstTextAndAHugeStoredSizeReservesNothing)
{
    Avatar* original = RigAvatar();
    std::vector<uint8_t> bytes = Write(*original);
    // The four letters as they lie in a little-endian word, 'H' in the lowest byte: 0x73706948.
    const uint32_t h = 'H' | 'i' << 8 | 'p' << 16 | 's' << 24;
    // The words are the entry count 2, the key 3, the text length 4 and the text itself, so the
    // first key lies four bytes past the match.
    const size_t at = FindWords(bytes, {2, 3, 4, h});
    ASSERT_NE(at, std::string::npos) << "count 2, then (3, \"Hips\")";
    const uint32_t five = 5;
    // Both entries now have key 5, first with "Hips" and then with "Hips/Head"; the table must end
    // up with the first alone.
    std::memcpy(bytes.data() + at + 4, &five, 4);
    // The size is stored right after the name "Rig" (length word and four aligned bytes).
    ASSERT_EQ(std::memcmp(bytes.data() + 8, "\x00\x08\x00\x00", 4), 0);
    // Read expects no failure, so a size this large may only cost a logged message, and the
    // skeleton must still arrive whole.
    const uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(bytes.data() + 8, &huge, 4);
    Avatar* read = Read(bytes, nullptr);
    EXPECT_EQ(read->GetTOS(), (Avatar::TOSMap{{5, "Hips"}}));
    EXPECT_EQ(LoadingTests::CountLogged("is more than the"), 1);
    ASSERT_NE(read->GetAvatarConstant(), nullptr);
    EXPECT_EQ(gaitrix::NodeCountOf(read->GetAvatarConstant()->m_AvatarSkeleton), 3u);
}

TEST_F(AvatarAssetTest, LoadingRebuildsAnEmptyHumanoidNodeMap)
{
    Avatar* original = RigAvatar(2);
    EXPECT_EQ(original->GetAvatarRoot()->m_HumanSkeletonIndexCount, 0u);
    Avatar* read = Read(Write(*original), nullptr);
    const gaitrix::AvatarConstant* constant = read->GetAvatarConstant();
    ASSERT_NE(constant, nullptr) << "the rebuilt map passes the load check";
    ASSERT_EQ(constant->m_HumanSkeletonIndexCount, 2u);
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[0], 1) << "the hips are node 1 of the skeleton";
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[1], -1) << "a humanoid node the skeleton lacks";
    EXPECT_TRUE(read->IsHuman());
    // A map of the right count is left as it is.
    read->GetAvatarRoot()->m_HumanSkeletonIndexArray[1] = 2;
    read->CheckConsistency();
    EXPECT_EQ(read->GetAvatarConstant()->m_HumanSkeletonIndexArray[1], 2);
}

TEST_F(AvatarAssetTest, ReloadingOrDestroyingTheAvatarReleasesItsAnimatorsWhichRebindOnNextUse)
{
    Avatar* avatar = RigAvatar();
    Animator* first = NewAnimator(avatar);
    Animator* second = NewAnimator(avatar);
    ASSERT_TRUE(first->IsBound());
    ASSERT_TRUE(second->IsBound());
    EXPECT_EQ(avatar->GetDependents().links.size(), 2u);

    // Waking the avatar again stands for a reload: it unbinds both animators and empties the list
    // of dependents, and each animator binds again only when asked to.
    avatar->AwakeAfterLoad(0);
    EXPECT_FALSE(first->IsBound());
    EXPECT_FALSE(second->IsBound());
    EXPECT_TRUE(avatar->GetDependents().links.empty());
    EXPECT_TRUE(first->EnsureBound());
    EXPECT_EQ(first->GetBoundAvatarConstant(), avatar->GetAvatarConstant());
    EXPECT_TRUE(second->EnsureBound());

    // The pointer is dead after this call, so the checks that follow go through the animators
    // only.
    DestroyObjectWithChecks(avatar, true);
    EXPECT_FALSE(first->IsBound());
    EXPECT_FALSE(second->IsBound());
    EXPECT_EQ(first->GetAvatar(), nullptr);
    EXPECT_TRUE(first->EnsureBound()) << "without the avatar the controller still binds";
    EXPECT_EQ(first->GetBoundAvatarConstant(), nullptr);
}

TEST_F(AvatarAssetTest, BonesMapToTheAvatarSkeletonOfAnOptimizedAnimator)
{
    Avatar* avatar = RigAvatar();
    Animator* withAvatar = NewAnimator(avatar);
    Animator* withoutAvatar = NewAnimator(nullptr);
    GaitrixAnimation module;
    struct Case
    {
        const char* what;
        Animator* animator;
        bool hierarchy;
        std::vector<uint32_t> bones;
        bool result;
        // The expected output, where 7 marks an entry the mapping never wrote.
        std::vector<int32_t> indices;
        int messages;
    };
    // In the last case the hips give 1, the unknown bone gives -1 and ends the mapping with one
    // message, and the head's entry keeps its 7 although that bone exists.
    const Case cases[] = {
        {"no avatar", withoutAvatar, false, {kHipsID}, false, {7}, 0},
        {"real transforms", withAvatar, true, {kHipsID}, false, {7}, 0},
        {"every bone found", withAvatar, false, {kHeadID, kRootID, kHipsID}, true, {2, 0, 1}, 0},
        {"no bones", withAvatar, false, {}, true, {}, 0},
        {"stops at a missing bone", withAvatar, false, {kHipsID, kUnknownID, kHeadID}, false, {1, -1, 7}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Messages are counted per case, so those of the case before must go first.
        LoadingTests::ClearLogged();
        c.animator->SetHasTransformHierarchy(c.hierarchy);
        std::vector<int32_t> out(c.bones.size(), 7);
        EXPECT_EQ(module.MapBonesToSkeleton(c.animator, c.bones.data(), int32_t(c.bones.size()), out.data()), c.result);
        EXPECT_EQ(out, c.indices);
        // With the next line this shows that the mismatch message is the only error a case logs.
        EXPECT_EQ(LoadingTests::CountLoggedErrors(), c.messages);
        EXPECT_EQ(LoadingTests::CountLogged("do not match the skeleton of the Avatar(Rig)"), c.messages);
    }
    // A count of zero succeeds for an animator, as the "no bones" case shows, so the false here
    // comes from the kind of object passed.
    EXPECT_FALSE(module.MapBonesToSkeleton(avatar, nullptr, 0, nullptr)) << "an object that is no animator";
}
} // namespace avatarassettests
