// The graphic: dirty marking through the canvas update registry, the rebuild that fills the shared vertex
// helper and mesh for the canvas renderer, colour cross-fades on the renderer, raycast filters up the
// hierarchy; and the registry of each canvas's graphics.
#include <cstdint>

#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/ColorBytes.h"
#include "ScriptingAPI/UI/Core/PooledLists.h"

namespace QuarnEngine
{
namespace
{
// Draws a UI element lazily: setters mark layout, vertices or material as dirty, and the canvas
// update registry later calls Rebuild to redo what is marked. Geometry goes through one vertex
// helper and one mesh shared by all graphics, so each graphic must fill them and pass the mesh to
// its renderer before the next one starts. The canvas found in the parents is cached, and
// GraphicRegistry lists the graphics under their canvas; whenever the cached canvas changes, the
// graphic has to leave the old list and join the new one. Enabling sets all this up and disabling
// takes it down.
constexpr int32_t kHiddenDontSaveKeep = 61;

tollan::Object* TypeObject(tollan::Class* klass)
{
    return tollan::GetTypeObject(tollan::GetClassType(klass));
}

void InvokeCallbacks(const tollan::Ref<EventAction>& callbacks)
{
    // The list is null while no callback is registered, which is an ordinary state.
    if (EventAction* action = callbacks.Get())
        action->Call();
}

tollan::Ref<EventAction> Combined(const tollan::Ref<EventAction>& list, tollan::Ref<EventAction> action)
{
    return static_cast<EventAction*>(tollan::CombineDelegates(list.Get(), action.Get()));
}

tollan::Ref<EventAction> Removed(const tollan::Ref<EventAction>& list, tollan::Ref<EventAction> action)
{
    return static_cast<EventAction*>(tollan::RemoveDelegate(list.Get(), action.Get()));
}
} // namespace

// QuarnEngine.UI.Graphic

void Graphic::Construct()
{
    m_Color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    m_RaycastTarget = true;
    // Starts true, so UpdateGeometry takes the route through OnPopulateMesh with a mesh unless the
    // flag is cleared.
    m_UseLegacyMeshGeneration = true;
    m_ColorTweenRunner = New<TweenPlayer<ColorTweenValue>>().Get();
    m_ColorTweenRunner->Bind(this);
}

void Graphic::StaticConstructor()
{
    Statics()->s_VertexHelper = New<VertexHelper>().Get();
}

tollan::Ref<Material> Graphic::get_defaultGraphicMaterial()
{
    StaticFields* statics = Statics();
    // Exists also turns down a destroyed material, so the default is fetched again if it was lost;
    // a plain null test would keep the dead reference.
    if (!Exists(statics->s_DefaultUI.Get()))
        statics->s_DefaultUI = Canvas::GetDefaultCanvasMaterial();
    return statics->s_DefaultUI;
}

Color Graphic::get_color() { return m_Color; }
void Graphic::set_color(Color value)
{
    // The colour is written into the vertices by OnPopulateMeshHelper, so a change calls for new
    // geometry and leaves the material alone.
    if (ValueSetter::ReplaceColor(&m_Color, value))
        VirtualSetVerticesDirty();
}

bool Graphic::get_raycastTarget() { return m_RaycastTarget; }
void Graphic::set_raycastTarget(bool value) { m_RaycastTarget = value; }
bool Graphic::get_useLegacyMeshGeneration() { return m_UseLegacyMeshGeneration; }
void Graphic::set_useLegacyMeshGeneration(bool value) { m_UseLegacyMeshGeneration = value; }
int32_t Graphic::get_depth() { return get_canvasRenderer()->get_absoluteDepth(); }

tollan::Ref<RectTransform> Graphic::get_rectTransform()
{
    // If the transform is not a RectTransform the field stays null and the cast is tried again on
    // the next call; UpdateGeometry allows for the null.
    if (m_RectTransform.Get() == nullptr)
        m_RectTransform = As<RectTransform>(get_transform().Get());
    return m_RectTransform;
}

tollan::Ref<Canvas> Graphic::get_canvas()
{
    // Looks again when the cached canvas is null or destroyed. The result can still be null when
    // no parent carries a canvas.
    if (!Exists(m_Canvas.Get()))
        CacheCanvas();
    return m_Canvas;
}

tollan::Ref<CanvasRenderer> Graphic::get_canvasRenderer()
{
    if (!Exists(m_CanvasRender.Get()))
        m_CanvasRender = As<CanvasRenderer>(GetComponentOfType(TypeObject(CanvasRenderer::ManagedClass())).Get());
    return m_CanvasRender;
}

tollan::Ref<Mesh> Graphic::get_workerMesh()
{
    StaticFields* statics = Statics();
    // One mesh serves all graphics and is made again if it was destroyed. Its contents last just
    // until the next graphic updates its geometry, so do not hold on to it.
    if (!Exists(statics->s_Mesh.Get()))
    {
        auto* mesh = static_cast<Mesh*>(static_cast<void*>(tollan::NewObject(Mesh::ManagedClass())));
        mesh->ConstructEmpty();
        mesh->set_name("Shared UI Mesh"_ms);
        mesh->set_hideFlags(static_cast<HideFlags>(kHiddenDontSaveKeep));
        statics->s_Mesh = mesh;
    }
    return statics->s_Mesh;
}

tollan::Ref<VertexHelper> Graphic::get_sharedVertexHelper() { return Statics()->s_VertexHelper; }

void Graphic::SetAllDirty()
{
    VirtualSetLayoutDirty();
    VirtualSetVerticesDirty();
    VirtualSetMaterialDirty();
}

void Graphic::SetLayoutDirty()
{
    // A graphic not in effect drops the mark altogether, here and in the two methods below;
    // nothing is lost, because OnEnable marks everything again.
    if (!VirtualIsInEffect())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    InvokeCallbacks(m_OnDirtyLayoutCallback);
}

void Graphic::SetVerticesDirty()
{
    if (!VirtualIsInEffect())
        return;
    // The flag is set before registering, as the registry refuses new elements during its graphic
    // pass. The flag then stays set, and the next Rebuild that gets through does the work.
    m_VertsDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    InvokeCallbacks(m_OnDirtyVertsCallback);
}

void Graphic::SetMaterialDirty()
{
    if (!VirtualIsInEffect())
        return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    InvokeCallbacks(m_OnDirtyMaterialCallback);
}

tollan::Ref<Material> Graphic::get_defaultMaterial() { return get_defaultGraphicMaterial(); }

tollan::Ref<Material> Graphic::get_material()
{
    return Exists(m_Material.Get()) ? m_Material : Virtualget_defaultMaterial();
}

void Graphic::set_material(tollan::Ref<Material> value)
{
    if (SameObject(m_Material.Get(), value.Get()))
        return;
    m_Material = value;
    VirtualSetMaterialDirty();
}

tollan::Ref<Material> Graphic::get_materialForRendering()
{
    // The list is borrowed from a pool and must go back before returning.
    tollan::List<Component*>* modifiers = PooledLists<Component*>::Acquire();
    FillComponents(TypeObject(IMaterialModifier::ManagedClass()), modifiers);
    tollan::Ref<Material> current = Virtualget_material();
    // Each modifier receives the result of the one before it, so component order matters. With no
    // modifiers the graphic's own or default material comes back unchanged.
    for (int32_t i = 0; i < modifiers->GetCount(); ++i)
        current = IMaterialModifier::GetModifiedMaterial(modifiers->GetItem(i), current);
    PooledLists<Component*>::Recycle(modifiers);
    return current;
}

// The white texture is fetched by the first graphic that is enabled, so before that this gives
// null.
tollan::Ref<Texture> Graphic::get_mainTexture() { return Statics()->s_WhiteTexture.Get(); }

void Graphic::Rebuild(CanvasUpdate update)
{
    CanvasRenderer* renderer = get_canvasRenderer().Get();
    // Leaving here keeps the dirty flags, so a culled graphic catches up in a later Rebuild that
    // finds it no longer culled.
    if (renderer == nullptr || renderer->get_cull())
        return;
    // The registry also calls this for LatePreRender, where there is nothing left to do.
    if (update != CanvasUpdate::PreRender)
        return;
    if (m_VertsDirty)
    {
        VirtualUpdateGeometry();
        // Cleared after the update has returned: if that throws, the registry logs it and the flag
        // still stands for a later rebuild.
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        VirtualUpdateMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::LayoutComplete() {}
void Graphic::GraphicUpdateComplete() {}

void Graphic::UpdateMaterial()
{
    if (!VirtualIsInEffect())
        return;
    tollan::Ref<CanvasRenderer> renderer = get_canvasRenderer();
    // The slot count comes first, so that index 0 exists when the material is put there.
    renderer->set_materialCount(1);
    renderer->SetMaterial(Virtualget_materialForRendering(), 0);
    renderer->SetTexture(Virtualget_mainTexture());
}

void Graphic::UpdateGeometry()
{
    RectTransform* rect = get_rectTransform().Get();
    // A rectangle of zero size still counts as drawable; a missing one or a negative side gives an
    // empty mesh. Modifiers run in either case and may add geometry of their own.
    const bool drawable = [&] {
        if (rect == nullptr)
            return false;
        const Rect r = rect->get_rect();
        return r.width >= 0.0f && r.height >= 0.0f;
    }();
    tollan::List<Component*>* modifiers = PooledLists<Component*>::Acquire();
    FillComponents(TypeObject(IMeshModifier::ManagedClass()), modifiers);
    tollan::Ref<Mesh> mesh = get_workerMesh();
    if (m_UseLegacyMeshGeneration)
    {
        // The obsolete mesh form is called directly: the toolkit's graphics override only the helper form.
        if (drawable)
            OnPopulateMesh(mesh);
        else
            mesh->ClearKeepingLayout();
        if (modifiers->GetCount() > 0)
        {
            // Modifiers work on a vertex helper, so on this route the finished mesh is read back
            // into a temporary one, edited and written out again. Without modifiers that round
            // trip is skipped.
            auto* edited = static_cast<VertexHelper*>(static_cast<void*>(tollan::NewObject(VertexHelper::ManagedClass())));
            edited->ConstructFromMesh(mesh);
            try
            {
                for (int32_t i = 0; i < modifiers->GetCount(); ++i)
                    IMeshModifier::ModifyMesh(modifiers->GetItem(i), edited);
                edited->FillMesh(mesh);
            }
            catch (...)
            {
                // The borrowed list and the temporary helper are released before the exception
                // goes on to the registry, which logs it and carries on with the next element.
                edited->Dispose();
                PooledLists<Component*>::Recycle(modifiers);
                throw;
            }
            edited->Dispose();
        }
    }
    else
    {
        tollan::Ref<VertexHelper> helper = get_sharedVertexHelper();
        if (drawable)
            VirtualOnPopulateMesh(helper);
        else
            helper->Clear();
        // Here the modifiers edit the shared helper before the mesh is filled, so the mesh is
        // written once.
        for (int32_t i = 0; i < modifiers->GetCount(); ++i)
            IMeshModifier::ModifyMesh(modifiers->GetItem(i), helper);
        helper->FillMesh(mesh);
    }
    PooledLists<Component*>::Recycle(modifiers);
    get_canvasRenderer()->SetMesh(mesh);
}

void Graphic::OnPopulateMesh(tollan::Ref<Mesh> m)
{
    tollan::Ref<VertexHelper> helper = get_sharedVertexHelper();
    // The helper is not cleared here and may still hold another graphic's vertices, so an override
    // has to begin with Clear, as OnPopulateMeshHelper does.
    VirtualOnPopulateMesh(helper);
    helper->FillMesh(m);
}

void Graphic::OnPopulateMeshHelper(tollan::Ref<VertexHelper> vh)
{
    const Rect r = GetPixelAdjustedRect();
    // The rectangle becomes two opposite corners: x -50, y -20, width 100 and height 40 give (-50,
    // -20) and (50, 20).
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    // Channels are truncated, not rounded: 0.5 becomes 127.
    const Color32 c = VertexColour(m_Color);
    vh->Clear();
    vh->AddVertDefaults(Vector3{x0, y0, 0.0f}, c, Vector2{0.0f, 0.0f});
    vh->AddVertDefaults(Vector3{x0, y1, 0.0f}, c, Vector2{0.0f, 1.0f});
    vh->AddVertDefaults(Vector3{x1, y1, 0.0f}, c, Vector2{1.0f, 1.0f});
    vh->AddVertDefaults(Vector3{x1, y0, 0.0f}, c, Vector2{1.0f, 0.0f});
    // The vertices run bottom left, top left, top right, bottom right. Both triangles share the
    // diagonal from 0 to 2 and wind the same way, so they face the same side.
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

void Graphic::SetNativeSize() {}

bool Graphic::Raycast(Vector2 sp, tollan::Ref<Camera> eventCamera)
{
    if (!get_isActiveAndEnabled())
        return false;
    bool ignoreParentGroups = false;
    tollan::List<Component*>* components = PooledLists<Component*>::Acquire();
    bool valid = true;
    // Walks from this object up to the root and stops at the first component that refuses the
    // point. A hierarchy without groups or filters accepts it.
    for (tollan::Ref<Transform> t = get_transform(); valid && Exists(t.Get()); t = t->get_parent())
    {
        t->FillComponents(TypeObject(Component::ManagedClass()), components);
        for (int32_t i = 0; i < components->GetCount() && valid; ++i)
        {
            Component* component = components->GetItem(i);
            if (CanvasGroup* group = As<CanvasGroup>(component).Get())
            {
                // Once a group has asked to ignore parent groups, the groups met after it are
                // skipped, but other raycast filters further up are still asked.
                if (ignoreParentGroups)
                    continue;
                // Read for the groups that follow; this group's own answer still counts.
                ignoreParentGroups = group->get_ignoreParentGroups();
                valid = group->IsRaycastLocationValid(sp, eventCamera);
            }
            else if (tollan::IsInstanceOf(component, ICanvasRaycastFilter::ManagedClass()))
                valid = ICanvasRaycastFilter::IsRaycastLocationValid(component, sp, eventCamera);
        }
    }
    PooledLists<Component*>::Recycle(components);
    return valid;
}

tollan::Ref<Transform> Graphic::GetOwnTransform() { return get_transform(); }
bool Graphic::IsDestroyed() { return WasDestroyed(); }

Rect Graphic::GetPixelAdjustedRect()
{
    Canvas* canvas = get_canvas().Get();
    // Without a canvas, or on one that is not pixel perfect, the plain rectangle is used.
    if (Exists(canvas) && canvas->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustRect(get_rectTransform(), canvas);
    return get_rectTransform()->get_rect();
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    Canvas* canvas = get_canvas().Get();
    if (Exists(canvas) && canvas->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustPoint(point, get_transform(), canvas);
    return point;
}

void Graphic::RegisterDirtyLayoutCallback(tollan::Ref<EventAction> action) { m_OnDirtyLayoutCallback = Combined(m_OnDirtyLayoutCallback, action); }
void Graphic::UnregisterDirtyLayoutCallback(tollan::Ref<EventAction> action) { m_OnDirtyLayoutCallback = Removed(m_OnDirtyLayoutCallback, action); }
void Graphic::RegisterDirtyVerticesCallback(tollan::Ref<EventAction> action) { m_OnDirtyVertsCallback = Combined(m_OnDirtyVertsCallback, action); }
void Graphic::UnregisterDirtyVerticesCallback(tollan::Ref<EventAction> action) { m_OnDirtyVertsCallback = Removed(m_OnDirtyVertsCallback, action); }
void Graphic::RegisterDirtyMaterialCallback(tollan::Ref<EventAction> action) { m_OnDirtyMaterialCallback = Combined(m_OnDirtyMaterialCallback, action); }
void Graphic::UnregisterDirtyMaterialCallback(tollan::Ref<EventAction> action) { m_OnDirtyMaterialCallback = Removed(m_OnDirtyMaterialCallback, action); }

void Graphic::CrossFadeColorRGB(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
{
    CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    CanvasRenderer* renderer = get_canvasRenderer().Get();
    if (renderer == nullptr || (!useRGB && !useAlpha))
        return;
    const Color current = renderer->GetColor();
    // An exact match in all four channels means there is nothing to fade. The comparison covers
    // the channels that will not be faded too.
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b && current.a == targetColor.a)
        return;
    ColorTweenValue tween{};
    // The case with neither kind was turned away above, so the last branch means alpha alone.
    tween.set_channels(useRGB && useAlpha ? ColorTweenChannels::AllChannels
                       : useRGB          ? ColorTweenChannels::ColorOnly
                                         : ColorTweenChannels::OpacityOnly);
    tween.set_durationSeconds(duration);
    tween.set_fromColor(current);
    tween.set_toColor(targetColor);
    tween.set_useUnscaledTime(ignoreTimeScale);
    // The tween drives the renderer's colour and leaves m_Color and the vertices as they are, so a
    // fade needs no rebuild.
    tween.AddColorListener(BindMethod<EventAction1<Color>>(renderer, "SetColor"));
    m_ColorTweenRunner->Play(tween);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    // The black is a filler: with useRGB false the tween is limited to opacity. Toggle::PlayFade
    // fades its check mark through here.
    CrossFadeColor(Color{0.0f, 0.0f, 0.0f, alpha}, duration, ignoreTimeScale, true, false);
}

void Graphic::OnEnable()
{
    UIComponent::OnEnable();
    // The canvas has to be looked up before registering, because the registry ignores a null
    // canvas.
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(m_Canvas, this);
    if (Statics()->s_WhiteTexture.Get() == nullptr)
        Statics()->s_WhiteTexture = Texture2D::get_whiteTexture();
    VirtualSetAllDirty();
}

void Graphic::OnDisable()
{
    // Uses the canvas cached at registration, so the graphic leaves the list it was put in.
    GraphicRegistry::UnregisterGraphicForCanvas(m_Canvas, this);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (CanvasRenderer* renderer = get_canvasRenderer().Get())
        renderer->Clear();
    // The rebuilder is called directly, since SetLayoutDirty does nothing for a graphic that is
    // not in effect, and the layout around it still has to close the gap.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIComponent::OnDisable();
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    // During a layout pass the size change comes from the layout itself, so just the vertices are
    // marked; marking layout as well would queue more work into the pass that caused it.
    if (CanvasUpdateRegistry::IsRebuildingLayout())
        VirtualSetVerticesDirty();
    else
    {
        VirtualSetVerticesDirty();
        VirtualSetLayoutDirty();
    }
}

void Graphic::OnBeforeTransformParentChanged()
{
    // Must happen before the move, while m_Canvas still names the old canvas;
    // OnTransformParentChanged clears the field afterwards.
    GraphicRegistry::UnregisterGraphicForCanvas(m_Canvas, this);
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    UIComponent::OnTransformParentChanged();
    // Cleared even when the graphic is not in effect, so that a later get_canvas searches the new
    // parents.
    m_Canvas = nullptr;
    if (!VirtualIsInEffect())
        return;
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(m_Canvas, this);
    VirtualSetAllDirty();
}

void Graphic::OnDidApplyAnimationProperties() { VirtualSetAllDirty(); }

void Graphic::OnCanvasHierarchyChanged()
{
    tollan::Ref<Canvas> previous = m_Canvas;
    // CacheCanvas leaves the field untouched when it finds canvases but none is active, so without
    // this reset the old canvas would pass for the current one.
    m_Canvas = nullptr;
    CacheCanvas();
    if (!SameObject(previous.Get(), m_Canvas.Get()))
    {
        // Leaves the old canvas in any case, but joins the new one just when in effect, so a
        // disabled graphic is not listed.
        GraphicRegistry::UnregisterGraphicForCanvas(previous, this);
        if (VirtualIsInEffect())
            GraphicRegistry::RegisterGraphicForCanvas(m_Canvas, this);
    }
}

void Graphic::CacheCanvas()
{
    ArrayRef<Component*> canvases(GetComponentsInParentIncluding(TypeObject(Canvas::ManagedClass()), false));
    if (canvases.Length() == 0)
    {
        m_Canvas = nullptr;
        return;
    }
    for (tollan::Ref<Component> candidate : canvases)
    {
        Canvas* canvas = As<Canvas>(candidate).Get();
        // The first active and enabled canvas in the list wins, and inactive ones are passed over.
        if (canvas != nullptr && canvas->get_isActiveAndEnabled())
        {
            m_Canvas = canvas;
            return;
        }
    }
}

// QuarnEngine.UI.GraphicRegistry

void GraphicRegistry::Construct()
{
    m_Graphics = tollan::Dictionary<Canvas*, OrderedSet<tollan::Object*>*>::New();
}

tollan::Ref<GraphicRegistry> GraphicRegistry::get_instance()
{
    StaticFields* statics = Statics();
    if (statics->s_Instance.Get() == nullptr)
    {
        statics->s_Instance = New<GraphicRegistry>().Get();
        // Created along with the instance, so get_instance has to run before the static is read,
        // as GetGraphicsForCanvas does.
        statics->s_EmptyList = New<OrderedSet<tollan::Object*>>().Get();
    }
    return statics->s_Instance;
}

void GraphicRegistry::RegisterGraphicForCanvas(tollan::Ref<Canvas> c, tollan::Ref<Graphic> graphic)
{
    if (c.Get() == nullptr)
        return;
    tollan::Ref<GraphicRegistry> registry = get_instance();
    OrderedSet<tollan::Object*>* graphics = nullptr;
    if (registry->m_Graphics->TryGetValue(c.Get(), &graphics))
    {
        // A graphic registered twice under one canvas is listed once.
        graphics->AddIfAbsent(graphic.Get());
        return;
    }
    graphics = New<OrderedSet<tollan::Object*>>().Get();
    graphics->Add(graphic.Get());
    registry->m_Graphics->Add(c.Get(), graphics);
}

void GraphicRegistry::UnregisterGraphicForCanvas(tollan::Ref<Canvas> c, tollan::Ref<Graphic> graphic)
{
    if (c.Get() == nullptr)
        return;
    OrderedSet<tollan::Object*>* graphics = nullptr;
    // An unknown canvas is ignored. A set that becomes empty stays under its canvas and is used
    // again by the next registration.
    if (get_instance()->m_Graphics->TryGetValue(c.Get(), &graphics))
        graphics->Remove(graphic.Get());
}

tollan::Ref<OrderedSet<tollan::Object*>> GraphicRegistry::GetGraphicsForCanvas(tollan::Ref<Canvas> canvas)
{
    tollan::Ref<GraphicRegistry> registry = get_instance();
    OrderedSet<tollan::Object*>* graphics = nullptr;
    if (canvas.Get() != nullptr && registry->m_Graphics->TryGetValue(canvas.Get(), &graphics))
        return graphics;
    // A null or unknown canvas gets this one shared set rather than null, so callers can loop
    // without a test but must not add to it.
    return Statics()->s_EmptyList;
}
} // namespace QuarnEngine
