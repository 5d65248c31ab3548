// GfxDeviceStats: the screen parameters and frame counters every device keeps, and their timing.
#pragma once

#include <cstdint>

/// Counters of one kind of draw work.
struct GfxStatsBucket
{
    int32_t calls = 0;
    int32_t objects = 0;
    int32_t primitives = 0;
    int32_t vertices = 0;
};

/// The counters of one frame.
struct GfxFrameCounters
{
    GfxStatsBucket staticBatches; ///< AddBatchStats
    GfxStatsBucket draws;         ///< AddDrawStats
    GfxStatsBucket dynamicBatches;
    int32_t setPassCalls = 0;
    /// Draw submissions: one per draw call of the device, however many ranges it draws.
    int32_t batches = 0;
    /// Caster passes drawn into shadow maps.
    int32_t shadowCasters = 0;
};

class GfxDeviceStats
{
public:
    struct ScreenParams
    {
        int32_t width = 64;
        int32_t height = 64;
        int32_t frontBufferBytes = 4;
        int32_t backBufferBytes = 4;
        int32_t depthBytes = 4;
        int32_t samples = 0;
        int32_t screenMemory = 49152;
    };

    virtual ~GfxDeviceStats() = default;

    /// Stores width and height, and each of the four sizes only when it is not negative, then recomputes the
    /// screen memory as width x height x (front + max(samples, 1) x (back + depth)) from the stored values
    /// (computed in 64 bits and clamped to the 32-bit range).
    virtual void SetScreenParams(int width, int height, int backBufferBytes, int frontBufferBytes, int depthBytes,
                                 int samples);

    const ScreenParams& GetScreenParams() const { return m_Screen; }
    GfxFrameCounters& Counters() { return m_Counters; }
    const GfxFrameCounters& Counters() const { return m_Counters; }

    void ResetCounters() { m_Counters = GfxFrameCounters{}; }
    /// Starts a measurement at `now` (seconds).
    void BeginTiming(double now);
    /// Ends it, adding the seconds since its start to the render time.
    void EndTiming(double now);
    float GetRenderTime() const { return m_RenderTime; }
    bool IsMeasuring() const { return m_Measuring; }

    /// Copies the counters and times (not the screen parameters) from `other`.
    void CopyFrameStatsFrom(const GfxDeviceStats& other);

private:
    ScreenParams m_Screen;
    GfxFrameCounters m_Counters;
    float m_RenderTime = 0.0f;
    double m_MeasureStart = 0.0;
    bool m_Measuring = false;
};
