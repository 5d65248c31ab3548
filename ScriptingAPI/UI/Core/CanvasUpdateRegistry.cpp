// The canvas update registry: two ordered queues of canvas elements, cleaned, sorted by depth and rebuilt in
// phases once a frame, an exception of one element logged with its transform while the others go on.
#include <cstdint>

#include "Platform/Tollan/Exception.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
using Queue = OrderedSet<tollan::Object*>;

// Collects elements that need a layout or graphic rebuild and works through them in one pass when
// the canvases are about to render. The static methods reach a single instance, created on first
// use, whose constructor hooks PerformUpdate to that notice. A pass cleans both queues, runs the
// layout phases with shallow elements first, culls, and then runs the graphic phases. One flag for
// each half tells registration and removal what to refuse while that half is walking its queue by
// index.
tollan::String* RegistrationRefusedFormat()
{
    return "Trying to add {0} for graphic rebuild while we are already inside a graphic rebuild loop. This is not supported."_ms;
}

tollan::String* UnregistrationRefusedFormat()
{
    return "Trying to remove {0} from rebuild list while we are already inside a rebuild loop. This is not supported."_ms;
}
} // namespace

void CanvasUpdateRegistry::Construct()
{
    m_LayoutRebuildQueue = New<Queue>().Get();
    m_GraphicRebuildQueue = New<Queue>().Get();
    // Once for the whole run: the engine raises the notice before it batches and draws the canvases.
    Canvas::add_willRenderCanvases(BindMethod<WillRenderCanvasesCallback>(this, "PerformUpdate"));
}

