// Text test support: a device that records the glyph texture's uploads, and dynamic fonts over the installed
// DejaVu files with a glyph texture of their own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Textures/Texture2D.h"

namespace TextTests
{
inline const char* const kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

inline std::vector<char> ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// A dynamic font of the file's data (none for a null path) with the names and size, not loaded.
inline TextRendering::Font* ProduceDynamicFont(const char* path, std::vector<std::string> names, int32_t size)
{
    auto* font = static_cast<TextRendering::Font*>(
        Object::Produce(TextRendering::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    font->SetConvertCase(TextRendering::Font::kDynamicFontConvertCase);
    if (path != nullptr)
    {
        const std::vector<char> bytes = ReadFile(path);
        EXPECT_FALSE(bytes.empty()) << path;
        font->SetFontData(bytes.data(), bytes.size());
    }
    font->SetFontNames(std::move(names));
    font->SetFontSize(size);
    return font;
}

/// The warnings printed while a capture is installed.
inline std::vector<std::string>& CapturedWarnings()
{
    static std::vector<std::string> warnings;
    return warnings;
}
inline int CaptureWarnings(int level, const char* format, va_list args)
{
    if (level == kConsoleWarning)
    {
        char buffer[2048];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        CapturedWarnings().push_back(buffer);
        return 1;
    }
    return ObjectTests::CaptureConsole(level, format, args);
}
inline int CountWarnings(const std::string& text)
{
    int count = 0;
    for (const std::string& line : CapturedWarnings())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

/// Records every sub-image upload with its pixels.
class UploadRecordingDevice : public NullGfxDevice
{
public:
    struct SubUpload
    {
        int x, y, width, height, format;
        std::vector<uint8_t> pixels;
    };
    void UploadTextureSubData2D(TextureID, const uint8_t* data, int dataSize, int, int x, int y, int width, int height,
                                TextureFormat format, TextureColorSpace) override
    {
        uploads.push_back({x, y, width, height, int(format), std::vector<uint8_t>(data, data + dataSize)});
    }
    /// Uploads that cover the whole texture: the clears of rebuilds.
    int Clears(int width, int height) const
    {
        int count = 0;
        for (const SubUpload& upload : uploads)
            count += upload.x == 0 && upload.y == 0 && upload.width == width && upload.height == height;
        return count;
    }
    /// Uploads of zeros covering at least a 256 × 256 texture: the clears of rebuilds, any size.
    int AnyClears() const
    {
        int count = 0;
        for (const SubUpload& upload : uploads)
            count += upload.x == 0 && upload.y == 0 && upload.pixels.size() >= 256u * 256u &&
                     std::all_of(upload.pixels.begin(), upload.pixels.end(), [](uint8_t v) { return v == 0; });
        return count;
    }
    std::vector<SubUpload> uploads;
};

/// Objects over the recording device, a 4096 texture limit and the font library.
class FontFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        savedMaxTextureSize = GetGraphicsCaps().maxTextureSize;
        GetGraphicsCaps().maxTextureSize = 4096;
        Object::CallClassInitializeCallbacks();
        CapturedWarnings().clear();
        SetConsolePrintHook(&CaptureWarnings);
        ASSERT_NE(TextRenderingPrivate::GetFontLibrary(), nullptr);
    }
    void TearDown() override
    {
        ObjectTests::ObjectFixture::TearDown();
        GetGraphicsCaps().maxTextureSize = savedMaxTextureSize;
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }

    /// A dynamic font of the file's data (none for a null path) with a glyph texture, loaded and rebuilt.
    TextRendering::Font* NewDynamicFont(const char* path, int32_t size,
                                        std::vector<std::string> names = {"DejaVu Sans"})
    {
        TextRendering::Font* font = ProduceDynamicFont(path, std::move(names), size);
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        font->SetTextureID(texture->GetInstanceID());
        font->LoadFontFaces();
        EXPECT_TRUE(font->RebuildGlyphAtlas());
        return font;
    }

    UploadRecordingDevice device;
    int32_t savedMaxTextureSize = 0;
};
} // namespace TextTests
