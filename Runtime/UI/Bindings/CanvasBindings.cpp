// Canvas bindings: `this` is resolved with GetNativeOrThrow (a null or destroyed object raises
// System.NullReferenceException), arguments that are engine objects become their native objects or null,
// and the vertex-stream calls read and fill the caller's generic lists in place.
#include "Runtime/UI/Bindings/CanvasBindings.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/Tollan/Class.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedResults.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/UI/Bindings/RectTransformUtility.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Canvas/DefaultCanvasMaterial.h"
#include "Runtime/UI/Group/CanvasGroup.h"
#include "Runtime/UI/Registry/CanvasRegistry.h"
#include "Runtime/UI/Renderer/CanvasRenderer.h"
#include "Runtime/UI/Renderer/UIVertexStreams.h"

namespace CanvasCalls
{
using Quarn::UI::Canvas;
using Quarn::UI::CanvasGroup;
using Quarn::UI::CanvasRenderer;
using Quarn::UI::RectTransform;
using Quarn::UI::UIVertex;

// ScriptingBool is an integer on the managed side of a call, so results are brought to exactly 1
// or 0 here, while the setters accept any non-zero value as true.
ScriptingBool Bool(bool value) { return value ? 1 : 0; }

// Control does not come back from this call, so callers need no return or fallback after it. The
// format attribute makes the compiler check the arguments against the printf string: the string is
// parameter 1 and the values start at parameter 2.
[[noreturn]] __attribute__((format(printf, 1, 2))) void RaiseArgumentOutOfRange(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The exception type is named by strings, namespace first and then class, and the unexpanded
    // argument list is handed on with the format.
    RaiseCoreLibraryException("System", "ArgumentOutOfRangeException", format, arguments);
}

// The mode crosses as its plain integer value, so managed code that names the modes must use the
// same numbers as the native constants.
int32_t get_renderMode(ScriptingObjectPtr self) { return GetNativeOrThrow<Canvas>(self)->GetRenderMode(); }
// What scripts see as the root canvas is the native top-level test; the two names stand for one
// state.
ScriptingBool get_isRootCanvas(ScriptingObjectPtr self) { return Bool(GetNativeOrThrow<Canvas>(self)->IsTopLevel()); }
// The native camera can't be returned as it is: TwinOf turns it into the object that scripts hold.
ScriptingObjectPtr get_worldCamera(ScriptingObjectPtr self) { return TwinOf(GetNativeOrThrow<Canvas>(self)->GetWorldCamera()); }
float get_scaleFactor(ScriptingObjectPtr self) { return GetNativeOrThrow<Canvas>(self)->GetScaleFactor(); }
void set_scaleFactor(ScriptingObjectPtr self, float value) { GetNativeOrThrow<Canvas>(self)->SetScaleFactor(value); }
float get_referencePixelsPerUnit(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<Canvas>(self)->GetReferencePixelsPerUnit();
}
void set_referencePixelsPerUnit(ScriptingObjectPtr self, float value)
{
    GetNativeOrThrow<Canvas>(self)->SetReferencePixelsPerUnit(value);
}
ScriptingBool get_pixelPerfect(ScriptingObjectPtr self) { return Bool(GetNativeOrThrow<Canvas>(self)->IsPixelPerfect()); }
// The order is not stored on the canvas but is its index in the registry at the moment of the
// call, so a kept value can go out of date when the registry changes. `this` is resolved first and
// raises even when there is no registry. Without a registry the answer is 0, which is also what
// the canvas at index 0 reports, so 0 alone does not tell the two cases apart.
int32_t get_renderOrder(ScriptingObjectPtr self)
{
    Canvas* canvas = GetNativeOrThrow<Canvas>(self);
    Quarn::UI::CanvasRegistry* registry = Quarn::UI::GetCanvasRegistry();
    return registry != nullptr ? int32_t(registry->IndexOf(canvas)) : 0;
}
ScriptingBool get_overrideSorting(ScriptingObjectPtr self) { return Bool(GetNativeOrThrow<Canvas>(self)->GetOverrideSorting()); }
void set_overrideSorting(ScriptingObjectPtr self, ScriptingBool value)
{
    // Comparing with 0 turns the integer flag into a real bool; the other boolean setters do the
    // same.
    GetNativeOrThrow<Canvas>(self)->SetOverrideSorting(value != 0);
}
int32_t get_sortingOrder(ScriptingObjectPtr self) { return GetNativeOrThrow<Canvas>(self)->GetSortingOrder(); }
void set_sortingOrder(ScriptingObjectPtr self, int32_t value) { GetNativeOrThrow<Canvas>(self)->SetSortingOrder(value); }
int32_t get_sortingLayerID(ScriptingObjectPtr self) { return GetNativeOrThrow<Canvas>(self)->GetSortingLayerID(); }
void set_sortingLayerID(ScriptingObjectPtr self, int32_t value) { GetNativeOrThrow<Canvas>(self)->SetSortingLayerID(value); }
// A static call: there is no `this` to resolve, so unlike the property getters it has no
// null-object exception to raise.
ScriptingObjectPtr GetDefaultCanvasMaterial() { return TwinOf(Quarn::UI::GetDefaultCanvasMaterial()); }

float get_alpha(ScriptingObjectPtr self) { return GetNativeOrThrow<CanvasGroup>(self)->GetAlpha(); }
void set_alpha(ScriptingObjectPtr self, float value) { GetNativeOrThrow<CanvasGroup>(self)->SetAlpha(value); }
ScriptingBool get_interactable(ScriptingObjectPtr self) { return Bool(GetNativeOrThrow<CanvasGroup>(self)->GetInteractable()); }
void set_interactable(ScriptingObjectPtr self, ScriptingBool value)
{
    GetNativeOrThrow<CanvasGroup>(self)->SetInteractable(value != 0);
}
ScriptingBool get_blocksRaycasts(ScriptingObjectPtr self) { return Bool(GetNativeOrThrow<CanvasGroup>(self)->GetBlocksRaycasts()); }
ScriptingBool get_ignoreParentGroups(ScriptingObjectPtr self)
{
    return Bool(GetNativeOrThrow<CanvasGroup>(self)->GetIgnoreParentGroups());
}

// Shared first step of the renderer calls. It raises instead of returning null, which is why its
// result is dereferenced without a test.
CanvasRenderer* Renderer(ScriptingObjectPtr self) { return GetNativeOrThrow<CanvasRenderer>(self); }
// The colour comes by address, as the other structs of the INTERNAL_CALL functions do, so the
// pointer itself has to be checked before it is read.
void INTERNAL_CALL_SetColor(ScriptingObjectPtr self, const ColorRGBA* color)
{
    Renderer(self)->SetColor(*CheckScriptingArgumentNotNull(color));
}
// The result goes out through the caller's pointer instead of a return value. The pointer is
// checked before the write, so a null one raises and nothing is stored.
void INTERNAL_CALL_GetColor(ScriptingObjectPtr self, ColorRGBA* color)
{
    *CheckScriptingArgumentNotNull(color) = Renderer(self)->GetColor();
}
void INTERNAL_CALL_EnableRectClipping(ScriptingObjectPtr self, const Rectf* rect)
{
    // The rect is dereferenced in the argument list, after its null check, so the renderer is only
    // reached with a readable rect.
    Renderer(self)->EnableRectClipping(*CheckScriptingArgumentNotNull(rect));
}
void DisableRectClipping(ScriptingObjectPtr self) { Renderer(self)->DisableRectClipping(); }
void set_hasPopInstruction(ScriptingObjectPtr self, ScriptingBool value) { Renderer(self)->SetHasPopInstruction(value != 0); }
int32_t get_materialCount(ScriptingObjectPtr self) { return Renderer(self)->GetMaterialCount(); }
void set_materialCount(ScriptingObjectPtr self, int32_t count) { Renderer(self)->SetMaterialCount(count); }
// `this` and the material follow different rules: a bad `this` raises, while a material that
// resolves to nothing is passed on as null. The index goes through unchecked by this function, so
// its range is the renderer's concern.
void SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    // Resolved in a statement of its own, so that a bad `this` raises before the material argument
    // is looked at. SetPopMaterial, SetTexture and SetMesh keep the same order.
    CanvasRenderer* renderer = Renderer(self);
    renderer->SetMaterial(GetNativeOrNull<Quarn::Material>(material), index);
}
void set_popMaterialCount(ScriptingObjectPtr self, int32_t count) { Renderer(self)->SetPopMaterialCount(count); }
// Same path as SetMaterial but into the renderer's separate pop materials, whose number is set by
// set_popMaterialCount and not by set_materialCount.
void SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    CanvasRenderer* renderer = Renderer(self);
    renderer->SetPopMaterial(GetNativeOrNull<Quarn::Material>(material), index);
}
// A null texture is a valid argument and reaches the renderer as null.
void SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    CanvasRenderer* renderer = Renderer(self);
    renderer->SetTexture(GetNativeOrNull<Texture>(texture));
}
// As with the texture, a null mesh is passed on and does not raise.
void SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    CanvasRenderer* renderer = Renderer(self);
    renderer->SetMesh(GetNativeOrNull<Mesh>(mesh));
}
void Clear(ScriptingObjectPtr self) { Renderer(self)->Clear(); }
ScriptingBool get_cull(ScriptingObjectPtr self) { return Bool(Renderer(self)->GetCull()); }
void set_cull(ScriptingObjectPtr self, ScriptingBool value) { Renderer(self)->SetCull(value != 0); }
int32_t get_absoluteDepth(ScriptingObjectPtr self) { return Renderer(self)->GetAbsoluteDepth(); }
ScriptingBool get_hasMoved(ScriptingObjectPtr self) { return Bool(Renderer(self)->GetHasMoved()); }

