// Streamed textures: the loading thread queues the payload's read and upload, the asynchronous upload manager
// reads it on the file-reader thread and uploads it (directly, or as the scaled and padded device-sized
// copies its conversion job makes), and AwakeAfterLoad waits for it and leaves no CPU pixels behind. A cube
// map's payload goes up as one cube of six faces.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Gfx/Core/Async/AsyncUploadManager.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

using namespace TransferTests;

namespace
{
struct StreamedUpload
{
    TextureID id;
    int dataSize, width, height;
    TextureFormat format;
    int mipCount;
    std::vector<uint8_t> bytes;
};

class StreamRecordingDevice : public NullGfxDevice
{
public:
    void UploadTexture2D(TextureID id, TextureDimension, const uint8_t* data, int dataSize, int width, int height,
                         TextureFormat format, int mipCount, uint32_t, TextureUsageMode, TextureColorSpace) override
    {
        uploads.push_back({id, dataSize, width, height, format, mipCount, std::vector<uint8_t>(data, data + dataSize)});
    }
    void UploadTextureCube(TextureID id, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, uint32_t, TextureColorSpace) override
    {
        cubes.push_back({id, dataSize, size, size, format, mipCount, std::vector<uint8_t>(data, data + dataSize)});
        faceSizes.push_back(faceDataSize);
    }
    void SetTextureParams(TextureID id, TextureDimension dimension, TextureFilterMode, TextureWrapMode wrap, int,
                          float, bool, TextureColorSpace, int) override
    {
        params.push_back(id);
        paramDimensions.push_back(dimension);
        paramWraps.push_back(wrap);
    }
    std::vector<StreamedUpload> uploads;
    std::vector<StreamedUpload> cubes;
    std::vector<int> faceSizes;
    std::vector<TextureDimension> paramDimensions;
    std::vector<TextureWrapMode> paramWraps;
    std::vector<TextureID> params;
};

// The file-reader thread may print too (a failed read), so the capture takes a lock.
std::mutex g_StreamPrintMutex;
std::string g_StreamPrinted;
int CaptureStreamPrint(int, const char* format, va_list args)
{
    const std::string line = FormatStringV(format, args);
    std::lock_guard<std::mutex> lock(g_StreamPrintMutex);
    g_StreamPrinted += line;
    return 0;
}

class Texture2DStreaming : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        if (Object::FindClassInfo(Texture2D::kClassID) == nullptr)
        {
            RegisterClassInfo<Texture2D>();
            Object::InitializeAllClasses();
        }
        // The class's start-up work, which the program's class list runs: the upload manager gets the
        // texture code's operations.
        Texture2D::InitializeClass();
        CreateFileSystem();
        ASSERT_TRUE(CreateAsyncReadManager());
        ASSERT_NE(GetAsyncUploadManager(), nullptr);
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        saved = GetGraphicsCaps();
        GetGraphicsCaps().npotSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        // The payload lies in the data folder, which the relative path is resolved against.
        previousDirectory = GetFileSystem().SetCurrentDirectory(::testing::TempDir().c_str()).c_str();
        file = std::string("texture_stream_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               ".payload";
        {
            std::lock_guard<std::mutex> lock(g_StreamPrintMutex);
            g_StreamPrinted.clear();
        }
        SetConsolePrintHook(&CaptureStreamPrint);
    }
    void TearDown() override
    {
        SetConsolePrintHook(nullptr);
        for (Texture2D* texture : textures)
        {
            texture->ReleaseBeforeDestroy();
            delete texture;
        }
        std::remove((::testing::TempDir() + file).c_str());
        GetFileSystem().SetCurrentDirectory(previousDirectory.c_str());
        GetGraphicsCaps() = saved;
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
        DestroyAsyncReadManager();
        DestroyFileSystem();
        Texture2D::CleanupClass();
    }

    Cubemap* MakeCube()
    {
        auto* cube = new Cubemap(kMemBaseObject, kCreateObjectDefault);
        textures.push_back(cube);
        return cube;
    }

