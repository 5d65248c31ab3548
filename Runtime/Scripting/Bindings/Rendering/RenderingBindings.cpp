// "QuarnEngine.Renderer::", "SpriteRenderer::", "Sprite::", "Sprites.DataUtility::" and "SortingLayer::"
// bindings: `this` is resolved with GetNativeOrThrow; value types travel by pointer, read and written, never
// kept. Material slots hold instance IDs; a material that cannot be resolved reads as null and is stored as 0.
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/Bindings/Text/TextBindings.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedResults.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Rendering/GizmoBindings.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Texture2D.h"

// Named, so that the calls of the classes bound beside it (same managed names) stay apart in one unit.
namespace RendererCalls
{
// Gives a reference into the caller's value without a copy, so it holds only while the call runs.
template <class T>
const T& In(const T* value)
{
    return *CheckScriptingArgumentNotNull(value);
}

// The counterpart of In for results: the value is written through the caller's pointer after that
// pointer has been checked.
template <class T>
void Out(T* result, const T& value)
{
    *CheckScriptingArgumentNotNull(result) = value;
}

InstanceID MaterialIDOf(ScriptingObjectPtr material)
{
    Quarn::Material* native = GetNativeOrNull<Quarn::Material>(material);
    // Null and unresolvable materials end up as the same ID, so an emptied slot looks alike in
    // both cases.
    return native != nullptr ? native->GetInstanceID() : kInstanceIDNone;
}

ScriptingObjectPtr MaterialTwin(const Renderer& renderer, int index)
{
    return TwinOf(PPtr<Quarn::Material>(renderer.GetMaterialID(index)));
}

void set_enabled(ScriptingObjectPtr self, ScriptingBool enabled)
{
    GetNativeOrThrow<Renderer>(self)->SetEnabled(enabled != 0);
}

/// The renderer's own copy of slot 0, made on first use from the shared material (or the default one).
ScriptingObjectPtr get_material(ScriptingObjectPtr self)
{
    Renderer& renderer = *GetNativeOrThrow<Renderer>(self);
    // With no slots, or with an ID that does not resolve, this is null, and the copy is then made
    // from the default material.
    Quarn::Material* shared = renderer.GetMaterialCount() > 0 ? PPtr<Quarn::Material>(renderer.GetMaterialID(0)) : nullptr;
    Quarn::Material* own = Quarn::Material::GetInstantiatedMaterial(shared, renderer.GetInstanceID());
    if (own == nullptr)
        return nullptr;
    // Raises 0 slots to 1 and leaves 3 at 3, so that slot 0 exists for the next line and the other
    // materials are kept.
    renderer.SetMaterialCount(std::max(renderer.GetMaterialCount(), 1));
    // The copy takes the shared material's place in slot 0. From then on get_sharedMaterial
    // returns the copy too, and the next get_material starts from it.
    renderer.SetMaterial(own->GetInstanceID(), 0);
    return TwinOf(own);
}

/// Slot 0 becomes the material; a renderer without slots gets one, the others stay.
void set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer& renderer = *GetNativeOrThrow<Renderer>(self);
    renderer.SetMaterialCount(std::max(renderer.GetMaterialCount(), 1));
    renderer.SetMaterial(MaterialIDOf(material), 0);
}

ScriptingObjectPtr get_sharedMaterial(ScriptingObjectPtr self)
{
    const Renderer& renderer = *GetNativeOrThrow<Renderer>(self);
    // Slot 0 is read only if there is one; a renderer without slots answers null.
    return renderer.GetMaterialCount() > 0 ? MaterialTwin(renderer, 0) : nullptr;
}

ScriptingArrayPtr get_sharedMaterials(ScriptingObjectPtr self)
{
    const Renderer& renderer = *GetNativeOrThrow<Renderer>(self);
    std::vector<::Object*> materials;
    // An unresolved material is kept as a null entry and not skipped, so element i of the array is
    // always slot i.
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        materials.push_back(PPtr<Quarn::Material>(renderer.GetMaterialID(i)));
    return CreateScriptingArrayOfObjects(ScriptingClassForClassID(Quarn::Material::kClassID), materials.data(),
                                         static_cast<int32_t>(materials.size()));
}

