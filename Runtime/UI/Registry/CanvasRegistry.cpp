#include "Runtime/UI/Registry/CanvasRegistry.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Renderer/CanvasRenderer.h"

namespace Quarn::UI
{
namespace
{
CanvasRegistry* gRegistry = nullptr;

void MarkTreeForRebuild(Canvas& canvas)
{
    canvas.SetRebuildNeeded();
    for (Canvas* child : canvas.GetChildCanvases())
        MarkTreeForRebuild(*child);
}

/// The order Sort keeps; false for canvases it does not order.
bool ListsBefore(const Canvas* a, const Canvas* b)
{
    const int32_t mode = a->GetRenderMode();
    if (mode != b->GetRenderMode())
        return false;
    if (mode == kCameraMode)
        return a->GetTopLevelCanvas().GetPlaneDistance() > b->GetTopLevelCanvas().GetPlaneDistance();
    if (mode == kOverlayMode)
        return a->GetSortingOrder() < b->GetSortingOrder();
    return false;
}
} // namespace

void CanvasRegistry::AddCanvas(Canvas* canvas)
{
    if (std::find(m_Canvases.begin(), m_Canvases.end(), canvas) != m_Canvases.end())
        return;
    if (canvas->GetRenderMode() == kOverlayMode)
    {
        const int32_t order = canvas->GetSortingOrder();
        auto at = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                               [order](const Canvas* listed) { return listed->GetSortingOrder() > order; });
        m_Canvases.insert(at, canvas);
        return;
    }
    m_Canvases.push_back(canvas);
}

void CanvasRegistry::RemoveCanvas(Canvas* canvas)
{
    auto at = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    if (at != m_Canvases.end())
        m_Canvases.erase(at);
    m_DirtyRenderers.erase(canvas);
}

void CanvasRegistry::Sort()
{
    // A stable insertion sort: the comparison leaves canvases of different modes unordered, which a
    // general sort would not keep in place.
    for (size_t i = 1; i < m_Canvases.size(); ++i)
    {
        Canvas* moving = m_Canvases[i];
        size_t j = i;
        while (j > 0 && ListsBefore(moving, m_Canvases[j - 1]))
        {
            m_Canvases[j] = m_Canvases[j - 1];
            --j;
        }
        m_Canvases[j] = moving;
    }
}

size_t CanvasRegistry::IndexOf(const Canvas* canvas) const
{
    return size_t(std::find(m_Canvases.begin(), m_Canvases.end(), canvas) - m_Canvases.begin());
}

void CanvasRegistry::MarkAllForRebuild()
{
    for (Canvas* canvas : m_Canvases)
        MarkTreeForRebuild(*canvas);
}

bool CanvasRegistry::IsListedDirty(const std::vector<CanvasRenderer*>& list, const CanvasRenderer* renderer)
{
    const CanvasRenderer::DirtyListing& at = renderer->GetDirtyListing();
    return at.index < list.size() && list[at.index] == renderer;
}

void CanvasRegistry::SetRendererDirty(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    std::vector<CanvasRenderer*>& list = m_DirtyRenderers[canvas];
    CanvasRenderer::DirtyListing& at = renderer->GetDirtyListing();
    if (at.canvas == canvas && IsListedDirty(list, renderer))
        return;
    at = {canvas, uint32_t(list.size())};
    list.push_back(renderer);
}

void CanvasRegistry::ClearRendererDirty(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr || renderer->GetDirtyListing().canvas != canvas)
        return;
    auto found = m_DirtyRenderers.find(canvas);
    if (found == m_DirtyRenderers.end() || !IsListedDirty(found->second, renderer))
        return;
    // The last entry takes the cleared one's place.
    std::vector<CanvasRenderer*>& list = found->second;
    const uint32_t index = renderer->GetDirtyListing().index;
    list[index] = list.back();
    list[index]->GetDirtyListing().index = index;
    list.pop_back();
    renderer->GetDirtyListing() = {};
}

void CanvasRegistry::ApplyDirtyRenderers(Canvas* canvas)
{
    auto found = m_DirtyRenderers.find(canvas);
    if (found == m_DirtyRenderers.end() || found->second.empty())
        return;
    // Taken out first: applying may list a renderer again. The list's storage comes back afterwards, so
    // the steady state allocates nothing.
    std::vector<CanvasRenderer*> pending;
    pending.swap(found->second);
    for (CanvasRenderer* renderer : pending)
        renderer->ApplyChanges();
    // Applying may have removed the canvas; look it up again.
    found = m_DirtyRenderers.find(canvas);
    if (found != m_DirtyRenderers.end() && found->second.empty())
    {
        pending.clear();
        found->second.swap(pending);
    }
}

size_t CanvasRegistry::GetDirtyRendererCount(const Canvas* canvas) const
{
    auto found = m_DirtyRenderers.find(canvas);
    return found != m_DirtyRenderers.end() ? found->second.size() : 0;
}

CanvasRegistry* GetCanvasRegistry()
{
    return gRegistry;
}

void CreateCanvasRegistry()
{
    if (gRegistry == nullptr)
        gRegistry = QUARN_NEW(CanvasRegistry, kMemRenderer)();
}

void DestroyCanvasRegistry()
{
    if (gRegistry != nullptr)
        QuarnDelete(gRegistry, kMemRenderer);
    gRegistry = nullptr;
}
} // namespace Quarn::UI