// The vertex streams over the lists' items.

constexpr const char* kStreamList = "A vertex stream list";

/// A generic list of values, checked; null when the object is none (raises for another object).
ManagedList* ValueList(ScriptingObjectPtr object, int32_t elementSize)
{
    // The element size is what ties the managed list to the native type. Lists whose elements have
    // equal sizes can't be told apart by the size alone, so callers must pass each list in its
    // proper place.
    return GetValueListOrThrow(object, elementSize, kStreamList);
}

// Gives a read-only view straight into the list's item array, with no copy. The view does not own
// the memory and must not be used after the same list has been resized, since growing replaces the
// items. A null list and an empty one both give the empty view, so the stream functions need no
// separate null case for their inputs.
template <class T> Quarn::UI::StreamSpan<T> Source(ScriptingObjectPtr object)
{
    ManagedList* list = ValueList(object, int32_t(sizeof(T)));
    // Tested before the address is taken, because an empty list has no element 0 to point at.
    if (list == nullptr || list->count == 0)
        return {};
    // The length is the list's count and not the length of its item array, which may be larger: 3
    // values in an array with room for 4 give a span of 3.
    return {static_cast<const T*>(GetScriptingArrayElementAddress(list->items, 0, int32_t(sizeof(T)))),
            size_t(list->count)};
}

