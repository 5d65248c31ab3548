// QuarnView: the main window's rendering view. Before each frame it decides whether the main display's
// surface must be recreated: when the view changed size, or the engine's wanted rendering size, sample
// count, depth setting or sRGB differ from the surface's. Main thread.
#pragma once

#include "Classes/Views/RenderingView.h"

class QuarnView : public QuarnRenderingView
{
public:
    /// The main screen's bounds and scale.
    QuarnView();

    /// Marks the surface for recreation when the size changes.
    void SetViewBounds(float width, float height);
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
