// The light's animation binding: which paths bind (by the CRC-32 of their exact text), what each of the twelve
// properties writes and reads back, and its registration with the animation module.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Animation/Core/CurveBindings/ClipBindings.h"
#include "Runtime/Animation/Core/IAnimation.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Lighting/Halos/HaloManager.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Lights/LightPropertyBinding.h"
#include "Runtime/Lighting/Tests/LightingTestSupport.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"

namespace
{
// Gives each test a lamp with a known colour and a halo manager. The tests call the fixture's own
// binding object directly, so apart from the registration test they do not depend on what the
// animation module holds.
class LightBinding : public LightingObjectFixture
{
protected:
    void SetUp() override
    {
        LightingObjectFixture::SetUp();
        CreateHaloManager();
        Quarn::GameObject* go = CreateGameObjectWithComponents("Lamp", "Transform", "Light", nullptr);
        ASSERT_NE(go, nullptr);
        // Components follow the order of the names given at creation, so the transform is at 0 and
        // the light at 1.
        m_Light = dynamic_cast<Light*>(&go->GetComponentAtIndex(1));
        ASSERT_NE(m_Light, nullptr);
        // The four channels all differ, so a write that lands in the wrong channel shows up.
        m_Light->SetColor(ColorRGBA{0.8f, 0.6f, 0.4f, 1.0f});
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the halo manager was made after the base
        // fixture and goes before it.
        DestroyHaloManager();
        LightingObjectFixture::TearDown();
    }

    /// Binds `path` on the light; false when it does not bind.
    bool Bind(const char* path, BoundProperty& bound, int32_t* type = nullptr)
    {
        GenericBinding binding;
        // Binding takes two steps: the path is first turned into an identifier, then BindValue
        // matches that identifier to a property. A path refused here leaves `type` untouched.
        if (!m_Binding.GenerateBinding(path, false, binding))
            return false;
        bound.target = m_Light;
        const int32_t code = m_Binding.BindValue(*m_Light, binding, bound);
        if (type != nullptr)
            *type = code;
        return code != kBoundValueNone;
    }

    LightPropertyBinding m_Binding;
    Light* m_Light = nullptr;
};

/// An animation module that records the last registration.
class RecordingAnimation : public IAnimation
{
public:
    void RegisterCustomBinding(int32_t id, int32_t number, IAnimationBinding* binding) override
    {
        classID = id, kind = number, last = binding;
    }
    // The starting -1 and null mean that nothing has been registered yet.
    int32_t classID = -1, kind = -1;
    IAnimationBinding* last = nullptr;
};
} // namespace

TEST_F(LightBinding, PathsBindByTheChecksumOfTheirExactText)
{
    // The two failing paths are near misses: m_Color has no x channel here, and m_intensity
    // differs from the bindable m_Intensity only in the case of one letter.
    const struct
    {
        const char* path;
        bool binds;
        int32_t type;
    } cases[] = {
        {"m_Color.a", true, kBoundValueFloat},    {"m_DrawHalo", true, kBoundValueBool},
        {"m_Shadows.m_NormalBias", true, kBoundValueFloat}, {"m_SpotAngle", true, kBoundValueFloat},
        {"m_Color.x", false, kBoundValueNone},    {"m_intensity", false, kBoundValueNone},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        GenericBinding binding;
        EXPECT_EQ(m_Binding.GenerateBinding(c.path, false, binding), c.binds);
        // The identifier is written whether or not the path binds.
        EXPECT_EQ(binding.attribute, CRC32Finish(CRC32Update(CRC32Begin(), c.path, std::strlen(c.path))));
        BoundProperty bound;
        // BindValue judges the identifier by itself, so a path that GenerateBinding refused gets
        // kBoundValueNone here too.
        EXPECT_EQ(m_Binding.BindValue(*m_Light, binding, bound), c.type);
        // The same identifier is refused once it is marked as an object-reference curve, even for
        // the paths that bound a moment ago.
        binding.isPPtrCurve = 1;
        EXPECT_EQ(m_Binding.BindValue(*m_Light, binding, bound), kBoundValueNone) << "object-reference curve";
    }
    // The zlib value of a known text.
    GenericBinding known;
    // The length 11 counts the characters of the text without its terminating zero.
    m_Binding.GenerateBinding("m_Intensity", false, known);
    EXPECT_EQ(known.attribute, CRC32Finish(CRC32Update(CRC32Begin(), "m_Intensity", 11)));
}