void set_sharedMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    Renderer& renderer = *GetNativeOrThrow<Renderer>(self);
    // An empty array is accepted and leaves the renderer with no slots; only a null one is an
    // error.
    if (materials == nullptr)
        RaiseNullException("material array is null");
    const int32_t count = GetScriptingArrayLength(materials);
    // The count is set before the slots are filled: going from 2 to 5 makes the slots the loop
    // writes to, going from 5 to 2 drops the last three.
    renderer.SetMaterialCount(count);
    for (int32_t i = 0; i < count; ++i)
        renderer.SetMaterial(MaterialIDOf(GetScriptingArrayObjectElement(materials, i)), i);
}

ScriptingStringPtr get_sortingLayerName(ScriptingObjectPtr self)
{
    const Renderer& renderer = *GetNativeOrThrow<Renderer>(self);
    const TagManager* tags = GetTagManager();
    return CreateScriptingString(
        tags != nullptr ? tags->GetSortingLayerNameFromUniqueID(uint32_t(renderer.GetSortingLayerID())) : "Default");
}

void set_sortingLayerName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Renderer& renderer = *GetNativeOrThrow<Renderer>(self);
    const TagManager* tags = GetTagManager();
    // Kept in a named string because c_str() below points into it and must stay valid during the
    // lookup.
    const std::string text = ScriptingStringToUTF8(name);
    // Without a tag manager the ID becomes 0, the counterpart of the "Default" name that the
    // getter answers in that case.
    renderer.SetSortingLayerID(tags != nullptr ? int32_t(tags->GetSortingLayerUniqueIDFromName(text.c_str())) : 0);
}

int32_t get_sortingLayerID(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<Renderer>(self)->GetSortingLayerID();
}

void set_sortingLayerID(ScriptingObjectPtr self, int32_t id)
{
    // Stored as given, with no lookup in the tag manager, unlike the setter that takes a name.
    GetNativeOrThrow<Renderer>(self)->SetSortingLayerID(id);
}

int32_t get_sortingOrder(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<Renderer>(self)->GetSortingOrder();
}

/// Stored in 16 bits: 40000 reads back as -25536.
void set_sortingOrder(ScriptingObjectPtr self, int32_t order)
{
    GetNativeOrThrow<Renderer>(self)->SetSortingOrder(static_cast<int16_t>(order));
}

void SpriteRenderer_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBA* result)
{
    Out(result, GetNativeOrThrow<SpriteRenderer>(self)->GetColor());
}

void SpriteRenderer_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBA* color)
{
    SpriteRenderer* renderer = GetNativeOrThrow<SpriteRenderer>(self);
    // The receiver is resolved on the line before, so a bad receiver is reported ahead of a null
    // colour pointer.
    renderer->SetColor(In(color));
}

void Sprite_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* result)
{
    Out(result, GetNativeOrThrow<Sprite>(self)->GetRect());
}

float Sprite_get_pixelsPerUnit(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<Sprite>(self)->GetPixelsToUnits();
}

ScriptingObjectPtr Sprite_get_texture(ScriptingObjectPtr self)
{
    // The texture comes from the sprite's render data, the one it is drawn with.
    return TwinOf(GetNativeOrThrow<Sprite>(self)->GetRenderData().texture);
}

void Sprite_INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf* result)
{
    const Sprite& sprite = *GetNativeOrThrow<Sprite>(self);
    Rectf rect;
    const char* error = nullptr;
    // The failed call supplies its own reason in error. It is passed as an argument to "%s" and
    // not as the format, so a percent sign in it is printed as it stands.
    if (!sprite.GetTextureRectForScript(rect, error))
        RaiseQuarnException("%s", error);
    Out(result, rect);
}

void Sprite_INTERNAL_get_border(ScriptingObjectPtr self, Vector4f* result)
{
    Out(result, GetNativeOrThrow<Sprite>(self)->GetBorder());
}

void DataUtility_GetInnerUV(ScriptingObjectPtr sprite, Vector4f* result)
{
    // The sprite is an ordinary argument here, as the managed method is static, yet it goes
    // through the same throwing lookup as a receiver. The three calls below do likewise.
    Out(result, GetNativeOrThrow<Sprite>(sprite)->GetInnerUVs());
}

void DataUtility_GetOuterUV(ScriptingObjectPtr sprite, Vector4f* result)
{
    Out(result, GetNativeOrThrow<Sprite>(sprite)->GetOuterUVs());
}