    /// The stored fields of `shape` up to its image data, then the streamed payload's (offset, size, path).
    template <class T>
    static std::vector<uint8_t> StreamedForm(T& shape, uint32_t offset, uint32_t size, const std::string& path)
    {
        std::vector<uint8_t> stored = WriteStream(shape);
        stored.resize(60);
        auto push = [&](uint32_t value) {
            const size_t at = stored.size();
            stored.resize(at + 4);
            std::memcpy(&stored[at], &value, 4);
        };
        push(0);
        push(offset);
        push(size);
        push(uint32_t(path.size()));
        stored.insert(stored.end(), path.begin(), path.end());
        while (stored.size() % 4 != 0)
            stored.push_back(0);
        return stored;
    }

    /// A cube map read with the fields of `shape` (a cube map, or a one-image texture of the same side) and a
    /// streamed payload; its six (null) source textures follow.
    template <class T> Cubemap* ReadStreamedCube(T& shape, uint32_t offset, uint32_t size, const std::string& path)
    {
        std::vector<uint8_t> stored = StreamedForm(shape, offset, size, path);
        Cubemap* empty = MakeCube();
        const std::vector<uint8_t> whole = WriteStream(*empty);
        constexpr size_t kSourceTexturesBytes = 4 + 6 * 12;
        stored.insert(stored.end(), whole.end() - ptrdiff_t(kSourceTexturesBytes), whole.end());
        Cubemap* cube = MakeCube();
        ReadStream<StreamBinaryReader>(stored, *cube);
        return cube;
    }

    Texture2D* Make()
    {
        textures.push_back(new Texture2D(kMemBaseObject, kCreateObjectDefault));
        return textures.back();
    }

