// The animator's float write-back on rect transforms: a changed float on a rect transform (or a class derived
// from it) marks the transform moved, so that the pending-changes walk after the writes lays it out anew.
#include <gtest/gtest.h>

#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Core/CurveBindings/AnimatorBindings.h"
#include "Runtime/Animation/Core/CurveBindings/ClipBindingSet.h"
#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Objects/Tests/TransformTestSupport.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace
{
using Quarn::GameObject;
using Quarn::Transform;
using Quarn::UI::RectTransform;

constexpr ClassIDType kInsetPanelClassID = 306;

/// A class registered as derived from the rect transform, with a float field of its own: a plain transform
/// underneath, so that no layout of its own answers the write.
class InsetPanel : public Transform
{
public:
    InsetPanel(MemoryLabel label, ObjectCreationMode mode) : Transform(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kInsetPanelClassID; }
    void TransferTypeTree(TypeTreeBuilder& builder) override
    {
        builder.BeginTransfer("Base", "TestInsetPanel", this, kNoTransferFlags);
        builder.Transfer(inset, "m_Inset");
        builder.EndTransfer();
    }
    float inset = 0;
};

Object* ProduceInsetPanel(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(InsetPanel), 16, label, 0, "", __LINE__);
    return new (memory) InsetPanel(label, mode);
}

class AnimatorFloatWriteTest : public TransformTests::TransformFixture
{
protected:
    void SetUp() override
    {
        TransformFixture::SetUp();
        Object::RegisterClass(kInsetPanelClassID, RectTransform::kClassID, "TestInsetPanel", int32_t(sizeof(InsetPanel)),
                              &ProduceInsetPanel, false);
        Object::InitializeAllClasses();
        CreateAnimationBindingCache();
        root = NewNode(false);
    }
    void TearDown() override
    {
        DestroyAnimationBindingCache();
        TransformFixture::TearDown();
    }
    /// A child of the root named `name` whose transform is of class `transformClass` (4 or 224: a game object
    /// takes no other class as its transform), with a component that hears its transform messages.
    GameObject* Child(const char* name, ClassIDType transformClass)
    {
        GameObject* go = NewGameObjectWith({transformClass, ClassIDOf("MonoBehaviour")});
        go->SetName(name);
        go->Activate();
        static_cast<Transform*>(go->FindTransform())->SetParent(root);
        return go;
    }

    Transform* root = nullptr;
};
} // namespace

TEST_F(AnimatorFloatWriteTest, AChangedFloatOnARectTransformMarksItMovedForTheWalkAfterTheWrites)
{
    auto* panel = static_cast<Transform*>(Child("Panel", RectTransform::kClassID)->FindTransform());
    auto* plain = static_cast<Transform*>(Child("Plain", Transform::kClassID)->FindTransform());
    ASSERT_NE(dynamic_cast<RectTransform*>(panel), nullptr);
    // The derived class rides on a plain transform's object (a game object takes only the two transform
    // classes themselves as its transform): the cache finds it as a component derived from the bound class.
    GameObject* holder = Child("Inset", Transform::kClassID);
    auto* inset = static_cast<InsetPanel*>(NewComponent(kInsetPanelClassID));
    ASSERT_NE(inset, nullptr);
    holder->AddComponentInternal(inset);
    // It joined an object whose message mask was already made: it sends its changes as the mask says.
    inset->NotificationMaskChanged(holder->GetSupportedMessageMask());

    // A rect transform's size changes its rect but not where its pivot stands: only the mark tells its
    // hierarchy that it changed.
    const struct
    {
        const char* name;
        Transform* target;
        const char* path;
        ClassIDType classID;
        const char* attribute;
        float value;
        bool marked;
    } cases[] = {
        {"a rect transform's own field, changed", panel, "Panel", RectTransform::kClassID, "m_SizeDelta.x", 40, true},
        {"the same field at the value it holds", panel, "Panel", RectTransform::kClassID, "m_SizeDelta.x", 100, false},
        {"a field of a class derived from it, changed", inset, "Inset", kInsetPanelClassID, "m_Inset", 2, true},
        {"the derived class's field unchanged", inset, "Inset", kInsetPanelClassID, "m_Inset", 0, false},
        {"a plain transform's field, changed", plain, "Plain", Transform::kClassID, "m_LocalPosition.x", 4, false},
    };
    gaitrix::memory::GaitrixAllocator heap(kMemTempAlloc);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GenericBinding binding;
        binding.path = AnimationNameHash(c.path);
        binding.classID = uint16_t(c.classID);
        binding.attribute = AnimationNameHash(c.attribute);
        gaitrix::AnimationSet animationSet;
        animationSet.valueConstant = gaitrix::CreateValueArrayConstant(gaitrix::kFloatType, 1, heap);
        ClipBindingSet set{};
        set.floatCount = 1;
        set.floatBindings = &binding;
        set.animationSet = &animationSet;

        AnimatorBindings bindings;
        ASSERT_TRUE(bindings.Create(set, *root, nullptr, nullptr, false, heap));
        ASSERT_EQ(bindings.GetFloatBindings().size(), 1u);
        ASSERT_EQ(bindings.GetFloatBindings()[0].target, c.target) << "the float binds to the transform's field";
        gaitrix::ValueArray* values = gaitrix::CreateValueArray(bindings.GetValueConstant(), heap);
        ASSERT_NE(values, nullptr);
        values->m_FloatValues[0] = c.value;
        const float start = GetBoundFloat(bindings.GetFloatBindings()[0].property);

        root->FlushPendingChanges();
        c.target->FlushPendingChanges();
        TakeMessages();
        bindings.WriteFloats(*values);
        // The walk from the animator's transform (and, for the holder's component, from the component itself)
        // tells a marked transform that it moved.
        root->FlushPendingChanges();
        c.target->FlushPendingChanges();
        int32_t heard = 0;
        for (const TransformTests::Received& received : TakeMessages())
            if (received.message == "OnTransformChanged" && received.gameObject == &c.target->GetGameObject())
            {
                ++heard;
                EXPECT_NE(received.data & int32_t(Quarn::kPositionChanged), 0) << received.data;
            }
        EXPECT_EQ(heard, c.marked ? 1 : 0);
        EXPECT_EQ(GetBoundFloat(bindings.GetFloatBindings()[0].property), c.value);

        // Back to the value the next case starts from.
        values->m_FloatValues[0] = start;
        bindings.WriteFloats(*values);
        gaitrix::DestroyValueArray(values, heap);
        bindings.Release();
        gaitrix::DestroyValueArrayConstant(animationSet.valueConstant, heap);
    }
}