tollan::Ref<CanvasUpdateRegistry> CanvasUpdateRegistry::get_instance()
{
    StaticFields* statics = Statics();
    if (statics->s_Instance.Get() == nullptr)
    {
        // The comparison is held in a static field that PerformUpdate reads and SortWith requires
        // to be non-null, so it is set together with the instance.
        statics->s_SortLayoutFunction = BindStatic<SetComparison<tollan::Object*>, CanvasUpdateRegistry>("SortLayoutList");
        statics->s_Instance = New<CanvasUpdateRegistry>().Get();
    }
    return statics->s_Instance;
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(tollan::Object* element)
{
    TryRegisterCanvasElementForLayoutRebuild(element);
}

bool CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(tollan::Object* element)
{
    // Layout registration is accepted even during the layout pass; the element joins the end of
    // the queue and is reached by the phase then running.
    return get_instance()->m_LayoutRebuildQueue->AddIfAbsent(element);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(tollan::Object* element)
{
    TryRegisterCanvasElementForGraphicRebuild(element);
}

bool CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(tollan::Object* element)
{
    tollan::Ref<CanvasUpdateRegistry> registry = get_instance();
    // False is returned both for this refusal and for an element already queued, so the result
    // alone does not tell the two apart.
    if (registry->m_PerformingGraphicUpdate)
    {
        Debug::LogError(Format(RegistrationRefusedFormat(), element));
        return false;
    }
    return registry->m_GraphicRebuildQueue->AddIfAbsent(element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(tollan::Object* element)
{
    tollan::Ref<CanvasUpdateRegistry> registry = get_instance();
    // The queues are checked separately, so a removal during the layout pass still takes the
    // element out of the graphic queue. Removing from the queue being walked would disturb it:
    // with A, B, C and the walk at A, removing A moves C to index 0, and the walk goes on to B and
    // misses C.
    if (registry->m_PerformingLayoutUpdate)
        Debug::LogError(Format(UnregistrationRefusedFormat(), element));
    else
    {
        ICanvasElement::LayoutComplete(element);
        registry->m_LayoutRebuildQueue->Remove(element);
    }
    if (registry->m_PerformingGraphicUpdate)
        Debug::LogError(Format(UnregistrationRefusedFormat(), element));
    else
    {
        ICanvasElement::GraphicUpdateComplete(element);
        registry->m_GraphicRebuildQueue->Remove(element);
    }
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return get_instance()->m_PerformingLayoutUpdate; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return get_instance()->m_PerformingGraphicUpdate; }

int32_t CanvasUpdateRegistry::ParentCount(tollan::Ref<Transform> child)
{
    if (!Exists(child.Get()))
        return 0;
    // Counts the ancestors: a root gives 0, its child 1. A null or destroyed transform also gives
    // 0 and so sorts with the roots.
    int32_t count = 0;
    for (tollan::Ref<Transform> parent = child->get_parent(); Exists(parent.Get()); parent = parent->get_parent())
        ++count;
    return count;
}

int32_t CanvasUpdateRegistry::SortLayoutList(tollan::Object* a, tollan::Object* b)
{
    // Negative when a lies nearer the root, which puts parents before their children; depths 1 and
    // 3 give -2.
    return ParentCount(ICanvasElement::get_transform(a)) - ParentCount(ICanvasElement::get_transform(b));
}

bool CanvasUpdateRegistry::ObjectValidForUpdate(tollan::Object* element)
{
    if (element == nullptr)
        return false;
    // Engine objects can be destroyed while a reference to them remains, so they need the Exists
    // test; for other objects being non-null is enough.
    if (tollan::IsInstanceOf(element, ::QuarnEngine::Object::ManagedClass()))
        return Exists(static_cast<::QuarnEngine::Object*>(static_cast<void*>(element)));
    return true;
}

void CanvasUpdateRegistry::CleanQueue(tollan::Ref<Queue> queue, bool layout)
{
    // Walking down suits RemoveAt, which fills the gap with the last element. With four entries,
    // removing index 1 brings in the entry from index 3, which has been checked already.
    for (int32_t i = queue->get_Count() - 1; i >= 0; --i)
    {
        tollan::Object* element = queue->get_Item(i);
        if (element == nullptr)
        {
            queue->RemoveAt(i);
            continue;
        }
        if (ICanvasElement::IsDestroyed(element))
        {
            queue->RemoveAt(i);
            if (layout)
                ICanvasElement::LayoutComplete(element);
            else
                ICanvasElement::GraphicUpdateComplete(element);
        }
    }
}

void CanvasUpdateRegistry::RunPhase(tollan::Ref<Queue> queue, CanvasUpdate phase)
{
    // The count is read again at every step: elements queued meanwhile are visited too.
    for (int32_t i = 0; i < queue->get_Count(); ++i)
    {
        tollan::Object* element = queue->get_Item(i);
        if (!ObjectValidForUpdate(element))
            continue;
        try
        {
            ICanvasElement::Rebuild(element, phase);
        }
        catch (const tollan::ManagedException& raised)
        {
            Debug::LogExceptionWithContext(static_cast<tollan::ExceptionObject*>(raised.GetObject()),
                                           ICanvasElement::get_transform(element).Get());
        }
    }
}

void CanvasUpdateRegistry::PerformUpdate()
{
    // Null and destroyed entries go first, because the sort below asks the elements for their
    // transforms.
    CleanQueue(m_LayoutRebuildQueue, true);
    CleanQueue(m_GraphicRebuildQueue, false);

    m_PerformingLayoutUpdate = true;
    // Sorted once before the phases, so elements queued during them stay at the end whatever their
    // depth.
    m_LayoutRebuildQueue->SortWith(Statics()->s_SortLayoutFunction);
    for (CanvasUpdate phase : {CanvasUpdate::Prelayout, CanvasUpdate::Layout, CanvasUpdate::PostLayout})
        RunPhase(m_LayoutRebuildQueue, phase);
    // The flag is still set here, so an element that unregisters from its completion call cannot
    // shift the layout queue under this loop.
    for (int32_t i = 0; i < m_LayoutRebuildQueue->get_Count(); ++i)
        ICanvasElement::LayoutComplete(m_LayoutRebuildQueue->get_Item(i));
    m_LayoutRebuildQueue->Clear();
    m_PerformingLayoutUpdate = false;

    // Culling sits between the halves: layout has settled the rectangles by now, and
    // Graphic::Rebuild skips renderers that are culled.
    ClipperRegistry::Cull();

    m_PerformingGraphicUpdate = true;
    for (CanvasUpdate phase : {CanvasUpdate::PreRender, CanvasUpdate::LatePreRender})
        RunPhase(m_GraphicRebuildQueue, phase);
    for (int32_t i = 0; i < m_GraphicRebuildQueue->get_Count(); ++i)
        ICanvasElement::GraphicUpdateComplete(m_GraphicRebuildQueue->get_Item(i));
    m_GraphicRebuildQueue->Clear();
    m_PerformingGraphicUpdate = false;
}
} // namespace QuarnEngine