    /// The payload file: `lead` bytes of padding, then the pixels.
    void WritePayload(const std::vector<uint8_t>& pixels, size_t lead)
    {
        FILE* out = std::fopen((::testing::TempDir() + file).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        for (size_t i = 0; i < lead; ++i)
            std::fputc(0x77, out);
        std::fwrite(pixels.data(), 1, pixels.size(), out);
        std::fclose(out);
    }

    /// A texture of the shape read from a file whose pixels are the payload at (offset, size) of `path`.
    Texture2D* ReadStreamed(int width, int height, TextureFormat format, int flags, uint32_t offset, uint32_t size,
                            const std::string& path)
    {
        Texture2D* shape = Make();
        EXPECT_TRUE(shape->Reinitialize(width, height, format, flags, 1, -1, 0));
        const std::vector<uint8_t> stored = StreamedForm(*shape, offset, size, path);
        Texture2D* texture = Make();
        ReadStream<StreamBinaryReader>(stored, *texture);
        return texture;
    }

    /// AwakeOnLoadingThread on a thread of its own, as the loading thread runs it.
    static void AwakeOnAnotherThread(Texture2D& texture)
    {
        std::thread loading([&texture] { texture.AwakeOnLoadingThread(); });
        loading.join();
    }

    std::string Printed()
    {
        std::lock_guard<std::mutex> lock(g_StreamPrintMutex);
        return g_StreamPrinted;
    }

    StreamRecordingDevice device;
    GraphicsCaps saved;
    std::string previousDirectory;
    std::string file;
    std::vector<Texture2D*> textures;
};

std::vector<uint8_t> Pattern(size_t bytes)
{
    std::vector<uint8_t> out(bytes);
    for (size_t i = 0; i < bytes; ++i)
        out[i] = uint8_t(i * 7 + 3);
    return out;
}

// A power-of-two texture with mips: the loading thread only queues; the wait in AwakeAfterLoad reads the
// payload at its offset and uploads it as stored, and the texture keeps no pixels.
TEST_F(Texture2DStreaming, APayloadUploadsAsStoredAfterTheLoadingThreadQueuedIt)
{
    const uint32_t imageSize = uint32_t(ComputeFullMipChainSize(8, 8, kTexFormatRGBA32));
    const std::vector<uint8_t> pixels = Pattern(imageSize);
    WritePayload(pixels, 20);
    Texture2D* texture = ReadStreamed(8, 8, kTexFormatRGBA32, kTexture2DMipChain, 20, imageSize, file);
    ASSERT_NE(texture->GetTextureData(), nullptr);

    AwakeOnAnotherThread(*texture);
    EXPECT_NE(texture->GetAsyncUploadHandle().request, nullptr);
    EXPECT_TRUE(device.uploads.empty()) << "the loading thread uploads nothing";

    texture->AwakeAfterLoad(0);
    ASSERT_EQ(device.uploads.size(), 1u);
    const StreamedUpload& upload = device.uploads[0];
    EXPECT_EQ(upload.id, texture->GetTextureID());
    EXPECT_EQ(upload.width, 8);
    EXPECT_EQ(upload.height, 8);
    EXPECT_EQ(upload.mipCount, 4);
    EXPECT_EQ(upload.bytes, pixels);
    EXPECT_EQ(device.params, (std::vector<TextureID>{texture->GetTextureID()}));
    EXPECT_EQ(Texture::FindTextureByID(texture->GetTextureID()), texture);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(texture->GetTextureData(), nullptr) << "a streamed texture keeps no CPU pixels";
    EXPECT_EQ(texture->GetAsyncUploadHandle().request, nullptr);
    EXPECT_EQ(Printed(), "");
}

// On a device without non-power-of-two sizes a 6 x 6 texture converts on the upload manager's side: the
// main ID gets the image scaled to 8 x 8, the second ID the image padded with its last column and row.
TEST_F(Texture2DStreaming, APayloadTheDeviceCannotHoldUploadsScaledAndPadded)
{
    GetGraphicsCaps().npotSupport = 0;
    const uint32_t imageSize = uint32_t(ComputeImageSize(6, 6, kTexFormatRGBA32));
    const std::vector<uint8_t> pixels = Pattern(imageSize);
    WritePayload(pixels, 0);
    Texture2D* texture = ReadStreamed(6, 6, kTexFormatRGBA32, 0, 0, imageSize, file);
    AwakeOnAnotherThread(*texture);
    texture->AwakeAfterLoad(0);

    ASSERT_EQ(device.uploads.size(), 2u);
    const StreamedUpload& scaled = device.uploads[0];
    const StreamedUpload& padded = device.uploads[1];
    EXPECT_EQ(scaled.id, texture->GetTextureID());
    EXPECT_EQ(padded.id, texture->GetSecondTextureID());
    for (const StreamedUpload* u : {&scaled, &padded})
    {
        EXPECT_EQ(u->width, 8);
        EXPECT_EQ(u->height, 8);
        EXPECT_EQ(u->format, kTexFormatRGBA32);
        ASSERT_EQ(u->bytes.size(), 8u * 8u * 4u);
    }
    // The scaled copy is the bilinear blit of the payload, as the synchronous upload makes it.
    std::vector<uint8_t> expected(8 * 8 * 4);
    std::vector<uint8_t> source = pixels;
    ImageView::BlitImage(ImageView(8, 8, 32, kTexFormatRGBA32, expected.data()),
                         ImageView(6, 6, 24, kTexFormatRGBA32, source.data()), kImageBlitBilinearScale);
    EXPECT_EQ(scaled.bytes, expected);
    // The padded copy: row 0 is the source's row 0, its pixel 5 repeated into columns 6 and 7.
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + 24, padded.bytes.begin()));
    for (int x : {6, 7})
        EXPECT_TRUE(std::equal(pixels.begin() + 20, pixels.begin() + 24, padded.bytes.begin() + x * 4)) << x;
    // Rows 6 and 7 repeat row 5.
    const auto row = [&](int y) { return padded.bytes.begin() + y * 32; };
    EXPECT_TRUE(std::equal(row(5), row(6), row(6)));
    EXPECT_TRUE(std::equal(row(5), row(6), row(7)));
    EXPECT_TRUE(texture->IsPaddedCopyUploaded());
    EXPECT_EQ(Texture::FindTextureByID(texture->GetSecondTextureID()), texture);
    EXPECT_EQ(texture->GetTextureData(), nullptr);
}

