/*
 * Checks the PNG frame sink through the files it leaves in fresh temporary folders, and that no
 * window sink is made without a display. The tests build small frames in memory, pass them to the
 * sink and decode the files again with libpng, so pixels, row order and numbering are compared
 * rather than file bytes. Frame numbers start at 1 and advance with each frame taken or skipped,
 * but not with a refused one. Files are removed before their folder, since rmdir takes only an
 * empty one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Display/FrameSink.h"

namespace
{
std::string TempFolder()
{
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/quarn-sink-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "";
}

// Decodes to 8-bit RGBA whatever layout the file has; a missing or unreadable file gives false,
// which the listed-frames test uses as its check for existence.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba)
{
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&reader, path.c_str()) == 0)
        return false;
    // The format is set between the two read calls: PNG_IMAGE_SIZE depends on it, and the
    // finishing call converts to it.
    reader.format = PNG_FORMAT_RGBA;
    width = int(reader.width);
    height = int(reader.height);
    rgba.resize(PNG_IMAGE_SIZE(reader));
    // A row stride of 0 asks libpng for tightly packed rows, matching the size reserved above.
    return png_image_finish_read(&reader, nullptr, rgba.data(), 0, nullptr) != 0;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PngFrameSink, WritesNumberedOpaqueFilesWithTheRowsInOrderForEitherStride)
{
    const std::string folder = TempFolder() + "/made";
    std::unique_ptr<FrameSink> sink = CreatePngFrameSink(folder.c_str());
    ASSERT_NE(sink, nullptr) << "a missing folder is made";
    // Three rows of two pixels: row r holds the value 10 * (r + 1) in every channel, alpha included; a
    // presented frame is opaque, so the files hold alpha 255 and the colour channels as given.
    std::vector<uint8_t> topDown;
    std::vector<uint8_t> written;
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 8; ++i)
        {
            topDown.push_back(uint8_t(10 * (row + 1)));
            written.push_back(i % 4 == 3 ? 255 : uint8_t(10 * (row + 1)));
        }
    // Reversing single bytes reverses the rows here only because all eight bytes of a row are
    // equal; rows with differing pixels would come out mirrored.
    std::vector<uint8_t> bottomUp(topDown.rbegin(), topDown.rend());
    FrameImage frame{topDown.data(), 2, 3, 8};
    ASSERT_TRUE(sink->PutFrame(frame));
    // The top pointer names the first row shown, which is stored last: with stride -8 the rows are
    // read at offsets 16, 8 and 0, giving 10, 20 and 30 as in the first frame.
    FrameImage flipped{bottomUp.data() + 16, 2, 3, -8};
    ASSERT_TRUE(sink->PutFrame(flipped));
    for (const char* name : {"/frame-000001.png", "/frame-000002.png"})
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(ReadPng(folder + name, width, height, rgba)) << name;
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 3);
        EXPECT_EQ(rgba, written) << name;
        std::remove((folder + name).c_str());
    }
    rmdir(folder.c_str());
}

TEST(PngFrameSink, WritesOnlyTheListedFramesEachUnderItsNumber)
{
    const std::string folder = TempFolder();
    std::unique_ptr<FrameSink> sink = CreatePngFrameSink(folder.c_str(), {2, 4, 9});
    ASSERT_NE(sink, nullptr);
    // Frame n is one pixel of the value n, so each file shows which frame it holds. Frame 3 is passed without
    // its pixels, as the presents pass the frames the sink does not want; the others are handed over.
    std::vector<uint8_t> pixel(4);
    for (int n = 1; n <= 5; ++n)
    {
        // The wish is asked before the frame is passed, so it concerns number n; frames 1 and 5
        // are still put, and are accepted without a file.
        EXPECT_EQ(sink->WantsNextFrame(), n == 2 || n == 4) << "frame " << n;
        if (n == 3)
        {
            // A skip uses up number 3; without it the next frame would count as 3 and the file for
            // 4 would hold the wrong value.
            sink->SkipFrame();
            continue;
        }
        std::fill(pixel.begin(), pixel.end(), uint8_t(n));
        ASSERT_TRUE(sink->PutFrame(FrameImage{pixel.data(), 1, 1, 4})) << "frame " << n << " is taken";
    }
    // Runs on to 9 to show that a listed number which was never reached leaves no file.
    for (int n = 1; n <= 9; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", n);
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
        const bool written = ReadPng(folder + name, width, height, rgba);
        EXPECT_EQ(written, n == 2 || n == 4) << name;
        if (written)
        {
            // The frame had n in its alpha byte too, so 255 here shows that alpha was replaced.
            EXPECT_EQ(rgba, (std::vector<uint8_t>{uint8_t(n), uint8_t(n), uint8_t(n), 255})) << name;
        }
        std::remove((folder + name).c_str());
    }
    rmdir(folder.c_str());
}

TEST(PngFrameSink, NeverWritesThroughALinkPlantedUnderItsName)
{
    const std::string folder = TempFolder();
    const std::string outside = folder + "-outside.txt";
    {
        // The unnamed stream is closed at the end of the statement, so the text is in the file
        // before the sink runs.
        std::ofstream(outside) << "keep";
    }
    ASSERT_EQ(symlink(outside.c_str(), (folder + "/frame-000001.png").c_str()), 0);
    std::unique_ptr<FrameSink> sink = CreatePngFrameSink(folder.c_str());
    ASSERT_NE(sink, nullptr);
    const uint8_t pixel[4] = {1, 2, 3, 4};
    // The link occupies the name of frame 1, so the put must fail, and the file it points to must
    // keep its text.
    EXPECT_FALSE(sink->PutFrame(FrameImage{pixel, 1, 1, 4}));
    EXPECT_EQ(ReadText(outside), "keep");
    // Removing the path deletes the link itself, not its target, and frees the name for the retry.
    std::remove((folder + "/frame-000001.png").c_str());
    EXPECT_TRUE(sink->PutFrame(FrameImage{pixel, 1, 1, 4})) << "the number is not spent by a refusal";
    struct stat info
    {
    };
    // lstat does not follow links, so a regular file here means the sink made a real file under
    // the name.
    EXPECT_EQ(lstat((folder + "/frame-000001.png").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    std::remove((folder + "/frame-000001.png").c_str());
    std::remove(outside.c_str());
    rmdir(folder.c_str());
}

TEST(PngFrameSink, RefusesFoldersItCannotUseAndFramesThatAreNotWhole)
{
    const std::string folder = TempFolder();
    const std::string file = folder + "/file";
    {
        std::ofstream(file) << "x";
    }
    // The first path is a plain file and the second lies below one, so neither can be opened or
    // made as a folder.
    EXPECT_EQ(CreatePngFrameSink(file.c_str()), nullptr);
    EXPECT_EQ(CreatePngFrameSink((file + "/below").c_str()), nullptr);
    EXPECT_EQ(CreatePngFrameSink(""), nullptr);
    EXPECT_EQ(CreatePngFrameSink(nullptr), nullptr);

    std::unique_ptr<FrameSink> sink = CreatePngFrameSink(folder.c_str());
    ASSERT_NE(sink, nullptr);
    const uint8_t pixels[16] = {};
    // In order: no pixels, no width, no height, and two strides too short for their row, since two
    // pixels need 8 bytes in either direction and 4 or -4 would make rows overlap.
    const FrameImage refused[] = {
        {nullptr, 1, 1, 4}, {pixels, 0, 1, 4}, {pixels, 1, 0, 4}, {pixels, 2, 1, 4}, {pixels, 2, 1, -4}};
    for (const FrameImage& frame : refused)
        EXPECT_FALSE(sink->PutFrame(frame)) << frame.width << "x" << frame.height << " stride " << frame.rowStride;
    // access gives 0 for a path that exists, so a nonzero result shows that the refusals left no
    // file behind.
    EXPECT_NE(access((folder + "/frame-000001.png").c_str(), F_OK), 0);
    std::remove(file.c_str());
    rmdir(folder.c_str());
}

TEST(WindowFrameSink, WithoutADisplayNoSinkIsMade)
{
    // Both variables must be gone, as either one lets the creation go on to start SDL. They are
    // removed for the whole process, so later tests in it see no display either.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(CreateWindowFrameSink(), nullptr);
}
} // namespace
