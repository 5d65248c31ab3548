#include "Platform/Display/GLLayer.h"

#include <cmath>

#include "Platform/Display/FrameSink.h"
#include "Platform/Display/GLContext.h"

namespace
{
float NonNegative(float value)
{
    return value > 0.0f && std::isfinite(value) ? value : 0.0f;
}

int Pixels(float points, float scale)
{
    const double pixels = std::round(double(points) * double(scale));
    return pixels > 1e9 ? 1000000000 : int(pixels);
}
} // namespace

GLLayer::~GLLayer()
{
    GLContext::ForgetLayer(this);
}

void GLLayer::SetBounds(float width, float height)
{
    m_BoundsWidth = NonNegative(width);
    m_BoundsHeight = NonNegative(height);
}

void GLLayer::SetContentsScale(float scale)
{
    m_ContentsScale = scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

int GLLayer::GetPixelWidth() const
{
    return Pixels(m_BoundsWidth, m_ContentsScale);
}

int GLLayer::GetPixelHeight() const
{
    return Pixels(m_BoundsHeight, m_ContentsScale);
}

FrameSink* GLLayer::GetFrameSink() const
{
    return m_Sink != nullptr ? m_Sink : GetProcessFrameSink();
}
