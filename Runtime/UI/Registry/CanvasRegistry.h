// CanvasRegistry: the process-wide list of canvases drawn as top-level entries (every added top-level
// canvas and every nested canvas that overrides sorting; overlay canvases in sorting order) and the canvas
// renderers whose changes wait for the next canvas update.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Quarn::UI
{
class Canvas;
class CanvasRenderer;

class CanvasRegistry
{
public:
    /// An overlay canvas goes before the first listed canvas whose sorting root has a greater sorting
    /// order; any other is appended.
    void AddCanvas(Canvas* canvas);
    /// Removes the canvas (the others keep their order) and drops its pending renderers.
    void RemoveCanvas(Canvas* canvas);
    /// Camera canvases farther first, overlay canvases by their sorting root's order; canvases of other
    /// modes, and world canvases, are not ordered against each other.
    void Sort();
    /// The canvas's position in the list; the list size when absent.
    size_t IndexOf(const Canvas* canvas) const;
    const std::vector<Canvas*>& GetCanvases() const { return m_Canvases; }
    /// Every listed canvas and all their nested canvases mark their instruction lists for rebuild.
    void MarkAllForRebuild();

    void SetRendererDirty(Canvas* canvas, CanvasRenderer* renderer);
    void ClearRendererDirty(Canvas* canvas, CanvasRenderer* renderer);
    /// Applies the pending changes of the canvas's renderers to their instructions, then forgets them.
    void ApplyDirtyRenderers(Canvas* canvas);
    size_t GetDirtyRendererCount(const Canvas* canvas) const;

private:
    std::vector<Canvas*> m_Canvases;
    std::unordered_map<const Canvas*, std::unordered_set<CanvasRenderer*>> m_DirtyRenderers;
};

/// The registry, created when the canvas class initialises; null outside that span.
CanvasRegistry* GetCanvasRegistry();
void CreateCanvasRegistry();
void DestroyCanvasRegistry();
} // namespace Quarn::UI