// A payload path outside the data folder is never queued; a payload the file does not hold fails its read,
// is reported, and still releases the wait; neither uploads anything.
TEST_F(Texture2DStreaming, RefusedAndFailedPayloadsUploadNothing)
{
    const uint32_t imageSize = uint32_t(ComputeImageSize(4, 4, kTexFormatRGBA32));
    WritePayload(Pattern(imageSize - 8), 0);
    {
        TextureLogCapture log;
        Texture2D* outside = ReadStreamed(4, 4, kTexFormatRGBA32, 0, 0, imageSize, "../" + file);
        AwakeOnAnotherThread(*outside);
        EXPECT_EQ(outside->GetAsyncUploadHandle().request, nullptr);
        outside->AwakeAfterLoad(0);
        EXPECT_TRUE(log.Contains("outside the data folder"));
        EXPECT_EQ(outside->GetTextureData(), nullptr);
    }
    Texture2D* shortFile = ReadStreamed(4, 4, kTexFormatRGBA32, 0, 0, imageSize, file);
    AwakeOnAnotherThread(*shortFile);
    ASSERT_NE(shortFile->GetAsyncUploadHandle().request, nullptr);
    shortFile->AwakeAfterLoad(0);
    EXPECT_NE(Printed().find("async texture load: failed to load"), std::string::npos) << Printed();
    EXPECT_EQ(shortFile->GetTextureData(), nullptr);
    EXPECT_TRUE(device.uploads.empty());
}

// A streamed cube map goes up as one cube of its whole block (six faces with their mips), clamped whatever
// wrap mode it was stored with; stored data of one face is not queued, and its read is refused rather than
// sent as six faces.
TEST_F(Texture2DStreaming, ACubemapPayloadUploadsItsSixFacesAsOneClampedCube)
{
    const uint32_t faceSize = uint32_t(ComputeFullMipChainSize(4, 4, kTexFormatRGBA32));
    const std::vector<uint8_t> pixels = Pattern(faceSize * 6);
    WritePayload(pixels, 8);
    Cubemap* shape = MakeCube();
    ASSERT_TRUE(shape->Reinitialize(4, 4, kTexFormatRGBA32, kTexture2DMipChain, 6, -1, 0));
    shape->SetWrapMode(0);
    Cubemap* cube = ReadStreamedCube(*shape, 8, faceSize * 6, file);
    ASSERT_NE(cube->GetTextureData(), nullptr);
    ASSERT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetWrapMode(), 0);

    AwakeOnAnotherThread(*cube);
    ASSERT_NE(cube->GetAsyncUploadHandle().request, nullptr);
    cube->AwakeAfterLoad(0);
    EXPECT_TRUE(device.uploads.empty()) << "no face goes up as a 2D texture";
    ASSERT_EQ(device.cubes.size(), 1u);
    const StreamedUpload& upload = device.cubes[0];
    EXPECT_EQ(upload.id, cube->GetTextureID());
    EXPECT_EQ(upload.dataSize, int(faceSize * 6));
    EXPECT_EQ(device.faceSizes[0], int(faceSize));
    EXPECT_EQ(upload.width, 4);
    EXPECT_EQ(upload.mipCount, 3);
    EXPECT_EQ(upload.bytes, pixels);
    EXPECT_EQ(device.paramDimensions, (std::vector<TextureDimension>{kTexDimCube}));
    EXPECT_EQ(device.paramWraps, (std::vector<TextureWrapMode>{1}));
    EXPECT_EQ(cube->GetWrapMode(), 1);
    EXPECT_EQ(cube->GetTextureData(), nullptr);
    EXPECT_EQ(Printed(), "");

    device.cubes.clear();
    Texture2D* oneFace = Make();
    ASSERT_TRUE(oneFace->Reinitialize(4, 4, kTexFormatRGBA32, kTexture2DMipChain, 1, -1, 0));
    TextureLogCapture log;
    Cubemap* flat = ReadStreamedCube(*oneFace, 8, faceSize, file);
    ASSERT_EQ(flat->GetImageCount(), 1);
    AwakeOnAnotherThread(*flat);
    EXPECT_EQ(flat->GetAsyncUploadHandle().request, nullptr);
    flat->AwakeAfterLoad(0);
    EXPECT_TRUE(log.Contains("GetGLWidth() != GetGLHeight() || GetImageCount() != 6"))
        << ::testing::PrintToString(TextureLogCapture::Messages());
    EXPECT_TRUE(device.cubes.empty());
    EXPECT_TRUE(device.uploads.empty());
}
} // namespace
