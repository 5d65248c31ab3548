// CanvasRegistry: the process-wide list of canvases drawn as top-level entries (every added top-level
// canvas and every nested canvas that overrides sorting; overlay canvases in sorting order) and the canvas
// renderers whose changes wait for the next canvas update.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

class Camera;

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

    // The frame (CanvasFrame.cpp), in the order the player loop runs it.
    /// Drives the rect transforms of the listed screen canvases.
    void UpdateRootRectTransforms();
    /// Places every camera canvas in front of its camera.
    void PlaceCameraCanvases();
    /// Raises the scripts' will-render notice, then updates every listed canvas's batches.
    void UpdateCanvases();
    /// One-frame renderers of the world canvases, for every camera.
    void EmitWorldCanvases();
    /// One-frame renderers of the camera canvases, each for its camera.
    void EmitCameraCanvases();
    /// A camera rendered on request: the world canvases and its own camera canvases, for it alone.
    void EmitForCamera(Camera* camera);
    /// Draws the overlay canvases of the display over the screen.
    void DrawOverlay(int displayIndex);

    /// Lists the renderer as changed under the canvas, once.
    void SetRendererDirty(Canvas* canvas, CanvasRenderer* renderer);
    void ClearRendererDirty(Canvas* canvas, CanvasRenderer* renderer);
    /// Applies the pending changes of the canvas's renderers to their instructions, then forgets them.
    void ApplyDirtyRenderers(Canvas* canvas);
    size_t GetDirtyRendererCount(const Canvas* canvas) const;

private:
    /// Whether the renderer's own record of its place in the list holds.
    static bool IsListedDirty(const std::vector<CanvasRenderer*>& list, const CanvasRenderer* renderer);

    std::vector<Canvas*> m_Canvases;
    /// Each canvas's changed renderers in the order they changed; a renderer keeps its place in it.
    std::unordered_map<const Canvas*, std::vector<CanvasRenderer*>> m_DirtyRenderers;
};

/// What the registry calls to raise the scripts' will-render notice; installed by the UI module (none: the
/// canvases update without it).
using WillRenderCanvasesCall = void (*)();
void SetWillRenderCanvasesCall(WillRenderCanvasesCall call);

/// Installs the registry's frame in the player loop's canvas slots and on the camera-render list; removes it.
void InstallCanvasFrameHooks();
void RemoveCanvasFrameHooks();

/// The registry, created when the canvas class initialises; null outside that span.
CanvasRegistry* GetCanvasRegistry();
void CreateCanvasRegistry();
void DestroyCanvasRegistry();
} // namespace Quarn::UI
