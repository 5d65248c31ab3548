// The renderer's two animation bindings: path parsing, binding and the value reads and writes.
#include "Runtime/Meshes/Renderer/RendererAnimationBindings.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace RendererBindingDetail
{
RendererMaterialValueHooks gValueHooks;

constexpr const char kSlotPrefix[] = "m_Materials.Array.data[";
constexpr const char kMaterialPrefix[] = "material.";
constexpr uint32_t kEmissionComponent = 2;
constexpr uint16_t kLastDynamicLightmapIndex = 0xFFFD;

float ComponentAt(const Vector4f& v, int component)
{
    const float values[4] = {v.x, v.y, v.z, v.w};
    return values[component & 3];
}

Renderer* RendererOf(const BoundProperty& bound)
{
    return dynamic_cast<Renderer*>(bound.target);
}

/// The slot index of a material-reference path; false when it does not parse.
bool ParseSlotIndex(const char* path, bool isPPtrCurve, uint32_t& slot)
{
    if (path == nullptr || !isPPtrCurve || std::strncmp(path, kSlotPrefix, sizeof(kSlotPrefix) - 1) != 0 ||
        std::strchr(path, ']') == nullptr)
        return false;
    // The prefix holds a single '[', at its end, so the first bracket found stands right before
    // the number. For "m_Materials.Array.data[2]" strtol reads 2; if no digits follow, end stays
    // at number and the path is refused.
    const char* number = std::strchr(path, '[') + 1;
    char* end = nullptr;
    const long index = std::strtol(number, &end, 10);
    if (end == number || index == -1 || index < 0 || index > long(INT32_MAX))
        return false;
    slot = uint32_t(index);
    return true;
}

// Packs a path with a component into 32 bits: the kind from bit 30, the component in bits 28 and
// 29, and the masked name hash. For "material._Color.g" the kind is kColor and the component 1; a
// suffix of ".y" gives the same component with kind kVector.
bool ParseMaterialProperty(const char* path, bool isPPtrCurve, uint32_t& attribute)
{
    if (path == nullptr || isPPtrCurve || std::strncmp(path, kMaterialPrefix, sizeof(kMaterialPrefix) - 1) != 0)
        return false;
    const char* name = path + sizeof(kMaterialPrefix) - 1;
    const char* point = std::strchr(name, '.');
    if (point == nullptr)
    {
        attribute = ComputePropertyNameHash(name) | (uint32_t(RendererMaterialAnimationBinding::kFloat) << 30);
        return true;
    }
    // Exactly one character may follow the first point, so suffixes such as ".rgb" and a bare "."
    // are refused.
    if (point[1] == '\0' || point[2] != '\0')
        return false;
    uint32_t component = 0;
    uint32_t kind = RendererMaterialAnimationBinding::kVector;
    switch (point[1])
    {
    case 'r': kind = RendererMaterialAnimationBinding::kColor; component = 0; break;
    case 'g': kind = RendererMaterialAnimationBinding::kColor; component = 1; break;
    case 'b': kind = RendererMaterialAnimationBinding::kColor; component = 2; break;
    case 'a': kind = RendererMaterialAnimationBinding::kColor; component = 3; break;
    case 'x': component = 0; break;
    case 'y': component = 1; break;
    case 'z': component = 2; break;
    case 'w': component = 3; break;
    default: return false;
    }
    // The hash is taken over the name without its suffix, "_Color" for "_Color.g", so the
    // components of one property share one name hash.
    const std::string propertyName(name, size_t(point - name));
    attribute = (ComputePropertyNameHash(propertyName.c_str()) & RendererMaterialAnimationBinding::kNameMask) |
                (component << 28) | (kind << 30);
    return true;
}
} // namespace RendererBindingDetail

void SetRendererMaterialValueHooks(const RendererMaterialValueHooks* hooks)
{
    // The hooks are copied, so the caller's struct need not outlive the call; null puts back the
    // default set.
    RendererBindingDetail::gValueHooks = hooks != nullptr ? *hooks : RendererMaterialValueHooks{};
}

void RendererAnimationBinding::SetPPtrValue(const BoundProperty& bound, InstanceID value) const
{
    Renderer* renderer = RendererBindingDetail::RendererOf(bound);
    // The slot is checked at each write because the renderer can have lost material slots since
    // the binding was made; such a write is dropped.
    if (renderer != nullptr && bound.customData < uint32_t(renderer->GetMaterialCount()))
        renderer->SetMaterial(value, int(bound.customData));
}

InstanceID RendererAnimationBinding::GetPPtrValue(const BoundProperty& bound) const
{
    const Renderer* renderer = RendererBindingDetail::RendererOf(bound);
    if (renderer == nullptr || bound.customData >= uint32_t(renderer->GetMaterialCount()))
        return kInstanceIDNone;
    return renderer->GetMaterialID(int(bound.customData));
}