/// Sets the list's count to `count`, its items grown to exactly `count` when too short; the first element's
/// address (null for none).
template <class T> T* Resize(ManagedList* list, size_t count)
{
    // sizeof(T) is the stride for the growth, so it must equal the element size the list was
    // checked with; Fill and CreateUIVertexStreamInternal use the same T for both.
    return static_cast<T*>(ResizeValueList(list, count, int32_t(sizeof(T)), kStreamList));
}

// Replaces the whole content of a list; nothing is appended. With a count of 0 there is no first
// element, so the copy is skipped, yet the list's count has been set to 0 and its old values no
// longer show. The values are copied as raw bytes, so T must be laid out as the managed element
// is.
template <class T> void Fill(ScriptingObjectPtr object, const T* values, size_t count)
{
    if (T* out = Resize<T>(ValueList(object, int32_t(sizeof(T))), count))
        std::memcpy(static_cast<void*>(out), values, count * sizeof(T));
}

// Takes interleaved vertices apart into six lists. The path is: view the input list, split into
// native arrays, then fill the caller's lists. The native arrays in between keep the reading of
// the input apart from the resizing of managed lists.
void SplitUIVertexStreamsInternal(ScriptingObjectPtr verts, ScriptingObjectPtr positions, ScriptingObjectPtr colors,
                                  ScriptingObjectPtr uv0, ScriptingObjectPtr uv1, ScriptingObjectPtr normals,
                                  ScriptingObjectPtr tangents)
{
    const Quarn::UI::StreamSpan<UIVertex> vertices = Source<UIVertex>(verts);
    dynamic_array<Vector3f> p, n;
    dynamic_array<ColorRGBA32> c;
    dynamic_array<Vector2f> t0, t1;
    dynamic_array<Vector4f> t;
    // The targets are matched by position: positions, colours, uv0, uv1, normals, tangents.
    // Positions and normals share a type, as do the two uv sets, so swapping either pair still
    // compiles and silently exchanges the streams.
    Quarn::UI::SplitUIVertexStreams(vertices.data, vertices.count, {&p, &c, &t0, &t1, &n, &t});
    Fill(positions, p.data(), p.size());
    Fill(colors, c.data(), c.size());
    Fill(uv0, t0.data(), t0.size());
    Fill(uv1, t1.data(), t1.size());
    Fill(normals, n.data(), n.size());
    Fill(tangents, t.data(), t.size());
}

