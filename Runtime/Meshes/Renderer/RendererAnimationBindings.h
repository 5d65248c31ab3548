// The animation bindings of renderers: material references in the material slots (binding kind 21) and
// material property values seen by one renderer (binding kind 22). Until renderers hold material slots they
// bind no property.
#pragma once

#include "Runtime/Animation/IAnimation.h"

/// A binding of renderers that binds no property yet: every value reads as zero or none and writes nothing.
class NeutralRendererBinding : public IAnimationGenericBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundCurve&) const override { return kInstanceIDNone; }
    bool BindProperty(const char*, bool) const override { return false; }
    int32_t GetValueType(const BoundCurve&) const override { return 0; }
    std::string GetPropertyPath(const BoundCurve&) const override { return {}; }
};

class RendererAnimationBinding : public NeutralRendererBinding
{
public:
    static constexpr int32_t kBindingKind = 21;
};

class RendererMaterialAnimationBinding : public NeutralRendererBinding
{
public:
    static constexpr int32_t kBindingKind = 22;
};
