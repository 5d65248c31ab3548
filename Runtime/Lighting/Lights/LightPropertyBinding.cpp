/*
 * Lets animation clips read and write the numeric values of a light, each known by the hash of its
 * property path. The constructor hashes the path table; GenerateBinding hashes a clip's path the
 * same way, and BindValue copies that hash into the bound property. GetFloatValue and
 * SetFloatValue then turn it back into a table index through IndexOf. One global instance is
 * registered with the animation module by the create function and withdrawn by the destroy
 * function.
 */
#include "Runtime/Lighting/Lights/LightPropertyBinding.h"

#include <cstring>

#include "Runtime/Animation/Core/CurveBindings/ClipBindings.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Lighting/Lights/Light.h"

namespace lightbinding
{
// Null while no binding exists, which is how creation and destruction know whether there is
// anything to do.
LightPropertyBinding* gLightBinding = nullptr;

// The order must match kPaths, since an index found there is used as a value of this enum. The
// four colour channels must stay first and adjacent for the index arithmetic in SetFloatValue.
enum Property
{
    kColorR,
    kColorG,
    kColorB,
    kColorA,
    kCookieSize,
    kDrawHalo,
    kIntensity,
    kRange,
    kShadowStrength,
    kShadowBias,
    kShadowNormalBias,
    kSpotAngle,
};

// Too few strings would still compile, but would leave null entries for the constructor to pass to
// strlen.
constexpr const char* kPaths[LightPropertyBinding::kPropertyCount] = {
    "m_Color.r",    "m_Color.g", "m_Color.b", "m_Color.a",           "m_CookieSize",      "m_DrawHalo",
    "m_Intensity", "m_Range",   "m_Shadows.m_Strength", "m_Shadows.m_Bias", "m_Shadows.m_NormalBias", "m_SpotAngle"};

// Hashes the characters without the terminating zero. Table and clip paths both pass through here,
// so equal paths give equal identifiers.
uint32_t PathIdentifier(const char* path)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), path, std::strlen(path)));
}
} // namespace lightbinding

/// What the binding writes of a light beyond its public setters.
class LightPropertyWriter
{
public:
    // The reference is taken after unsharing, so it points into the data the light holds from then
    // on.
    static SharedLightData& Data(Light& light)
    {
        light.UnshareLightData();
        return *light.m_LightData;
    }
};

LightPropertyBinding::LightPropertyBinding()
{
    for (int i = 0; i < kPropertyCount; ++i)
        m_Identifiers[i] = lightbinding::PathIdentifier(lightbinding::kPaths[i]);
}

int LightPropertyBinding::IndexOf(uint32_t identifier) const
{
    for (int i = 0; i < kPropertyCount; ++i)
        if (m_Identifiers[i] == identifier)
            return i;
    return -1;
}

float LightPropertyBinding::GetFloatValue(const BoundProperty& bound) const
{
    using namespace lightbinding;
    // A null target or one that is not a Light reads as 0.
    const Light* light = dynamic_cast<const Light*>(bound.target);
    if (light == nullptr)
        return 0.0f;
    const SharedLightData& d = light->GetLightData();
    switch (IndexOf(bound.customData))
    {
    case kColorR: return d.m_Color.r;
    case kColorG: return d.m_Color.g;
    case kColorB: return d.m_Color.b;
    case kColorA: return d.m_Color.a;
    case kCookieSize: return d.m_CookieSize;
    case kDrawHalo: return d.m_DrawHalo ? 1.0f : 0.0f;
    case kIntensity: return d.m_Intensity;
    case kRange: return d.m_Range;
    case kShadowStrength: return d.m_Shadows.m_Strength;
    case kShadowBias: return d.m_Shadows.m_Bias;
    case kShadowNormalBias: return d.m_Shadows.m_NormalBias;
    case kSpotAngle: return d.m_SpotAngle;
    default: return 0.0f;
    }
}