// Only the number of vertices matters here, not their content; the list is still viewed as
// UIVertex so that a list of another element size is refused.
void SplitIndiciesStreamsInternal(ScriptingObjectPtr verts, ScriptingObjectPtr indices)
{
    const Quarn::UI::StreamSpan<UIVertex> vertices = Source<UIVertex>(verts);
    dynamic_array<int32_t> values;
    Quarn::UI::SplitIndicesStreams(vertices.count, values);
    Fill(indices, values.data(), values.size());
}

// The reverse of the split: the indices choose, element by element, which entry of the source
// streams goes into the vertex list. All lists are resolved first, then the indices are checked,
// the vertices are built natively, and the target list is written last.
void CreateUIVertexStreamInternal(ScriptingObjectPtr verts, ScriptingObjectPtr positions, ScriptingObjectPtr colors,
                                  ScriptingObjectPtr uv0, ScriptingObjectPtr uv1, ScriptingObjectPtr normals,
                                  ScriptingObjectPtr tangents, ScriptingObjectPtr indices)
{
    // Filled by position in the same stream order as the split. The spans point into the callers'
    // lists, which stay untouched until the vertices are built.
    const Quarn::UI::UIVertexSources sources{Source<Vector3f>(positions), Source<ColorRGBA32>(colors),
                                             Source<Vector2f>(uv0),       Source<Vector2f>(uv1),
                                             Source<Vector3f>(normals),   Source<Vector4f>(tangents)};
    const Quarn::UI::StreamSpan<int32_t> order = Source<int32_t>(indices);
    // Resolved before the build, so a wrong target object raises before any work is done.
    ManagedList* target = ValueList(verts, int32_t(sizeof(UIVertex)));
    // Every index is checked before any list changes.
    const size_t bad = Quarn::UI::FindIndexOutsideSources(sources, order.data, order.count);
    // The search answers the position of an offending index, or the count when there is none. For
    // indices 0, 1, 9 over streams of 3 entries it gives position 2, and the message reads "Index
    // 9 at position 2". An empty index list has nothing to refuse and leads to an empty vertex
    // list.
    if (bad != order.count)
        RaiseArgumentOutOfRange("Index %d at position %zu lies outside the vertex streams", order.data[bad], bad);
    dynamic_array<UIVertex> built;
    Quarn::UI::CreateUIVertexStream(sources, order.data, order.count, built);
    // The list takes its new size only now, from the number of vertices built; with none built
    // there is no address and the copy is skipped.
    if (UIVertex* out = Resize<UIVertex>(target, built.size()))
        std::memcpy(static_cast<void*>(out), built.data(), built.size() * sizeof(UIVertex));
}

