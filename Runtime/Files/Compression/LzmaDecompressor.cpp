// LzmaDecompressor: raw LZMA decoding of blocks that begin with the 5 codec property bytes.
#include "Runtime/Files/Compression/LzmaDecompressor.h"

#include <lzma.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/Compression/CompressionType.h"

namespace
{
constexpr size_t kPropertyBytes = 5;

/// Decoder memory from the engine allocator. Every request may fail quietly: the decoder then reports a
/// memory error instead of the process stopping on a dictionary size taken from the data.
void* LzmaAllocate(void*, size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    return AllocateLabelled(count * size, 16, kMemFile, kAllocateOptionMayFail, "", __LINE__);
}

void LzmaFree(void*, void* memory)
{
    FreeLabelled(memory, kMemFile);
}

const lzma_allocator kLzmaAllocator = {&LzmaAllocate, &LzmaFree, nullptr};

/// State of one streamed decode, kept by the caller between calls.
struct LzmaStreamContext
{
    lzma_stream stream = LZMA_STREAM_INIT;
    bool decoderAllocated = false;
    bool started = false;
    /// Dictionary bound of the stream; zero when its size is not known.
    size_t dictionaryLimit = 0;
};

/// Sets up a raw decoder from the 5 property bytes. `dictionaryLimit` (when non-zero) bounds the dictionary:
/// a decode that never produces more than that many bytes never looks further back. The stated maximum
/// bounds it in every case.
bool InitDecoder(lzma_stream& stream, const uint8_t* properties, size_t dictionaryLimit)
{
    stream = LZMA_STREAM_INIT;
    stream.allocator = &kLzmaAllocator;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], &kLzmaAllocator, properties, kPropertyBytes) != LZMA_OK)
        return false;
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    size_t limit = LzmaDecompressor::kMaxDictionarySize;
    if (dictionaryLimit != 0)
        limit = std::min(limit, dictionaryLimit);
    if (options->dict_size > limit)
        options->dict_size = static_cast<uint32_t>(std::max<size_t>(limit, LZMA_DICT_SIZE_MIN));
    lzma_ret result = lzma_raw_decoder(&stream, filters);
    LzmaFree(nullptr, filters[0].options);
    if (result != LZMA_OK)
    {
        lzma_end(&stream);
        return false;
    }
    return true;
}

/// Runs the decoder over the stream's buffers until the output is full, the stream ends with its end mark,
/// or a call makes no progress (more input is needed). False on a decoder error.
bool RunDecoder(lzma_stream& stream, lzma_action action)
{
    while (stream.avail_out != 0)
    {
        size_t inBefore = stream.avail_in;
        size_t outBefore = stream.avail_out;
        lzma_ret result = lzma_code(&stream, action);
        if (result == LZMA_STREAM_END || result == LZMA_BUF_ERROR)
            return true;
        if (result != LZMA_OK)
            return false;
        if (stream.avail_in == inBefore && stream.avail_out == outBefore)
            return true;
    }
    return true;
}
} // namespace

int LzmaDecompressor::GetCompressionType() const
{
    return kCompressionLzma;
}

bool LzmaDecompressor::Decompress(const void* input, size_t& inputSize, void* output, size_t& outputSize) const
{
    if (input == nullptr || inputSize < kPropertyBytes || (output == nullptr && outputSize != 0))
        return false;
    const auto* bytes = static_cast<const uint8_t*>(input);
    lzma_stream stream;
    if (!InitDecoder(stream, bytes, std::max<size_t>(outputSize, 1)))
        return false;
    stream.next_in = bytes + kPropertyBytes;
    stream.avail_in = inputSize - kPropertyBytes;
    stream.next_out = static_cast<uint8_t*>(output);
    stream.avail_out = outputSize;
    bool ok = RunDecoder(stream, LZMA_RUN);
    inputSize = static_cast<size_t>(stream.total_in) + kPropertyBytes;
    outputSize = static_cast<size_t>(stream.total_out);
    lzma_end(&stream);
    return ok;
}

bool LzmaDecompressor::BeginStream(void*& context) const
{
    auto* state = static_cast<LzmaStreamContext*>(context);
    if (state == nullptr)
    {
        state = QUARN_NEW(LzmaStreamContext, kMemFile)();
        context = state;
    }
    else if (state->decoderAllocated)
    {
        lzma_end(&state->stream);
        state->stream = LZMA_STREAM_INIT;
        state->decoderAllocated = false;
    }
    state->started = false;
    state->dictionaryLimit = 0;
    return true;
}

bool LzmaDecompressor::BeginStreamOfSize(void*& context, size_t outputSize) const
{
    if (!BeginStream(context))
        return false;
    static_cast<LzmaStreamContext*>(context)->dictionaryLimit = std::max<size_t>(outputSize, 1);
    return true;
}

void LzmaDecompressor::EndStream(void* context) const
{
    auto* state = static_cast<LzmaStreamContext*>(context);
    if (state == nullptr)
        return;
    if (state->decoderAllocated)
        lzma_end(&state->stream);
    QuarnDelete(state, kMemFile);
}

bool LzmaDecompressor::DecompressStream(void* context, const void* input, size_t& inputSize, void* output,
                                        size_t& outputSize, bool finish) const
{
    auto* state = static_cast<LzmaStreamContext*>(context);
    if (state == nullptr || (input == nullptr && inputSize != 0) || (output == nullptr && outputSize != 0))
        return false;
    const auto* bytes = static_cast<const uint8_t*>(input);
    size_t consumed = 0;
    if (!state->started)
    {
        if (inputSize < kPropertyBytes)
            return false;
        if (!InitDecoder(state->stream, bytes, state->dictionaryLimit))
            return false;
        state->decoderAllocated = true;
        state->started = true;
        consumed = kPropertyBytes;
    }
    lzma_stream& stream = state->stream;
    stream.next_in = bytes == nullptr ? nullptr : bytes + consumed;
    stream.avail_in = inputSize - consumed;
    stream.next_out = static_cast<uint8_t*>(output);
    stream.avail_out = outputSize;
    uint64_t inBefore = stream.total_in;
    uint64_t outBefore = stream.total_out;
    // The raw decoder needs no flush at the end: it stops on a full output, the end mark or missing input
    // either way. Its finish action would only add a rule that no input may follow, which a caller that
    // flags the last window early (and then feeds its remaining input) would break, so it always runs.
    (void)finish;
    bool ok = RunDecoder(stream, LZMA_RUN);
    inputSize = consumed + static_cast<size_t>(stream.total_in - inBefore);
    outputSize = static_cast<size_t>(stream.total_out - outBefore);
    stream.next_in = nullptr;
    stream.avail_in = 0;
    stream.next_out = nullptr;
    stream.avail_out = 0;
    return ok;
}
