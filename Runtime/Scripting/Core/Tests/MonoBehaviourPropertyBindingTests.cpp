// The animation binding of script components: an animated `m_Enabled` switches the behaviour through its
// normal enable path, only that property binds, and without the animation module there is no binding.
#include <vector>

#include "Runtime/Scripting/Core/MonoBehaviourPropertyBinding.h"
#include "Runtime/Scripting/Core/Tests/LifecycleTestsClasses.h"
#include "Runtime/Scripting/Core/Tests/ScriptedObjectsTestSupport.h"

namespace
{
/// An animation module that keeps what is registered with it.
class RecordingAnimation : public IAnimation
{
public:
    struct Registration
    {
        int32_t classID;
        int32_t kind;
        IAnimationBinding* binding;
    };
    void RegisterCustomBinding(int32_t classID, int32_t kind, IAnimationBinding* binding) override
    {
        registrations.push_back({classID, kind, binding});
    }
    std::vector<Registration> registrations;
};

class PropertyBinding : public ScriptedObjectsTests::ScriptedObjectsFixture
{
protected:
    void TearDown() override
    {
        DestroyMonoBehaviourPropertyBinding();
        SetIAnimation(nullptr);
        ScriptedObjectsFixture::TearDown();
    }
};
} // namespace

TEST_F(PropertyBinding, AnAnimatedEnabledFlagSwitchesTheBehaviourThroughItsEnablePath)
{
    RecordingAnimation animation;
    SetIAnimation(&animation);
    CreateMonoBehaviourPropertyBinding();
    const MonoBehaviourPropertyBinding* binding = GetMonoBehaviourPropertyBinding();
    ASSERT_NE(binding, nullptr);
    ASSERT_EQ(animation.registrations.size(), 1u);
    EXPECT_EQ(animation.registrations[0].classID, 114);
    EXPECT_EQ(animation.registrations[0].kind, 24);
    EXPECT_EQ(animation.registrations[0].binding, binding);

    MonoBehaviour* behaviour = AddScript(NewGameObject("animated"), LifecycleTests::GetLifecycleTestsClasses().Recorder);
    auto* recorder = reinterpret_cast<LifecycleTests::Recorder*>(behaviour->GetInstance());
    BoundProperty bound;
    bound.target = behaviour;
    const struct
    {
        float value;
        bool enabled;
        int enables, disables;
    } frames[] = {
        {0.0005f, false, 1, 1}, {0.0005f, false, 1, 1}, {-1.0f, true, 2, 1}, {0.001f, false, 2, 2},
        {-0.0011f, true, 3, 2}, {1.0f, true, 3, 2},     {0.0f, false, 3, 3}, {-0.001f, false, 3, 3},
    };
    for (const auto& f : frames)
    {
        SCOPED_TRACE(f.value);
        binding->SetFloatValue(bound, f.value);
        EXPECT_EQ(behaviour->GetEnabled(), f.enabled);
        EXPECT_EQ(binding->GetFloatValue(bound), f.enabled ? 1.0f : 0.0f);
        EXPECT_EQ(recorder->enables, f.enables);
        EXPECT_EQ(recorder->disables, f.disables);
    }

    GenericBinding generated;
    EXPECT_TRUE(binding->GenerateBinding("m_Enabled", false, generated));
    EXPECT_FALSE(binding->GenerateBinding("m_Enabled", true, generated));
    EXPECT_FALSE(binding->GenerateBinding("speed", false, generated));
    EXPECT_FALSE(binding->GenerateBinding(nullptr, false, generated));
    EXPECT_EQ(binding->BindValue(*behaviour, generated, bound), 100001);
    EXPECT_EQ(binding->GetPPtrValue(bound), kInstanceIDNone);

    // The module is told to forget the binding before it is freed.
    DestroyMonoBehaviourPropertyBinding();
    EXPECT_EQ(GetMonoBehaviourPropertyBinding(), nullptr);
    ASSERT_EQ(animation.registrations.size(), 2u);
    EXPECT_EQ(animation.registrations[1].binding, nullptr);
}

TEST_F(PropertyBinding, WithoutTheAnimationModuleNoBindingIsMade)
{
    SetIAnimation(nullptr);
    CreateMonoBehaviourPropertyBinding();
    EXPECT_EQ(GetMonoBehaviourPropertyBinding(), nullptr);
}