// Both engine objects may be null: without a rect the answer is false, and without a camera the
// point is tested in the world x-y plane. Only a null point raises.
ScriptingBool INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObjectPtr rect, const Vector2f* point,
                                                         ScriptingObjectPtr camera)
{
    return Bool(Quarn::UI::RectTransformUtility::RectangleContainsScreenPoint(
        GetNativeOrNull<RectTransform>(rect), *CheckScriptingArgumentNotNull(point), GetNativeOrNull<Camera>(camera)));
}

// The element is taken as a plain Transform, since the snapping needs its matrix and parents but
// not its rect. Where no snapping applies, the result receives the point as it came, so it is
// written on each normal return.
void INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr element, ScriptingObjectPtr canvas,
                                    Vector2f* result)
{
    *CheckScriptingArgumentNotNull(result) = Quarn::UI::RectTransformUtility::PixelAdjustPoint(
        *CheckScriptingArgumentNotNull(point), GetNativeOrNull<Quarn::Transform>(element), GetNativeOrNull<Canvas>(canvas));
}

// A null rect does not raise here but stores the zero rect.
void INTERNAL_CALL_PixelAdjustRect(ScriptingObjectPtr rect, ScriptingObjectPtr canvas, Rectf* result)
{
    *CheckScriptingArgumentNotNull(result) = Quarn::UI::RectTransformUtility::PixelAdjustRect(
        GetNativeOrNull<RectTransform>(rect), GetNativeOrNull<Canvas>(canvas));
}
} // namespace CanvasCalls