void LightPropertyBinding::SetFloatValue(const BoundProperty& bound, float value) const
{
    using namespace lightbinding;
    Light* light = dynamic_cast<Light*>(bound.target);
    if (light == nullptr)
        return;
    const int index = IndexOf(bound.customData);
    // An unknown identifier gives -1 and fails this test, then falls to the default case below.
    if (index >= kColorR && index <= kColorA)
    {
        // SetColor takes a whole colour, so the other three channels are read first and written
        // back unchanged. For m_Color.b the index is 2, which picks the third pointer.
        ColorRGBA color = light->GetColor();
        float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
        *channels[index - kColorR] = value;
        light->SetColor(color);
        return;
    }
    switch (index)
    {
    case kCookieSize:
        LightPropertyWriter::Data(*light).m_CookieSize = value;
        // CheckConsistency comes before Precalc so that derived values are computed from whatever
        // it leaves in the data.
        light->CheckConsistency();
        light->Precalc();
        break;
    case kDrawHalo:
        // Any non-zero value switches the halo on, even 0.5 from an interpolated curve. The write
        // bypasses SetDrawHalo, so the halo is refreshed here.
        LightPropertyWriter::Data(*light).m_DrawHalo = value != 0.0f;
        light->SetupHalo();
        break;
    case kIntensity: light->SetIntensity(value); break;
    case kRange:
        // Negative values become 0, and so does NaN, because its comparison is false.
        LightPropertyWriter::Data(*light).m_Range = value > 0.0f ? value : 0.0f;
        light->Precalc();
        break;
    case kShadowStrength: LightPropertyWriter::Data(*light).m_Shadows.m_Strength = value; break;
    case kShadowBias: LightPropertyWriter::Data(*light).m_Shadows.m_Bias = value; break;
    case kShadowNormalBias: LightPropertyWriter::Data(*light).m_Shadows.m_NormalBias = value; break;
    case kSpotAngle:
        LightPropertyWriter::Data(*light).m_SpotAngle = value;
        light->CheckConsistency();
        light->Precalc();
        break;
    default: break;
    }
}

bool LightPropertyBinding::GenerateBinding(const char* propertyPath, bool, GenericBinding& binding) const
{
    // A null path leaves the binding untouched.
    if (propertyPath == nullptr)
        return false;
    binding.attribute = lightbinding::PathIdentifier(propertyPath);
    return IndexOf(binding.attribute) >= 0;
}

int32_t LightPropertyBinding::BindValue(Object&, const GenericBinding& binding, BoundProperty& bound) const
{
    if (binding.isPPtrCurve)
        return kBoundValueNone;
    const int index = IndexOf(binding.attribute);
    if (index < 0)
        return kBoundValueNone;
    // Only the identifier is stored; the target that the get and set calls read is left to the
    // caller.
    bound.customData = binding.attribute;
    return index == lightbinding::kDrawHalo ? kBoundValueBool : kBoundValueFloat;
}

void CreateLightPropertyBinding()
{
    using namespace lightbinding;
    IAnimation* animation = GetIAnimation();
    // A second call keeps the existing instance, and without the animation module none is made.
    if (animation == nullptr || gLightBinding != nullptr)
        return;
    gLightBinding = QUARN_NEW(LightPropertyBinding, kMemAnimation)();
    animation->RegisterCustomBinding(Light::kClassID, LightPropertyBinding::kBindingKind, gLightBinding);
}

void DestroyLightPropertyBinding()
{
    using namespace lightbinding;
    if (gLightBinding == nullptr)
        return;
    // The module must not keep a pointer to the freed binding.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterCustomBinding(Light::kClassID, LightPropertyBinding::kBindingKind, nullptr);
    QuarnDelete(gLightBinding, kMemAnimation);
    // Null again, so another destroy returns early and a later create can register a new instance.
    gLightBinding = nullptr;
}
