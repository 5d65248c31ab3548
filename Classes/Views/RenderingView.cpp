// Rendering views and their layers.
#include "Classes/Views/RenderingView.h"

#include <string>

#include "Platform/Display/GLLayer.h"
#include "Platform/Metal/MetalObjects.h"
#include "Runtime/ShellGlue/Input/TouchTracking.h"

namespace
{
// Holds the API number just as InitializeForAPI got it, even one that has no layer kind. Views do
// not read it when they are made; they ask the method table through LayerClass.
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
    // Made on the first call and then shared. It has the same name as the object Class returns but
    // is a separate one: this one carries class methods, the other describes the instances.
    static ShellClass* s_Class = new ShellClass("QuarnRenderingView", nullptr);
    return s_Class;
}

void QuarnRenderingView::InitializeForAPI(int api)
{
    gLayerAPI = api;
    LayerClassMethod method = api == 2 || api == 3 ? &GLLayerClass : api == 4 ? &MetalLayerClass : &NoLayerClass;
    // The table stores implementations under one general function type, and LayerClass casts back
    // to LayerClassMethod before calling. All three functions must therefore keep exactly that
    // signature, since a call through another function type is undefined.
    const auto implementation = reinterpret_cast<ShellImplementation>(method);
    // When adding reports false, the entry is replaced instead, so a later call with another API
    // takes effect. Views that already exist keep their layer, because only the constructor
    // creates one.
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

ShellClass* QuarnRenderingView::Class()
{
    static ShellClass* s_Class = new ShellClass("QuarnRenderingView", ShellView::Class());
    return s_Class;
}

QuarnRenderingView::QuarnRenderingView(float boundsWidth, float boundsHeight) : QuarnRenderingView(Class(), boundsWidth, boundsHeight)
{
}

QuarnRenderingView::QuarnRenderingView(ShellClass* shellClass, float boundsWidth, float boundsHeight)
    : ShellView(shellClass, boundsWidth, boundsHeight), m_Touches(this, boundsWidth, boundsHeight)
{
    // The layer of the kind "layerClass" answers.
    const char* layerClass = LayerClass();
    // The null test is needed because building a std::string from a null pointer is undefined. The
    // string also makes the comparisons below go by content rather than by address.
    const std::string kind = layerClass != nullptr ? layerClass : "";
    if (kind == "GLLayer")
        m_GLLayer = new GLLayer();
    else if (kind == "MetalLayer")
        m_MetalLayer = MetalLayer::Create();
    // Virtual calls made while the ShellView part is constructed do not reach this class's
    // overrides, so the new layer gets its first size and scale here.
    UpdateLayer();
}

QuarnRenderingView::~QuarnRenderingView()
{
    // At most one of the two layers was created. The GL layer is deleted directly, while the Metal
    // layer came from Create and is given back through MetalRelease.
    delete m_GLLayer;
    MetalRelease(m_MetalLayer);
}

void QuarnRenderingView::BoundsDidChange()
{
    m_Touches.SetViewBounds(GetBoundsWidth(), GetBoundsHeight());
    UpdateLayer();
}

namespace
{
// `changed` must not be empty: its first touch alone picks the callback, which then gets the whole
// set.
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

void QuarnRenderingView::ContentScaleDidChange()
{
    UpdateLayer();
}

void QuarnRenderingView::UpdateLayer()
{
    const float width = GetBoundsWidth();
    const float height = GetBoundsHeight();
    const float scale = GetContentScaleFactor();
    if (m_GLLayer != nullptr)
    {
        m_GLLayer->SetBounds(width, height);
        m_GLLayer->SetContentsScale(scale);
    }
    // The GL layer takes points and a scale, but the Metal layer takes whole pixels, with
    // fractions cut off: 33.3 points at scale 2 give 66 pixels.
    if (m_MetalLayer != nullptr)
        m_MetalLayer->SetDrawableSize(int(width * scale), int(height * scale));
}

bool QuarnRenderingView::CopyShownPixels(ShellImage& image) const
{
    if (m_GLLayer != nullptr)
        return m_GLLayer->CopyShownPixels(image.width, image.height, image.pixels);
    const MetalTexture* shown = m_MetalLayer != nullptr ? m_MetalLayer->GetLastPresentedTexture() : nullptr;
    // All the refusals for a Metal layer come before the first write to `image`, so a false result
    // leaves it as it was.
    if (shown == nullptr || shown->GetWidth() < 1 || shown->GetHeight() < 1 || shown->GetBytesPerRow() < size_t(shown->GetWidth()) * 4)
        return false;
    const uint32_t format = shown->GetPixelFormat();
    const bool bgra = format == kMetalPixelFormatBGRA8Unorm || format == kMetalPixelFormatBGRA8Unorm_sRGB;
    if (!bgra && format != kMetalPixelFormatRGBA8Unorm)
        return false;
    // The image takes RGBA.
    image.width = shown->GetWidth();
    image.height = shown->GetHeight();
    image.pixels.resize(size_t(image.width) * size_t(image.height) * 4);
    // Source rows may be padded while the image is packed. With 100 pixels and 512 bytes per row,
    // row 2 starts at byte 1024 in the texture and at byte 800 in the image.
    const size_t rowBytes = shown->GetBytesPerRow();
    for (int y = 0; y < image.height; ++y)
    {
        const uint8_t* from = shown->GetBytes() + size_t(y) * rowBytes;
        uint8_t* to = image.pixels.data() + size_t(y) * size_t(image.width) * 4;
        for (int x = 0; x < image.width; ++x, from += 4, to += 4)
        {
            // For BGRA the first and third bytes change places: 10, 20, 30, 255 becomes 30, 20,
            // 10, 255. sRGB values are copied without conversion.
            to[0] = from[bgra ? 2 : 0];
            to[1] = from[1];
            to[2] = from[bgra ? 0 : 2];
            to[3] = from[3];
        }
    }
    return true;
}
