// The PNG frame sink: numbered files written with libpng into one folder.
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Display/FrameSink.h"

namespace
{
// Writes each wanted frame as a PNG into a folder held open as a descriptor, which the sink owns
// and closes. Written and skipped frames both advance the count, so with a list of wanted frames
// the file numbers still follow the sequence of presents.
class PngFrameSink : public FrameSink
{
public:
    PngFrameSink(int folder, std::vector<long> onlyFrames) : m_Folder(folder), m_OnlyFrames(std::move(onlyFrames)) {}
    ~PngFrameSink() override { close(m_Folder); }

    bool PutFrame(const FrameImage& frame) override;
    bool WantsNextFrame() const override
    {
        // With 3 and 7 in the list, m_Frames is 2 when frame 3 is next, so 2 + 1 matches entry 0;
        // entry 1 then waits until m_Frames is 6. The list must rise from 1 or more, since an
        // entry already passed never matches and holds back those after it.
        return m_OnlyFrames.empty() ||
               (m_NextOnly < m_OnlyFrames.size() && (unsigned long)m_OnlyFrames[m_NextOnly] == m_Frames + 1);
    }
    void SkipFrame() override { ++m_Frames; }

private:
    int m_Folder;
    /// The frames to write (rising); empty: all.
    std::vector<long> m_OnlyFrames;
    size_t m_NextOnly = 0;
    unsigned long m_Frames = 0;
    std::vector<png_bytep> m_Rows;
    /// The frame's pixels with every alpha 255, reused from frame to frame.
    std::vector<uint8_t> m_Opaque;
};

// Frees the libpng structs on every return from Encode, including the one taken after a libpng
// error.
struct PngWrite
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWrite() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

void OnPngError(png_structp png, png_const_charp message)
{
    std::fprintf(stderr, "PNG frame sink: %s\n", message);
    // libpng requires that an error handler does not return, so this jumps back to the setjmp in
    // Encode.
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

/// A copy of `frame` (rows from the top, packed) into `pixels` with every alpha 255: a presented frame is
/// opaque whatever alpha the back buffer holds; the colour channels stay as they are.
FrameImage Opaque(const FrameImage& frame, std::vector<uint8_t>& pixels)
{
    const size_t rowBytes = size_t(frame.width) * 4;
    pixels.resize(rowBytes * size_t(frame.height));
    for (int y = 0; y < frame.height; ++y)
    {
        uint8_t* row = pixels.data() + size_t(y) * rowBytes;
        // The source stride may be negative or padded; stepping by it gives a packed copy, top row
        // first.
        std::memcpy(row, frame.top + ptrdiff_t(y) * frame.rowStride, rowBytes);
        for (size_t a = 3; a < rowBytes; a += 4)
            row[a] = 255;
    }
    FrameImage opaque = frame;
    opaque.top = pixels.data();
    opaque.rowStride = ptrdiff_t(rowBytes);
    return opaque;
}

/// Encodes `frame` into `file` with `rows` as scratch; false when libpng fails.
bool Encode(FILE* file, const FrameImage& frame, std::vector<png_bytep>& rows)
{
    PngWrite write;
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnPngError, &OnPngWarning);
    if (write.png == nullptr || (write.info = png_create_info_struct(write.png)) == nullptr)
        return false;
    // The row table is sized and filled before setjmp, so no vector is being resized when libpng
    // jumps back.
    rows.resize(size_t(frame.height));
    for (int y = 0; y < frame.height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(frame.top + ptrdiff_t(y) * frame.rowStride);
    if (setjmp(png_jmpbuf(write.png)))
        return false;
    png_init_io(write.png, file);
    png_set_compression_level(write.png, kFramePngCompressionLevel);
    png_set_filter(write.png, PNG_FILTER_TYPE_BASE, kFramePngFilter);
    png_set_IHDR(write.png, write.info, png_uint_32(frame.width), png_uint_32(frame.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_rows(write.png, write.info, rows.data());
    png_write_png(write.png, write.info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

bool PngFrameSink::PutFrame(const FrameImage& frame)
{
    const ptrdiff_t rowBytes = ptrdiff_t(frame.width) * 4;
    // A row of 4 pixels takes 16 bytes, so strides of 16 and -16 pass, while 12 is refused because
    // the rows would overlap.
    if (frame.top == nullptr || frame.width < 1 || frame.height < 1 ||
        (frame.rowStride < rowBytes && -frame.rowStride < rowBytes))
    {
        std::fprintf(stderr, "PNG frame sink: a frame of %d x %d pixels with rows %td bytes apart is refused\n",
                     frame.width, frame.height, frame.rowStride);
        return false;
    }
    if (!WantsNextFrame())
    {
        SkipFrame();
        return true;
    }
    if (!m_OnlyFrames.empty())
        ++m_NextOnly;
    char name[32];
    // Frame 12 becomes frame-000012.png; numbers above six digits widen the name, and 32 bytes
    // hold even a 20-digit one.
    std::snprintf(name, sizeof(name), "frame-%06lu.png", m_Frames + 1);
    // Only a name of its own, inside the folder, never through a link planted under that name.
    const int fd = openat(m_Folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        std::fprintf(stderr, "PNG frame sink: %s cannot be written (%s)\n", name, std::strerror(errno));
        return false;
    }
    // fdopen takes over the descriptor only when it succeeds, so the failure path closes it by
    // hand.
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr)
    {
        close(fd);
        return false;
    }
    const bool encoded = Encode(file, Opaque(frame, m_Opaque), m_Rows);
    // fclose flushes buffered data, so a full disk may show up only here; its result counts as
    // much as the encoder's.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed)
    {
        std::fprintf(stderr, "PNG frame sink: %s was not written whole\n", name);
        unlinkat(m_Folder, name, 0);
        return false;
    }
    ++m_Frames;
    return true;
}
} // namespace

std::unique_ptr<FrameSink> CreatePngFrameSink(const char* folder, std::vector<long> onlyFrames)
{
    if (folder == nullptr || *folder == '\0')
    {
        std::fprintf(stderr, "PNG frame sink: no folder given\n");
        return nullptr;
    }
    // A folder that already exists is accepted. EEXIST also comes back for a plain file, which the
    // O_DIRECTORY open below refuses.
    if (mkdir(folder, 0755) != 0 && errno != EEXIST)
    {
        std::fprintf(stderr, "PNG frame sink: the folder \"%s\" cannot be made (%s)\n", folder, std::strerror(errno));
        return nullptr;
    }
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        std::fprintf(stderr, "PNG frame sink: \"%s\" is not a folder that can be opened (%s)\n", folder,
                     std::strerror(errno));
        return nullptr;
    }
    return std::make_unique<PngFrameSink>(fd, std::move(onlyFrames));
}
