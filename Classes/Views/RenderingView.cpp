// Rendering views and their layers.
#include "Classes/Views/RenderingView.h"

#include <string>

#include "Platform/Display/GLLayer.h"
#include "Platform/Metal/MetalObjects.h"
#include "Runtime/ShellGlue/Input/TouchTracking.h"

namespace
{
int gLayerAPI = 0;

using LayerClassMethod = const char* (*)(const ShellClass*);
const char* GLLayerClass(const ShellClass*)
{
    return "GLLayer";
}
const char* MetalLayerClass(const ShellClass*)
{
    return "MetalLayer";
}
const char* NoLayerClass(const ShellClass*)
{
    return nullptr;
}
} // namespace

ShellClass* QuarnRenderingView::MetaClass()
{
    static ShellClass* s_Class = new ShellClass("QuarnRenderingView", nullptr);
    return s_Class;
}

void QuarnRenderingView::InitializeForAPI(int api)
{
    gLayerAPI = api;
    LayerClassMethod method = api == 2 || api == 3 ? &GLLayerClass : api == 4 ? &MetalLayerClass : &NoLayerClass;
    const auto implementation = reinterpret_cast<ShellImplementation>(method);
    if (!MetaClass()->AddMethod("layerClass", implementation, "#8@0:4"))
        MetaClass()->ReplaceMethod("layerClass", implementation, "#8@0:4");
}

const char* QuarnRenderingView::LayerClass()
{
    const ShellMethod* method = MetaClass()->FindInstanceMethod("layerClass");
    return method != nullptr ? reinterpret_cast<LayerClassMethod>(method->implementation)(MetaClass()) : nullptr;
}

int QuarnRenderingView::GetLayerAPI()
{
    return gLayerAPI;
}

QuarnRenderingView::QuarnRenderingView(float boundsWidth, float boundsHeight)
    : m_BoundsWidth(boundsWidth), m_BoundsHeight(boundsHeight), m_Touches(this, boundsWidth, boundsHeight)
{
    // The layer of the kind "layerClass" answers.
    const char* layerClass = LayerClass();
    const std::string kind = layerClass != nullptr ? layerClass : "";
    if (kind == "GLLayer")
        m_GLLayer = new GLLayer();
    else if (kind == "MetalLayer")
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
