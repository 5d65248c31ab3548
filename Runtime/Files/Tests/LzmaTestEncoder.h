// Test support: raw LZMA encoding in the block layout of archives (5 property bytes, then the stream).
#pragma once

#include <lzma.h>

#include <cstddef>
#include <cstdint>
#include <vector>

/// Encodes `data` with the raw LZMA encoder at `preset` and returns the 5 property bytes followed by the
/// compressed stream (which ends with an end mark). Empty on an encoder error.
inline std::vector<uint8_t> EncodeLzmaBlock(const void* data, size_t size, uint32_t preset = 1)
{
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, preset))
        return {};
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::vector<uint8_t> out(5 + size + size / 2 + 4096);
    if (lzma_properties_encode(&filters[0], out.data()) != LZMA_OK)
        return {};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return {};
    stream.next_in = static_cast<const uint8_t*>(data);
    stream.avail_in = size;
    size_t written = 5;
    lzma_ret result = LZMA_OK;
    while (result == LZMA_OK)
    {
        if (written == out.size())
            out.resize(out.size() * 2);
        stream.next_out = out.data() + written;
        stream.avail_out = out.size() - written;
        result = lzma_code(&stream, LZMA_FINISH);
        written = out.size() - stream.avail_out;
    }
    lzma_end(&stream);
    if (result != LZMA_STREAM_END)
        return {};
    out.resize(written);
    return out;
}