bool RendererAnimationBinding::GenerateBinding(const char* propertyPath, bool isPPtrCurve,
                                               GenericBinding& binding) const
{
    return RendererBindingDetail::ParseSlotIndex(propertyPath, isPPtrCurve, binding.attribute);
}

int32_t RendererAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundProperty& bound) const
{
    // The attribute already is the slot index and passes through unchanged; the returned ID is
    // that of the class whose references the slots hold.
    bound.customData = binding.attribute;
    return ClassIDOf("Material");
}

bool RendererMaterialAnimationBinding::GenerateBinding(const char* propertyPath, bool isPPtrCurve,
                                                       GenericBinding& binding) const
{
    return RendererBindingDetail::ParseMaterialProperty(propertyPath, isPPtrCurve, binding.attribute);
}

int32_t RendererMaterialAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundProperty& bound) const
{
    const uint32_t attribute = binding.attribute;
    // The name hash is turned into a property index here, at bind time, so reads and writes need
    // no lookup by hash. The kind and component bits stay in place, and a hash without a known
    // name is stored as kNameMask.
    int32_t index = -1;
    FindPropertyNameByHash(attribute & kNameMask, index);
    const uint32_t name = index >= 0 ? uint32_t(index) & kNameMask : kNameMask;
    bound.customData = (attribute & ~kNameMask) | name;
    return kMaterialPropertyValueType;
}

float RendererMaterialAnimationBinding::GetFloatValue(const BoundProperty& bound) const
{
    const Renderer* renderer = RendererBindingDetail::RendererOf(bound);
    if (renderer == nullptr)
        return 0.0f;
    const uint32_t kind = KindOf(bound.customData);
    const int component = ComponentOf(bound.customData);
    FastPropertyName name;
    name.index = int32_t(bound.customData & kNameMask);
    // A value in the renderer's own sheet wins over those of its materials. Vectors and colours
    // give one component and floats the whole value, both read in gamma space.
    if (const ShaderPropertySheet* block = renderer->GetPropertySheet())
    {
        if (kind == kVector || kind == kColor)
        {
            const int i = block->FindIndex(kShaderPropVector, name);
            if (i >= 0)
                return RendererBindingDetail::ComponentAt(block->GetVectorGammaSpace(i), component);
        }
        else if (kind == kFloat)
        {
            const int i = block->FindIndex(kShaderPropFloat, name);
            if (i >= 0)
                return block->GetFloatGammaSpace(i);
        }
    }
    if (RendererBindingDetail::gValueHooks.getValue == nullptr || kind > kFloat)
        return 0.0f;
    // The first material in slot order for which the hook answers decides the value; if none does,
    // the result is 0, the same as for a missing renderer.
    for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
    {
        Vector4f value{};
        if (RendererBindingDetail::gValueHooks.getValue(renderer->GetMaterialID(slot), name.index, kind != kFloat,
                                                        value))
            return kind == kFloat ? value.x : RendererBindingDetail::ComponentAt(value, component);
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundProperty& bound, float value) const
{
    Renderer* renderer = RendererBindingDetail::RendererOf(bound);
    if (renderer == nullptr)
        return;
    const uint32_t kind = KindOf(bound.customData);
    const int component = ComponentOf(bound.customData);
    FastPropertyName name;
    name.index = int32_t(bound.customData & kNameMask);
    ShaderPropertySheet& block = renderer->GetOrCreatePropertySheet();
    if (kind == kVector || kind == kColor)
        block.SetVectorComponent(name, component, Vector4f{}, kind == kColor, value);
    else if (kind == kFloat)
        block.SetFloat(name, value, false);
    // Has to follow the write, as the earlier hash describes the old contents.
    block.ComputeHash();

    // Writing r, g, b and a in turn reaches the GI update once, at component 2. It sends the whole
    // colour as the sheet holds it at that moment, so a component written afterwards goes out with
    // the next write of component 2. The string comparison runs last, after the cheaper tests have
    // passed.
    if (uint32_t(component) != RendererBindingDetail::kEmissionComponent || kind > kColor ||
        renderer->GetDynamicLightmapIndex() > RendererBindingDetail::kLastDynamicLightmapIndex ||
        std::strcmp(name.GetName(), "_EmissionColor") != 0)
        return;
    IRealtimeGI* gi = GetIRealtimeGI();
    const int i = block.FindIndex(kShaderPropVector, name);
    if (gi == nullptr || i < 0)
        return;
    const Vector4f color = block.GetVectorGammaSpace(i);
    gi->SetRendererEmission(*renderer, ColorRGBA{color.x, color.y, color.z, color.w});
}

void RendererMaterialAnimationBinding::DropOverrides(Object& target) const
{
    // The whole sheet goes, including values that did not come from an animation. GetFloatValue
    // then answers from the materials, and the next SetFloatValue makes a new sheet.
    if (auto* renderer = dynamic_cast<Renderer*>(&target))
        renderer->SetPropertySheet(nullptr);
}