void DataUtility_GetPadding(ScriptingObjectPtr sprite, Vector4f* result)
{
    Out(result, GetNativeOrThrow<Sprite>(sprite)->GetPadding());
}

void DataUtility_GetMinSize(ScriptingObjectPtr sprite, Vector2f* result)
{
    Out(result, GetNativeOrThrow<Sprite>(sprite)->GetMinSize());
}

int32_t SortingLayer_GetLayerValueFromID(int32_t id)
{
    const TagManager* tags = GetTagManager();
    // The ID is cast to the unsigned form the tag manager works with; without a tag manager each
    // layer has the value 0.
    return tags != nullptr ? tags->SortingLayerIDToValue(uint32_t(id)) : 0;
}
} // namespace RendererCalls

void RegisterRenderingBindings()
{
    using namespace RendererCalls;
    RegisterBinding("QuarnEngine.Renderer::set_enabled", &set_enabled);
    RegisterBinding("QuarnEngine.Renderer::get_material", &get_material);
    // Shares its function with set_sharedMaterial: assigning a material makes no copy. The
    // renderer's own copy is made only when get_material is called.
    RegisterBinding("QuarnEngine.Renderer::set_material", &set_sharedMaterial);
    RegisterBinding("QuarnEngine.Renderer::get_sharedMaterial", &get_sharedMaterial);
    RegisterBinding("QuarnEngine.Renderer::set_sharedMaterial", &set_sharedMaterial);
    RegisterBinding("QuarnEngine.Renderer::get_sharedMaterials", &get_sharedMaterials);
    RegisterBinding("QuarnEngine.Renderer::set_sharedMaterials", &set_sharedMaterials);
    RegisterBinding("QuarnEngine.Renderer::get_sortingLayerName", &get_sortingLayerName);
    RegisterBinding("QuarnEngine.Renderer::set_sortingLayerName", &set_sortingLayerName);
    RegisterBinding("QuarnEngine.Renderer::get_sortingLayerID", &get_sortingLayerID);
    RegisterBinding("QuarnEngine.Renderer::set_sortingLayerID", &set_sortingLayerID);
    RegisterBinding("QuarnEngine.Renderer::get_sortingOrder", &get_sortingOrder);
    RegisterBinding("QuarnEngine.Renderer::set_sortingOrder", &set_sortingOrder);
    RegisterBinding("QuarnEngine.SpriteRenderer::INTERNAL_get_color", &SpriteRenderer_INTERNAL_get_color);
    RegisterBinding("QuarnEngine.SpriteRenderer::INTERNAL_set_color", &SpriteRenderer_INTERNAL_set_color);
    RegisterBinding("QuarnEngine.Sprite::INTERNAL_get_rect", &Sprite_INTERNAL_get_rect);
    RegisterBinding("QuarnEngine.Sprite::get_pixelsPerUnit", &Sprite_get_pixelsPerUnit);
    RegisterBinding("QuarnEngine.Sprite::get_texture", &Sprite_get_texture);
    RegisterBinding("QuarnEngine.Sprite::INTERNAL_get_textureRect", &Sprite_INTERNAL_get_textureRect);
    RegisterBinding("QuarnEngine.Sprite::INTERNAL_get_border", &Sprite_INTERNAL_get_border);
    // The strings carry the managed names with their INTERNAL_CALL_ or Internal_ prefix, which the
    // C++ functions leave out, so the prefix must be looked up on the managed side and not derived
    // from the function.
    RegisterBinding("QuarnEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV", &DataUtility_GetInnerUV);
    RegisterBinding("QuarnEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV", &DataUtility_GetOuterUV);
    RegisterBinding("QuarnEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding", &DataUtility_GetPadding);
    RegisterBinding("QuarnEngine.Sprites.DataUtility::Internal_GetMinSize", &DataUtility_GetMinSize);
    RegisterBinding("QuarnEngine.SortingLayer::GetLayerValueFromID", &SortingLayer_GetLayerValueFromID);
    // The remaining groups are registered from here, so one call to this function covers them too.
    // The mesh bindings are not among them and need their own call to RegisterMeshBindings.
    RegisterGizmoAndHandleBindings();
    RegisterLineFontAndGraphicsBindings();
    RegisterTextGeneratorBindings();
    RegisterGUITextBindings();
}
