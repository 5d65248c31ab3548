// Image decoders over libpng and libjpeg-turbo: a decoder reads its header from a memory source, then
// decodes into the caller's pixels (bottom-up with flip, the engine's row order). Any library error leaves
// the decoder failed; a failed decoder ignores further calls.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

class ImageDecoder
{
public:
    /// (state, destination, byte count) -> bytes read.
    using ReadFunction = size_t (*)(void* state, uint8_t* destination, size_t count);

    virtual ~ImageDecoder() = default;
    /// Stores the read function and reads the header.
    virtual void SetReadFunction(ReadFunction function, void* state);
    virtual void ReadHeader() = 0;
    /// Writes the image into `pixels` (rows `rowBytes` apart) in `format`.
    virtual void Decode(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format) = 0;

    /// Reads from memory; null data leaves the decoder failed with size 0 x 0.
    void SetMemorySource(const uint8_t* data, size_t size);

    bool IsFailed() const { return m_Failed; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

protected:
    void Fail()
    {
        m_Failed = true;
        m_Width = m_Height = 0;
    }
    size_t Read(uint8_t* destination, size_t count) { return m_Read(m_ReadState, destination, count); }

    bool m_Failed = false;
    int m_Width = 0;
    int m_Height = 0;
    ReadFunction m_Read = nullptr;
    void* m_ReadState = nullptr;

private:
    static size_t ReadMemory(void* state, uint8_t* destination, size_t count);
    struct MemorySource
    {
        const uint8_t* data = nullptr;
        size_t remaining = 0;
    } m_Memory;
};

class PngDecoder : public ImageDecoder
{
public:
    ~PngDecoder() override;
    void ReadHeader() override;
    /// RGBA32, ARGB32 or BGRA32; other formats fail.
    void Decode(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format) override;

private:
    void Destroy();
    static void ReadData(void* png, uint8_t* destination, size_t count);

    void* m_Png = nullptr;
    void* m_Info = nullptr;
    bool m_StrictCRC = false;
    std::vector<uint8_t*> m_Rows;
};

class JpegDecoder : public ImageDecoder
{
public:
    JpegDecoder();
    ~JpegDecoder() override;
    void ReadHeader() override;
    /// RGB24, BGR24, RGBA32, ARGB32 or BGRA32; other formats fail.
    void Decode(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format) override;

    struct State;

private:
    void Destroy();
    State* m_State = nullptr;
};
