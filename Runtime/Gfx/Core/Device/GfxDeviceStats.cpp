/*
 * Keeps the screen memory figure in step with the stored screen parameters and accumulates render
 * time between paired begin and end calls. Frame counters and timing can be copied between
 * objects, while screen parameters stay with their own object.
 */
#include "Runtime/Gfx/Core/Device/GfxDeviceStats.h"

#include <algorithm>
#include <limits>

void GfxDeviceStats::SetScreenParams(int width, int height, int backBufferBytes, int frontBufferBytes, int depthBytes,
                                     int samples)
{
    m_Screen.width = width;
    m_Screen.height = height;
    // A negative size keeps the stored one, so a plain resize can pass -1 for all four.
    if (backBufferBytes >= 0)
        m_Screen.backBufferBytes = backBufferBytes;
    if (frontBufferBytes >= 0)
        m_Screen.frontBufferBytes = frontBufferBytes;
    if (depthBytes >= 0)
        m_Screen.depthBytes = depthBytes;
    if (samples >= 0)
        m_Screen.samples = samples;
    // Only the back and depth buffers are multiplied by samples: with 4 bytes each and 4 samples
    // this is 4 + 4 x 8 = 36, and with 0 samples 4 + 8 = 12.
    const int64_t perPixel = int64_t(m_Screen.frontBufferBytes) +
                             int64_t(std::max(m_Screen.samples, 1)) * (int64_t(m_Screen.backBufferBytes) +
                                                                       int64_t(m_Screen.depthBytes));
    const int64_t memory = int64_t(m_Screen.width) * int64_t(m_Screen.height) * perPixel;
    m_Screen.screenMemory = int32_t(std::clamp<int64_t>(memory, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
}

void GfxDeviceStats::BeginTiming(double now)
{
    m_Measuring = true;
    m_MeasureStart = now;
}

void GfxDeviceStats::EndTiming(double now)
{
    m_Measuring = false;
    // Subtracting in double before narrowing keeps short intervals exact enough when the clock
    // value is large.
    m_RenderTime += float(now - m_MeasureStart);
}

void GfxDeviceStats::CopyFrameStatsFrom(const GfxDeviceStats& other)
{
    m_Counters = other.m_Counters;
    m_RenderTime = other.m_RenderTime;
    // The start and the measuring flag come along, so a measurement still running in the source
    // can be ended on the copy.
    m_MeasureStart = other.m_MeasureStart;
    m_Measuring = other.m_Measuring;
}
