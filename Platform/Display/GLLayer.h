// GLLayer: the shown surface of a view rendered with OpenGL ES. Its size is given in points with a contents
// scale; a context gives a renderbuffer storage of bounds × scale pixels from it (GLContext.h), and each
// present of that renderbuffer goes to the layer's frame sink (the process's sink unless one is set). The
// layer keeps the last frame that reached a sink.
#pragma once

#include <cstdint>
#include <vector>

class FrameSink;

class GLLayer
{
public:
    GLLayer() = default;
    ~GLLayer();
    GLLayer(const GLLayer&) = delete;
    GLLayer& operator=(const GLLayer&) = delete;

    /// Bounds in points; negative or non-finite values are taken as 0.
    void SetBounds(float width, float height);
    float GetBoundsWidth() const { return m_BoundsWidth; }
    float GetBoundsHeight() const { return m_BoundsHeight; }
    /// Pixels per point; values that are not positive and finite are taken as 1.
    void SetContentsScale(float scale);
    float GetContentsScale() const { return m_ContentsScale; }
    /// Storage size in pixels: bounds × contents scale, rounded to the nearest integer.
    int GetPixelWidth() const;
    int GetPixelHeight() const;

    void SetOpaque(bool opaque) { m_Opaque = opaque; }
    bool IsOpaque() const { return m_Opaque; }
    /// Drawable properties: whether the contents survive a present (never read back here) and the colour
    /// format, which is RGBA8 whatever is asked.
    void SetRetainedBacking(bool retained) { m_RetainedBacking = retained; }
    bool HasRetainedBacking() const { return m_RetainedBacking; }

    /// Where presents of this layer go; null: the process's sink (FrameSink.h), or nowhere without one.
    void SetFrameSink(FrameSink* sink) { m_Sink = sink; }
    FrameSink* GetFrameSink() const;
    /// Presents that reached a sink.
    unsigned GetPresentCount() const { return m_PresentCount; }
    void NotePresented() { ++m_PresentCount; }
    /// Keeps a presented frame (RGBA8 rows from the bottom, packed) by swapping buffers with `pixels`, which
    /// gets the frame kept before.
    void KeepShownPixels(std::vector<uint8_t>& pixels, int width, int height);
    /// The last kept frame, rows from the top; false before the first.
    bool CopyShownPixels(int& width, int& height, std::vector<uint8_t>& pixels) const;

private:
    float m_BoundsWidth = 0.0f;
    float m_BoundsHeight = 0.0f;
    float m_ContentsScale = 1.0f;
    bool m_Opaque = false;
    bool m_RetainedBacking = false;
    FrameSink* m_Sink = nullptr;
    unsigned m_PresentCount = 0;
    std::vector<uint8_t> m_Shown;
    int m_ShownWidth = 0;
    int m_ShownHeight = 0;
};
