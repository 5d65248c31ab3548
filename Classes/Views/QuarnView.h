// QuarnView: the main window's rendering view. Before each frame it decides whether the main display's
// surface must be recreated: when the view changed size, or the engine's wanted rendering size, sample
// count, depth setting or sRGB differ from the surface's. Main thread.
#pragma once

#include "Classes/Views/RenderingView.h"

/// The notice a subview that answers it gets from the view's layout pass.
inline constexpr const char* kOnQuarnUpdateViewLayout = "onQuarnUpdateViewLayout";
using ViewLayoutNotice = void (*)(ShellObject* self);

class QuarnView : public QuarnRenderingView
{
public:
    /// The class of the views' instances ("QuarnView").
    static ShellClass* Class();
    /// The main screen's bounds and scale.
    QuarnView();

    /// Marks the surface for recreation when the size changes.
    void SetViewBounds(float width, float height);
    /// Layout: a size that differs from the one last reported marks the surface for recreation; the bounds
    /// size is reported; every subview that answers onQuarnUpdateViewLayout hears it.
    void LayoutSubviews() override;
    /// Reports the size in points (as pixels of the content scale) and the content orientation to the screen
    /// manager, which answers the orientation that matches the size.
    void OnUpdateSurfaceSize(float width, float height);
    /// The content turns with the interface: `to` when there was no orientation before, else the
    /// orientation the rotation from `from` to `to` leads to. Values above 4 count as portrait.
    void WillRotateToOrientation(int to, int from);
    /// After a rotation: recreates a surface marked for it and, when the engine runs and is not paused,
    /// draws a frame at once.
    void DidRotate();
    bool IsSurfaceRecreationPending() const { return m_RecreateView; }
    /// Recreates the main surface when the wanted settings differ from it (or a size change is pending).
    void RecreateGLESSurfaceIfNeeded();
    /// Once graphics are initialised: recreates the main surface from the wanted settings, hands its
    /// records to the engine, and when the engine runs, renders one frame without presenting it.
    void RecreateGLESSurface();
    /// Portrait until the orientation code arrives.
    int GetContentOrientation() const { return m_CurOrientation; }

private:
    float m_SurfaceWidth = 0.0f;
    float m_SurfaceHeight = 0.0f;
    int m_CurOrientation = 1;
    bool m_RecreateView = false;
};