TEST_F(LightBinding, WritesGoThroughTheLightAndReadBack)
{
    // Intensity is held to 0 to 8, range to at least 0 and the spot angle to at most 179. The
    // other rows lie inside their limits and read back unchanged.
    const struct
    {
        const char* path;
        float value, readBack;
    } cases[] = {
        {"m_Intensity", 10.0f, 8.0f}, {"m_Intensity", -1.0f, 0.0f},  {"m_Range", -1.0f, 0.0f},
        {"m_Range", 4.0f, 4.0f},      {"m_SpotAngle", 500.0f, 179.0f}, {"m_Shadows.m_Strength", 0.25f, 0.25f},
        {"m_Shadows.m_Bias", 0.5f, 0.5f}, {"m_CookieSize", 3.0f, 3.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " = " + std::to_string(c.value));
        BoundProperty bound;
        ASSERT_TRUE(Bind(c.path, bound));
        m_Binding.SetFloatValue(bound, c.value);
        EXPECT_EQ(m_Binding.GetFloatValue(bound), c.readBack);
    }
    // Alpha alone changes, and the final colour and the halo's follow it.
    BoundProperty alpha;
    ASSERT_TRUE(Bind("m_Color.a", alpha));
    // The rows above left the intensity at 0, since -1 was clamped. The final alpha is alpha times
    // intensity, so it would stay 0 without this reset.
    m_Light->SetIntensity(1.0f);
    m_Light->SetDrawHalo(true);
    ASSERT_EQ(GetHaloManager()->GetHalos().size(), 1u);
    EXPECT_EQ(int(GetHaloManager()->GetHalos()[0].color.a), 188);
    m_Binding.SetFloatValue(alpha, 0.5f);
    const SharedLightData& data = m_Light->GetLightData();
    EXPECT_EQ(data.m_Color.r, 0.8f);
    EXPECT_EQ(data.m_Color.g, 0.6f);
    EXPECT_EQ(data.m_Color.b, 0.4f);
    EXPECT_EQ(data.m_Color.a, 0.5f);
    EXPECT_FLOAT_EQ(data.m_FinalColor.a, 0.5f);
    // Halving alpha from 1 to 0.5 halves the halo's byte from 188 to 94.
    EXPECT_EQ(int(GetHaloManager()->GetHalos()[0].color.a), 94);
    // A shadow write changes that field only.
    BoundProperty bias;
    ASSERT_TRUE(Bind("m_Shadows.m_NormalBias", bias));
    // Both are copied by value before the write. Read through the reference afterwards, they could
    // only be compared with themselves.
    const float strength = data.m_Shadows.m_Strength, range = data.m_Range;
    m_Binding.SetFloatValue(bias, 1.5f);
    EXPECT_EQ(m_Light->GetLightData().m_Shadows.m_NormalBias, 1.5f);
    EXPECT_EQ(m_Light->GetLightData().m_Shadows.m_Strength, strength);
    EXPECT_EQ(m_Light->GetLightData().m_Range, range);
    // An identifier that is none of the twelve reads 0 and writes nothing.
    BoundProperty unknown;
    // The bound property is filled in by hand, because Bind would refuse an identifier that
    // matches no property.
    unknown.target = m_Light;
    unknown.customData = 12345;
    m_Binding.SetFloatValue(unknown, 7.0f);
    EXPECT_EQ(m_Binding.GetFloatValue(unknown), 0.0f);
}

TEST_F(LightBinding, AnyNonZeroHaloValueTurnsTheHaloOn)
{
    BoundProperty halo;
    int32_t type = 0;
    ASSERT_TRUE(Bind("m_DrawHalo", halo, &type));
    EXPECT_EQ(type, kBoundValueBool);
    // The value is treated as a switch: 0.2 is stored as on and reads back as exactly 1, not as
    // 0.2.
    m_Binding.SetFloatValue(halo, 0.2f);
    EXPECT_EQ(m_Binding.GetFloatValue(halo), 1.0f);
    EXPECT_NE(m_Light->GetHaloHandle(), 0u);
    EXPECT_EQ(GetHaloManager()->GetHalos().size(), 1u);
    m_Binding.SetFloatValue(halo, 0.0f);
    EXPECT_EQ(m_Binding.GetFloatValue(halo), 0.0f);
    // Handle 0 stands for no halo, so switching off gives the handle up and does not merely hide
    // the halo.
    EXPECT_EQ(m_Light->GetHaloHandle(), 0u);
}

TEST_F(LightBinding, TheBindingRegistersForLightsOnlyWithTheAnimationModule)
{
    IAnimation* previous = GetIAnimation();
    // The binding made earlier is removed first, so the creations below start from none.
    DestroyLightPropertyBinding();
    SetIAnimation(nullptr);
    CreateLightPropertyBinding();
    RecordingAnimation animation;
    SetIAnimation(&animation);
    EXPECT_EQ(animation.last, nullptr) << "made without the module";
    // Setting a module does not register a binding that already exists. It takes another create
    // call with the module in place.
    CreateLightPropertyBinding();
    EXPECT_EQ(animation.classID, 108);
    EXPECT_EQ(animation.kind, 25);
    EXPECT_NE(animation.last, nullptr);
    DestroyLightPropertyBinding();
    // RegisterCustomBinding is the one place that writes `last`, so a null here means that
    // destroying the binding registered null over it.
    EXPECT_EQ(animation.last, nullptr) << "the module keeps no freed binding";
    // The former module returns before the binding is made again, so the new binding registers
    // there and not with the local recorder, which is about to go out of scope.
    SetIAnimation(previous);
    CreateLightPropertyBinding();
}