// Each string names the managed class and method that its function serves. The pairing rests on
// the text alone, so a rename on one side has to be made on the other, and a new function above
// can't be reached from scripts until it has a line here.
void RegisterUIBindings()
{
    using namespace CanvasCalls;
    RegisterBinding("QuarnEngine.Canvas::get_renderMode", &get_renderMode);
    RegisterBinding("QuarnEngine.Canvas::get_isRootCanvas", &get_isRootCanvas);
    RegisterBinding("QuarnEngine.Canvas::get_worldCamera", &get_worldCamera);
    RegisterBinding("QuarnEngine.Canvas::get_scaleFactor", &get_scaleFactor);
    RegisterBinding("QuarnEngine.Canvas::set_scaleFactor", &set_scaleFactor);
    RegisterBinding("QuarnEngine.Canvas::get_referencePixelsPerUnit", &get_referencePixelsPerUnit);
    RegisterBinding("QuarnEngine.Canvas::set_referencePixelsPerUnit", &set_referencePixelsPerUnit);
    RegisterBinding("QuarnEngine.Canvas::get_pixelPerfect", &get_pixelPerfect);
    RegisterBinding("QuarnEngine.Canvas::get_renderOrder", &get_renderOrder);
    RegisterBinding("QuarnEngine.Canvas::get_overrideSorting", &get_overrideSorting);
    RegisterBinding("QuarnEngine.Canvas::set_overrideSorting", &set_overrideSorting);
    RegisterBinding("QuarnEngine.Canvas::get_sortingOrder", &get_sortingOrder);
    RegisterBinding("QuarnEngine.Canvas::set_sortingOrder", &set_sortingOrder);
    RegisterBinding("QuarnEngine.Canvas::get_sortingLayerID", &get_sortingLayerID);
    RegisterBinding("QuarnEngine.Canvas::set_sortingLayerID", &set_sortingLayerID);
    RegisterBinding("QuarnEngine.Canvas::GetDefaultCanvasMaterial", &GetDefaultCanvasMaterial);
    RegisterBinding("QuarnEngine.CanvasGroup::get_alpha", &get_alpha);
    RegisterBinding("QuarnEngine.CanvasGroup::set_alpha", &set_alpha);
    RegisterBinding("QuarnEngine.CanvasGroup::get_interactable", &get_interactable);
    RegisterBinding("QuarnEngine.CanvasGroup::set_interactable", &set_interactable);
    RegisterBinding("QuarnEngine.CanvasGroup::get_blocksRaycasts", &get_blocksRaycasts);
    RegisterBinding("QuarnEngine.CanvasGroup::get_ignoreParentGroups", &get_ignoreParentGroups);
    RegisterBinding("QuarnEngine.CanvasRenderer::INTERNAL_CALL_SetColor", &INTERNAL_CALL_SetColor);
    RegisterBinding("QuarnEngine.CanvasRenderer::INTERNAL_CALL_GetColor", &INTERNAL_CALL_GetColor);
    RegisterBinding("QuarnEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping", &INTERNAL_CALL_EnableRectClipping);
    RegisterBinding("QuarnEngine.CanvasRenderer::DisableRectClipping", &DisableRectClipping);
    RegisterBinding("QuarnEngine.CanvasRenderer::set_hasPopInstruction", &set_hasPopInstruction);
    RegisterBinding("QuarnEngine.CanvasRenderer::get_materialCount", &get_materialCount);
    RegisterBinding("QuarnEngine.CanvasRenderer::set_materialCount", &set_materialCount);
    RegisterBinding("QuarnEngine.CanvasRenderer::SetMaterial", &SetMaterial);
    RegisterBinding("QuarnEngine.CanvasRenderer::set_popMaterialCount", &set_popMaterialCount);
    RegisterBinding("QuarnEngine.CanvasRenderer::SetPopMaterial", &SetPopMaterial);
    RegisterBinding("QuarnEngine.CanvasRenderer::SetTexture", &SetTexture);
    RegisterBinding("QuarnEngine.CanvasRenderer::SetMesh", &SetMesh);
    RegisterBinding("QuarnEngine.CanvasRenderer::Clear", &Clear);
    RegisterBinding("QuarnEngine.CanvasRenderer::SplitUIVertexStreamsInternal", &SplitUIVertexStreamsInternal);
    RegisterBinding("QuarnEngine.CanvasRenderer::SplitIndiciesStreamsInternal", &SplitIndiciesStreamsInternal);
    RegisterBinding("QuarnEngine.CanvasRenderer::CreateUIVertexStreamInternal", &CreateUIVertexStreamInternal);
    RegisterBinding("QuarnEngine.CanvasRenderer::get_cull", &get_cull);
    RegisterBinding("QuarnEngine.CanvasRenderer::set_cull", &set_cull);
    RegisterBinding("QuarnEngine.CanvasRenderer::get_absoluteDepth", &get_absoluteDepth);
    RegisterBinding("QuarnEngine.CanvasRenderer::get_hasMoved", &get_hasMoved);
    RegisterBinding("QuarnEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                    &INTERNAL_CALL_RectangleContainsScreenPoint);
    RegisterBinding("QuarnEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint", &INTERNAL_CALL_PixelAdjustPoint);
    RegisterBinding("QuarnEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect", &INTERNAL_CALL_PixelAdjustRect);
}

namespace
{
/// The managed raise of the will-render notice, found each time the scripts' classes are resolved.
ScriptingMethodPtr gSendWillRenderCanvases = nullptr;
// A failed search leaves the pointer null, which is the state SendWillRenderCanvasesToScripts
// tests for.
void LookUpSendWillRenderCanvases()
{
    gSendWillRenderCanvases = FindScriptingMethodOrLog("QuarnEngine.dll", "QuarnEngine", "Canvas", "SendWillRenderCanvases");
}
// Drops the pointer so that a method of classes no longer in use is not called; the notice then
// stays silent until the next look-up.
void ForgetSendWillRenderCanvases() { gSendWillRenderCanvases = nullptr; }
} // namespace

void RegisterWillRenderCanvasesLookup()
{
    // A function-local static is initialised once, on the first call, so repeated calls do not
    // register the callbacks twice.
    static const bool registered = RegisterScriptingClassLookup(&LookUpSendWillRenderCanvases, &ForgetSendWillRenderCanvases);
    (void)registered;
}

void SendWillRenderCanvasesToScripts()
{
    // Not before the scripts' classes were resolved with the engine's image.
    if (gSendWillRenderCanvases == nullptr)
        return;
    // The managed method is static and takes nothing, so the invocation needs neither an instance
    // nor arguments.
    ScriptingInvocationNoArgs invocation(gSendWillRenderCanvases);
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(raised);
}
