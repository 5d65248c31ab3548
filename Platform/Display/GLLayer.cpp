/*
 * Turns a layer's bounds and scale into a pixel size, picks the sink for its frames and keeps the
 * last shown frame. The setters replace unusable input, so the size getters multiply only finite,
 * non-negative numbers. Kept frames go in bottom row first and come out top row first.
 */
#include "Platform/Display/GLLayer.h"

#include <cmath>
#include <cstring>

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
    // Converting a double beyond int's range is undefined, so bounds of 1e30 stop at 1000000000
    // here.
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

void GLLayer::KeepShownPixels(std::vector<uint8_t>& pixels, int width, int height)
{
    m_Shown.swap(pixels);
    m_ShownWidth = width;
    m_ShownHeight = height;
}

bool GLLayer::CopyShownPixels(int& width, int& height, std::vector<uint8_t>& pixels) const
{
    const size_t rowBytes = size_t(m_ShownWidth > 0 ? m_ShownWidth : 0) * 4;
    if (rowBytes == 0 || m_ShownHeight <= 0 || m_Shown.size() < rowBytes * size_t(m_ShownHeight))
        return false;
    width = m_ShownWidth;
    height = m_ShownHeight;
    pixels.resize(rowBytes * size_t(height));
    // With 3 rows, output row 0 is read from stored row 2 and output row 2 from stored row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + size_t(y) * rowBytes, m_Shown.data() + size_t(height - 1 - y) * rowBytes, rowBytes);
    return true;
}
