// The layout rebuilder: the root of an affected subtree is found through the layout groups above it and
// queued once; its rebuild runs the calculation pass bottom-up and the control pass top-down, per axis.
#include <cstdint>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/PooledLists.h"
#include "ScriptingAPI/UI/Layout/LayoutComponents.h"

namespace QuarnEngine
{
namespace
{
using ComponentList = tollan::List<Component*>;

/// The calculation pass over `rect`'s subtree: children first, then the rect's own active layout elements.
/// A rect without any stops the descent.
void CalculatePass(RectTransform* rect, void (*operation)(tollan::Object*))
{
    // Children are cast to RectTransform before the recursion, so a child with a plain Transform
    // arrives here as null and just ends its branch.
    if (rect == nullptr)
        return;
    // Each level of the recursion takes its own pooled list: the list is still read after the
    // calls for the children return, so a shared one would be overwritten by them.
    ComponentList* elements = PooledLists<Component*>::Acquire();
    layout_detail::ActiveComponents(rect, ILayoutElement::ManagedClass(), elements);
    if (elements->GetCount() > 0)
    {
        const int32_t children = rect->get_childCount();
        // Children go first because an element on this rect, such as a layout group, may work out
        // its own values from the ones they have just calculated.
        for (int32_t i = 0; i < children; ++i)
            CalculatePass(As<RectTransform>(rect->GetChild(i).Get()).Get(), operation);
        for (int32_t i = 0; i < elements->GetCount(); ++i)
            operation(elements->GetItem(i));
    }
    PooledLists<Component*>::Recycle(elements);
}

/// The control pass over `rect`'s subtree: self controllers, then the other controllers, then the
/// children. A rect without active controllers stops the descent.
void ControlPass(RectTransform* rect, void (*operation)(tollan::Object*))
{
    if (rect == nullptr)
        return;
    ComponentList* controllers = PooledLists<Component*>::Acquire();
    layout_detail::ActiveComponents(rect, ILayoutController::ManagedClass(), controllers);
    if (controllers->GetCount() > 0)
    {
        // Self controllers change the rect's own size, so they run before the controllers that
        // place children inside it. The children follow last, once this rect has given them their
        // sizes.
        for (int32_t i = 0; i < controllers->GetCount(); ++i)
            if (tollan::IsInstanceOf(controllers->GetItem(i), ILayoutSelfController::ManagedClass()))
                operation(controllers->GetItem(i));
        for (int32_t i = 0; i < controllers->GetCount(); ++i)
            if (!tollan::IsInstanceOf(controllers->GetItem(i), ILayoutSelfController::ManagedClass()))
                operation(controllers->GetItem(i));
        const int32_t children = rect->get_childCount();
        for (int32_t i = 0; i < children; ++i)
            ControlPass(As<RectTransform>(rect->GetChild(i).Get()).Get(), operation);
    }
    PooledLists<Component*>::Recycle(controllers);
}

// Hands a rebuilder back for reuse. It is cleared first so that the pool holds no reference to the
// transform; the caller must not touch it afterwards.
void Release(LayoutRebuilder* rebuilder)
{
    rebuilder->Clear();
    LayoutRebuilder::Pool()->Recycle(rebuilder);
}
} // namespace

namespace layout_detail
{
void ActiveComponents(Component* owner, tollan::Class* type, tollan::List<Component*>* into)
{
    owner->FillComponents(tollan::GetTypeObject(tollan::GetClassType(type)), into);
    // Walks backwards because RemoveAt shifts the later entries down: removing index 2 leaves
    // index 1, the next to be checked, in place.
    for (int32_t i = into->GetCount() - 1; i >= 0; --i)
    {
        // Only a Behaviour can be disabled, so a component of any other kind stays in the list as
        // active.
        Behaviour* behaviour = As<Behaviour>(into->GetItem(i)).Get();
        if (behaviour != nullptr && !behaviour->get_isActiveAndEnabled())
            into->RemoveAt(i);
    }
}

bool HasActiveComponent(Component* owner, tollan::Class* type)
{
    ComponentList* found = PooledLists<Component*>::Acquire();
    ActiveComponents(owner, type, found);
    const bool any = found->GetCount() > 0;
    PooledLists<Component*>::Recycle(found);
    return any;
}
} // namespace layout_detail

void LayoutRebuilder::Construct() {}

void LayoutRebuilder::StaticConstructor()
{
    // Subscribed once for the class, so a transform whose driven properties must be reapplied goes
    // through the same marking as any other layout change.
    RectTransform::add_drivenPropertiesHandlers(
        BindStatic<ReapplyDrivenPropertiesHandler, LayoutRebuilder>("ReapplyDrivenProperties"));
}

void LayoutRebuilder::ReapplyDrivenProperties(tollan::Ref<RectTransform> driven)
{
    MarkLayoutForRebuild(driven);
}

void LayoutRebuilder::Initialize(tollan::Ref<RectTransform> controller)
{
    m_ToRebuild = controller;
    // The hash is stored rather than asked of the transform each time, so GetHashCode and Equals
    // give steady answers while the rebuilder is queued, even if the transform is destroyed
    // meanwhile.
    m_CachedHashFromTransform = tollan::ObjectGetHashCode(controller.Get());
}

void LayoutRebuilder::Clear()
{
    m_ToRebuild = nullptr;
    m_CachedHashFromTransform = 0;
}

tollan::Ref<ReusePool<LayoutRebuilder*>> LayoutRebuilder::Pool()
{
    StaticFields* statics = Statics();
    // The pool is created on first use and then shared by the queued and the immediate rebuilds.
    if (statics->s_Rebuilders.Get() == nullptr)
        statics->s_Rebuilders = New<ReusePool<LayoutRebuilder*>>(nullptr, nullptr).Get();
    return statics->s_Rebuilders;
}

void LayoutRebuilder::Rebuild(CanvasUpdate executing)
{
    if (executing != CanvasUpdate::Layout)
        return;
    RectTransform* root = m_ToRebuild.Get();
    // The horizontal axis is finished before the vertical one starts, because a height may depend
    // on the final width, as with wrapped text. Within an axis the control pass needs the sizes
    // the calculation pass has just gathered.
    CalculatePass(root, [](tollan::Object* e) { ILayoutElement::CalculateLayoutInputHorizontal(e); });
    ControlPass(root, [](tollan::Object* c) { ILayoutController::SetLayoutHorizontal(c); });
    CalculatePass(root, [](tollan::Object* e) { ILayoutElement::CalculateLayoutInputVertical(e); });
    ControlPass(root, [](tollan::Object* c) { ILayoutController::SetLayoutVertical(c); });
}

tollan::Ref<Transform> LayoutRebuilder::get_transform() { return m_ToRebuild.Get(); }
bool LayoutRebuilder::IsDestroyed() { return !Exists(m_ToRebuild.Get()); }
// This ends a queued rebuild: the object is back in the pool after the call and may soon serve
// another transform.
void LayoutRebuilder::LayoutComplete() { Release(this); }
void LayoutRebuilder::GraphicUpdateComplete() {}
int32_t LayoutRebuilder::GetHashCode() { return m_CachedHashFromTransform; }

bool LayoutRebuilder::Equals(tollan::Object* obj)
{
    return obj != nullptr && tollan::ObjectGetHashCode(obj) == m_CachedHashFromTransform;
}

tollan::String* LayoutRebuilder::ToString()
{
    return Concat("(Layout Rebuilder for) ", static_cast<tollan::Object*>(m_ToRebuild.Get()));
}

void LayoutRebuilder::MarkLayoutForRebuild(tollan::Ref<RectTransform> rect)
{
    if (!Exists(rect.Get()))
        return;
    RectTransform* root = rect.Get();
    // The climb needs an unbroken chain of active groups. For an item in group B inside group A
    // inside a plain panel the root becomes A; a group above the panel is not reached.
    for (;;)
    {
        RectTransform* parent = As<RectTransform>(root->get_parent().Get()).Get();
        if (!Exists(parent) || !layout_detail::HasActiveComponent(parent, ILayoutGroup::ManagedClass()))
            break;
        root = parent;
    }
    // With no group above, the rect is worth queuing only if it has an active controller itself;
    // otherwise the rebuild would have nothing to control.
    if (root == rect.Get() && !layout_detail::HasActiveComponent(root, ILayoutController::ManagedClass()))
        return;
    MarkLayoutRootForRebuild(root);
}

void LayoutRebuilder::MarkLayoutRootForRebuild(tollan::Ref<RectTransform> controller)
{
    if (controller.Get() == nullptr)
        return;
    LayoutRebuilder* rebuilder = Pool()->Acquire();
    rebuilder->Initialize(controller);
    // A refused rebuilder will get no LayoutComplete call from the queue, so it is returned to the
    // pool here.
    if (!CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(rebuilder))
        Release(rebuilder);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(tollan::Ref<RectTransform> layoutRoot)
{
    LayoutRebuilder* rebuilder = Pool()->Acquire();
    rebuilder->Initialize(layoutRoot);
    // Runs the passes at once without the registry, so the release below takes the place of
    // LayoutComplete. Layout must be passed, as Rebuild ignores the other stages.
    rebuilder->Rebuild(CanvasUpdate::Layout);
    Release(rebuilder);
}
} // namespace QuarnEngine
