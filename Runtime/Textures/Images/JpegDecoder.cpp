/*
 * Decodes JPEG data through libjpeg, pulling input through the decoder's read function into a
 * fixed buffer. The header step creates the library state and leaves it open; the decode step
 * continues from that state, writes one scanline at a time and then frees it, so one header read
 * serves one decode. Library errors do not return: they jump back to the return point set by
 * whichever step is running, which frees the state and marks the decoder failed.
 */
#include <cstdio>
#include <cstring>

extern "C"
{
#include <jpeglib.h>
}

#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Images/ImageDecoder.h"

/// The decoder's library glue: a named namespace, as the decoder's state holds its error manager.
namespace JpegDecoding
{
constexpr size_t kSourceBufferSize = 65536;

/// The library's error manager with the return point its error exit jumps to.
struct ErrorManager
{
    // Must stay the first member, because ErrorExit casts the library's pointer to this field back
    // to the whole struct. SourceManager depends on the same layout.
    jpeg_error_mgr library;
    jmp_buf returnPoint;
};

/// The memory source: the library's fields, the decoder's read function and the buffer.
struct SourceManager
{
    jpeg_source_mgr library;
    ImageDecoder::ReadFunction read;
    void* state;
    // The two extra bytes leave room for the end marker when a read stops just short of the full
    // size.
    JOCTET buffer[kSourceBufferSize + 2];
};

void QuietMessage(j_common_ptr)
{
}

// Replaces the library's default output, which would print messages to stderr.
void ErrorExit(j_common_ptr info)
{
    // The library requires that its error exit never returns to it, hence the jump.
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->returnPoint, 1);
}

void InitSource(j_decompress_ptr)
{
}

void TermSource(j_decompress_ptr)
{
}

boolean FillInputBuffer(j_decompress_ptr info)
{
    SourceManager* source = reinterpret_cast<SourceManager*>(info->src);
    size_t count = source->read(source->state, source->buffer, kSourceBufferSize);
    // Any short read is taken as the end of the data, so a read function must fill the whole
    // request until its input is exhausted.
    if (count < kSourceBufferSize)
    {
        // Out of data: an end-of-image marker lets the library finish instead of failing the read.
        source->buffer[count] = 0xFF;
        source->buffer[count + 1] = JPEG_EOI;
        count += 2;
    }
    source->library.next_input_byte = source->buffer;
    source->library.bytes_in_buffer = count;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    SourceManager* source = reinterpret_cast<SourceManager*>(info->src);
    // A skip may reach past the buffer: with 100 bytes left and 250 to skip, 100 are dropped, the
    // buffer is refilled and the remaining 150 come out of the new data.
    while (size_t(count) > source->library.bytes_in_buffer)
    {
        count -= long(source->library.bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->library.next_input_byte += count;
    source->library.bytes_in_buffer -= size_t(count);
}
} // namespace JpegDecoding

using namespace JpegDecoding;

struct JpegDecoder::State
{
    jpeg_decompress_struct info;
    ErrorManager error;
    bool created;
};

JpegDecoder::JpegDecoder() = default;

JpegDecoder::~JpegDecoder()
{
    Destroy();
}

void JpegDecoder::Destroy()
{
    if (m_State != nullptr)
    {
        // The library may only tear down what it has created; an error before that point leaves
        // just the memory to delete.
        if (m_State->created)
            jpeg_destroy_decompress(&m_State->info);
        delete m_State;
        m_State = nullptr;
    }
}

void JpegDecoder::ReadHeader()
{
    if (m_Failed)
        return;
    m_State = new State;
    // Zeroing makes `created` false, so Destroy is correct even if creation itself fails.
    std::memset(m_State, 0, sizeof(State));
    jpeg_decompress_struct& info = m_State->info;
    info.err = jpeg_std_error(&m_State->error.library);
    m_State->error.library.error_exit = &ErrorExit;
    m_State->error.library.output_message = &QuietMessage;
    // Has to be set before the first library call that can raise an error.
    if (setjmp(m_State->error.returnPoint))
    {
        Destroy();
        Fail();
        return;
    }
    jpeg_CreateDecompress(&info, 62, sizeof(jpeg_decompress_struct));
    m_State->created = true;
    // Taken from the library's permanent pool, so it lives until jpeg_destroy_decompress and needs
    // no delete of its own.
    SourceManager* source = static_cast<SourceManager*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(SourceManager)));
    source->library.init_source = &InitSource;
    source->library.fill_input_buffer = &FillInputBuffer;
    source->library.skip_input_data = &SkipInputData;
    source->library.resync_to_restart = &jpeg_resync_to_restart;
    source->library.term_source = &TermSource;
    // An empty buffer makes the library call FillInputBuffer on its first read.
    source->library.bytes_in_buffer = 0;
    source->library.next_input_byte = nullptr;
    source->read = m_Read;
    source->state = m_ReadState;
    info.src = &source->library;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_height == 0)
    {
        Destroy();
        Fail();
        return;
    }
    m_Width = int(info.image_width);
    m_Height = int(info.image_height);
}

void JpegDecoder::Decode(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format)
{
    // After a finished decode the state is gone, so a second call writes nothing and does not mark
    // the decoder failed.
    if (m_Failed || m_State == nullptr)
        return;
    J_COLOR_SPACE space;
    const int bytesPerPixel = (format == kTexFormatRGB24 || format == kTexFormatBGR24) ? 3 : 4;
    switch (format)
    {
    case kTexFormatRGB24: space = JCS_RGB; break;
    case kTexFormatBGR24: space = JCS_EXT_BGR; break;
    case kTexFormatRGBA32: space = JCS_EXT_RGBA; break;
    case kTexFormatARGB32: space = JCS_EXT_ARGB; break;
    case kTexFormatBGRA32: space = JCS_EXT_BGRA; break;
    default:
        Destroy();
        Fail();
        return;
    }
    jpeg_decompress_struct& info = m_State->info;
    // The return point from ReadHeader died with that function's stack frame, so a new one is
    // needed before the library is called again.
    if (setjmp(m_State->error.returnPoint))
    {
        Destroy();
        Fail();
        return;
    }
    // Must follow the header read, which sets a default colour space, and precede the start of
    // decompression.
    info.out_color_space = space;
    // Refuses rows that would not fit: 100 RGB24 pixels need 300 bytes, so a `rowBytes` of 299
    // fails before anything is written.
    if (!jpeg_start_decompress(&info) || int64_t(info.output_width) * bytesPerPixel > rowBytes)
    {
        Destroy();
        Fail();
        return;
    }
    while (info.output_scanline < info.output_height)
    {
        const int i = int(info.output_scanline);
        // With flip and a height of 480, scanline 0 goes to row 479. The offset is computed as
        // ptrdiff_t so that large images do not overflow an int.
        JSAMPROW row = pixels + ptrdiff_t(rowBytes) * (flip ? m_Height - 1 - i : i);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    Destroy();
}
