// QuarnRenderingView: a view the engine renders into, with the layer kind the rendering API needs (a GL layer
// for OpenGL ES, a Metal layer for Metal), chosen once at launch. Its snapshot shows the last frame its layer
// presented. Main thread.
#pragma once

#include <cstdint>

#include "Platform/Shell/ObjectRuntime.h"
#include "Platform/Shell/ShellView.h"
#include "Platform/Shell/Touches.h"

class GLLayer;
class MetalLayer;
class Screen;

class QuarnRenderingView : public ShellView
{
public:
    /// The class of the views' instances ("QuarnRenderingView", under the plain views').
    static ShellClass* Class();
    /// The layer kind of views made from now on: GL for API 2 and 3, Metal for 4, none otherwise. It sets
    /// the implementation of the class method "layerClass" in the class's method table (added with the type
    /// "#8@0:4" when missing).
    static void InitializeForAPI(int api);
    static int GetLayerAPI();
    /// The class of the views' class methods ("layerClass").
    static ShellClass* MetaClass();
    /// The answer of "layerClass": "GLLayer", "MetalLayer", or null before InitializeForAPI (or for another
    /// API).
    static const char* LayerClass();

    /// Bounds in points; the layer gets the same bounds and the view's content scale.
    QuarnRenderingView(float boundsWidth, float boundsHeight);
    QuarnRenderingView(ShellClass* shellClass, float boundsWidth, float boundsHeight);
    ~QuarnRenderingView() override;

    /// The layer of the kind chosen when the view was made; null for the other kind.
    GLLayer* GetGLLayer() const { return m_GLLayer; }
    MetalLayer* GetMetalLayer() const { return m_MetalLayer; }
    /// The layer's bounds in points (the view's bounds).
    float GetLayerBoundsWidth() const { return GetBoundsWidth(); }
    float GetLayerBoundsHeight() const { return GetBoundsHeight(); }

    /// A finger report in the view's points: the view's touch callbacks pass the touch on to the engine's
    /// touch tracking. False when the report is refused (a finger that is already or not yet down).
    bool ReportTouch(int32_t finger, int32_t phase, float x, float y, int32_t taps);
    /// Cancels every touch that is down.
    void CancelTouches();

protected:
    void BoundsDidChange() override;
    void ContentScaleDidChange() override;
    /// The last frame the layer presented.
    bool CopyShownPixels(ShellImage& image) const override;

private:
    void UpdateLayer();

    GLLayer* m_GLLayer = nullptr;
    MetalLayer* m_MetalLayer = nullptr;
    TouchSource m_Touches;
};
