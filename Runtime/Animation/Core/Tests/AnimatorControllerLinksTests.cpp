// The controller asset's links: its clip binding set built once after load, the names behind its hashes, and
// "OnDidModifyAnimatorController" reaching the animators that use it when a clip goes away and before the
// controller's own links are dropped.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Gaitrix/Tests/ControllerFixture.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
constexpr ClassIDType kUserClassID = 305;

/// Stands in for an animator: linked to a controller's dependents, it records the notices it receives and
/// whether it was still linked then.
class ControllerUser : public Object
{
public:
    ControllerUser(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kUserClassID; }
    // Built with this object as its owner, so a walk over the controller's dependents leads back
    // to the receiver of the notice.
    DependentList node{this};
    int notices = 0;
    bool linkedAtNotice = false;
};

// Looks at the links while the notice is being delivered. Every notice overwrites the flag, so
// after several of them it describes the last one.
void RecordNotice(Object* receiver, int32_t, MessageArgument*)
{
    auto* user = static_cast<ControllerUser*>(receiver);
    ++user->notices;
    user->linkedAtNotice = !user->node.links.empty();
}

Object* ProduceControllerUser(MemoryLabel label, ObjectCreationMode mode)
{
    // The producer supplies the memory itself and constructs in place, with 16-byte alignment.
    void* memory = AllocateLabelled(sizeof(ControllerUser), 16, label, 0, "", __LINE__);
    return new (memory) ControllerUser(label, mode);
}

class ControllerLinksTest : public ObjectTests::ObjectFixture
{
protected:
    // The order matters: the class is registered before the classes are initialised, and the
    // test's handler is added after the message table exists and before registration is finished.
    void SetUp() override
    {
        ObjectFixture::SetUp();
        Object::RegisterClass(kUserClassID, 2, "TestControllerUser", int32_t(sizeof(ControllerUser)),
                              &ProduceControllerUser, false);
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        Object::CallClassInitializeCallbacks();
        AddComponentMessageHandler(kUserClassID, kOnDidModifyAnimatorController, &RecordNotice, 0);
        FinishMessageHandlerRegistration();
    }
    void TearDown() override
    {
        DestroyMessageHandlerTable();
        ObjectFixture::TearDown();
    }
    // The default argument is used for types that have a kClassID. ControllerUser has none, so its
    // callers pass the ID.
    template <class T> static T* Make(ClassIDType classID = T::kClassID)
    {
        return static_cast<T*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    /// A controller with the test blob playing `clips`.
    static AnimatorController* ControllerOf(const std::vector<AnimationClip*>& clips)
    {
        AnimatorController* controller = Make<AnimatorController>();
        GaitrixControllerTests::FillController(controller->GetBlobAllocator(), controller->GetOrCreateController());
        for (AnimationClip* clip : clips)
            controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
        return controller;
    }
    ControllerUser* UserOf(AnimatorController& controller)
    {
        auto* user = Make<ControllerUser>(kUserClassID);
        // The link is recorded on both sides, which is why the user's own list can show whether
        // the controller has let go.
        DependentList::AddMutualLink(controller.GetDependents(), user->node);
        return user;
    }
};
} // namespace

TEST_F(ControllerLinksTest, TheSetIsBuiltOnceAfterLoadAndOnlyOverABlob)
{
    AnimatorController* bare = Make<AnimatorController>();
    bare->AwakeAfterLoad(0);
    EXPECT_EQ(bare->GetControllerConstant(), nullptr);
    EXPECT_EQ(bare->GetClipBindingSet(), nullptr);

    AnimationClip* run = Make<AnimationClip>();
    AnimationClip* idle = Make<AnimationClip>();
    // The same clip appears twice on purpose: the set and the links count 3 entries, so duplicates
    // are not merged and positions in the list stay valid.
    AnimatorController* controller = ControllerOf({run, idle, run});
    controller->GetTOS() = {{7, "Base Layer.Run"}};
    controller->AwakeAfterLoad(0);
    const ClipBindingSet* set = controller->GetClipBindingSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->animationSet->clipCount, 3u);
    EXPECT_EQ(controller->GetClipLinkCount(), 3u);
    EXPECT_EQ(controller->GetControllerConstant(), controller->GetControllerRoot());
    controller->AwakeAfterLoad(0);
    EXPECT_EQ(controller->GetClipBindingSet(), set) << "built once";

    EXPECT_EQ(controller->GetNameOfHash(7), "Base Layer.Run");
    // An unknown hash gives an empty name and not an error.
    EXPECT_EQ(controller->GetNameOfHash(8), "");
    EXPECT_EQ(controller->CopyClipReferences().size(), 3u);
    EXPECT_EQ(controller->GetExtraEvaluationInput(), nullptr);
}

TEST_F(ControllerLinksTest, AnimatorsHearOfADeletedClipAndOfTheControllersDestructionWhileStillLinked)
{
    AnimationClip* run = Make<AnimationClip>();
    AnimationClip* idle = Make<AnimationClip>();
    AnimatorController* controller = ControllerOf({run, idle});
    // The load call links the controller to its clips; the deletion below is heard through those
    // links.
    controller->AwakeAfterLoad(0);
    ControllerUser* first = UserOf(*controller);
    ControllerUser* second = UserOf(*controller);

    Object::DeleteObject(run);
    EXPECT_EQ(first->notices, 1);
    EXPECT_EQ(second->notices, 1);

    // A change of a clip reaches them too.
    idle->AwakeAfterLoad(0);
    // Losing one clip did not cut the controller off from the other, so a change of the remaining
    // clip still gets through.
    EXPECT_EQ(first->notices, 2);

    Object::DeleteObject(controller);
    EXPECT_EQ(first->notices, 3);
    EXPECT_EQ(second->notices, 3);
    // The flag comes from the third notice, the one sent by the destruction, so the links were
    // still there at that point.
    EXPECT_TRUE(first->linkedAtNotice);
    EXPECT_TRUE(second->linkedAtNotice);
    EXPECT_TRUE(first->node.links.empty()) << "the controller's links are dropped after the notice";

    // The clip left unlinked: deleting it now reaches nobody.
    Object::DeleteObject(idle);
    // The users outlive the controller, so their counts can still be read. A link left in the clip
    // would lead to a controller that is already gone.
    EXPECT_EQ(first->notices, 3);
}
