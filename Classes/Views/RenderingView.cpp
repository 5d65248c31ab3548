// Rendering views and their layers.
#include "Classes/Views/RenderingView.h"

#include "Platform/Display/GLLayer.h"
#include "Platform/Metal/MetalObjects.h"
#include "Runtime/ShellGlue/Input/TouchTracking.h"

namespace
{
int gLayerAPI = 0;
}

void QuarnRenderingView::InitializeForAPI(int api)
{
    gLayerAPI = api;
}

int QuarnRenderingView::GetLayerAPI()
{
    return gLayerAPI;
}

QuarnRenderingView::QuarnRenderingView(float boundsWidth, float boundsHeight)
    : m_BoundsWidth(boundsWidth), m_BoundsHeight(boundsHeight), m_Touches(this, boundsWidth, boundsHeight)
{
    if (gLayerAPI == 2 || gLayerAPI == 3)
        m_GLLayer = new GLLayer();
    else if (gLayerAPI == 4)
        m_MetalLayer = MetalLayer::Create();
    UpdateLayer();
}

QuarnRenderingView::~QuarnRenderingView()
{
    delete m_GLLayer;
    MetalRelease(m_MetalLayer);
}

void QuarnRenderingView::SetBounds(float width, float height)
{
    m_BoundsWidth = width;
    m_BoundsHeight = height;
    m_Touches.SetViewBounds(width, height);
    UpdateLayer();
}

namespace
{
void TouchCallback(const ShellTouchSet& changed, const ShellTouchSet& all)
{
    // The view's four touch callbacks, by the phase of the changed touch.
    switch (changed.front()->phase)
    {
    case kShellTouchBegan:
        QuarnSendTouchesBegin(changed, all);
        break;
    case kShellTouchEnded:
        QuarnSendTouchesEnded(changed, all);
        break;
    case kShellTouchCancelled:
        QuarnSendTouchesCancelled(changed, all);
        break;
    default:
        QuarnSendTouchesMoved(changed, all);
        break;
    }
}
} // namespace

bool QuarnRenderingView::ReportTouch(int32_t finger, int32_t phase, float x, float y, int32_t taps)
{
    return m_Touches.Report(finger, phase, x, y, taps, &TouchCallback);
}

void QuarnRenderingView::CancelTouches()
{
    m_Touches.CancelAll(&TouchCallback);
}

void QuarnRenderingView::SetContentScaleFactor(float scale)
{
    m_ContentScale = scale;
    UpdateLayer();
}

void QuarnRenderingView::UpdateLayer()
{
    if (m_GLLayer != nullptr)
    {
        m_GLLayer->SetBounds(m_BoundsWidth, m_BoundsHeight);
        m_GLLayer->SetContentsScale(m_ContentScale);
    }
    if (m_MetalLayer != nullptr)
        m_MetalLayer->SetDrawableSize(int(m_BoundsWidth * m_ContentScale), int(m_BoundsHeight * m_ContentScale));
}
