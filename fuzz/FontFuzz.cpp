// The stored font: arbitrary bytes read as a Font with the plain, the byte-swapped and the tolerant reader
// (against the layouts of a bitmap and of a dynamic font), then awoken and queried as text does (every code of
// the ASCII range and a few beyond, at the font's own size and at overrides); and the same bytes as a dynamic
// font's file data, its faces opened through FreeType, searched for characters in every style and its glyphs
// rasterized in every rendering mode and requested. A read past
// the stored glyph records, the lookup tables or the font data shows as an out-of-bounds access, a stored
// count believed as an unbounded allocation, a non-finite size converted to an integer as undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Runtime/Text/Fonts/Font.h"
#include "fuzz/RecordReaderFuzz.h"

namespace
{
void Exercise(TextRendering::Font& font)
{
    font.AwakeAfterLoad(1);
    for (uint32_t code = 0; code < 300; ++code)
    {
        (void)font.HasCharacter(code);
        (void)font.FindCharacter(code, 0, 0);
    }
    (void)font.FindCharacter(0x141, 600, 3);
    (void)font.HasCharacter('A', font.GetFontSize(), 1);
    (void)font.GetTexture();
}

template <class Reader> void ReadStreamed(std::vector<uint8_t>& bytes)
{
    TextRendering::Font font(kMemTempAlloc, kCreateObjectDefault);
    ReadStreamedFuzzRecord<Reader>(bytes, [&](Reader& reader) {
        if constexpr (Reader::kNeedsByteSwap)
            font.TransferSwappedRead(reader);
        else
            font.TransferRead(reader);
    });
    Exercise(font);
}

void ReadTolerant(std::vector<uint8_t>& bytes, bool swapped, bool dynamicLayout)
{
    static TypeTree* trees[2] = {nullptr, nullptr};
    TypeTree*& tree = trees[dynamicLayout ? 1 : 0];
    if (tree == nullptr)
    {
        tree = new TypeTree();
        TextRendering::Font layout(kMemTempAlloc, kCreateObjectDefault);
        if (dynamicLayout)
            layout.SetConvertCase(TextRendering::Font::kDynamicFontConvertCase);
        TypeTreeBuilder builder(*tree, 0);
        layout.TransferTypeTree(builder);
    }
    TextRendering::Font font(kMemTempAlloc, kCreateObjectDefault);
    ReadTolerantFuzzRecord(bytes, *tree, swapped,
                           [&](TolerantBinaryReader& reader) { font.TransferTolerantRead(reader); });
    Exercise(font);
}
SystemFontInfo NoSystemFonts(const char*, bool, bool)
{
    return SystemFontInfo{};
}

void OpenAsFontFile(const std::vector<uint8_t>& bytes)
{
    static const bool started = [] {
        TextRenderingPrivate::SetSystemFontQuery(&NoSystemFonts);
        return TextRenderingPrivate::StartFontLibrary() == 0;
    }();
    if (!started)
        return;
    TextRendering::Font font(kMemTempAlloc, kCreateObjectDefault);
    font.SetConvertCase(TextRendering::Font::kDynamicFontConvertCase);
    font.SetFontSize(bytes.empty() ? 16 : bytes[0] % 64);
    font.SetFontData(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    font.LoadFontFaces();
    for (int32_t style = 0; style < 4; ++style)
        for (uint32_t code : {uint32_t('A'), uint32_t(' '), 0x141u, 0x4E2Du, 0x1F600u})
            (void)font.FindFaceForCharacter(font.GetFontNames(), style, code);
    // The rasterizer in every rendering mode (an unknown one too), styled and sized from the input; every byte
    // of each bitmap is read, rotated as the atlas stores it.
    const int32_t size = bytes.size() > 1 ? bytes[1] % 80 : 12;
    for (int32_t mode : {0, 1, 2, 3, 9})
    {
        font.SetFontRenderingMode(mode);
        for (uint32_t code : {uint32_t('g'), uint32_t('W'), 0xE9u, 0x4E2Du})
        {
            TextRenderingPrivate::GlyphBitmap bitmap;
            if (!font.RenderGlyphBitmap(code, size, mode & 3, mode == 9 ? 0.5f : 1.0f, bitmap))
                continue;
            const TextRenderingPrivate::OrientedGlyph glyph =
                TextRenderingPrivate::OrientGlyph(bitmap.pixels, bitmap.width, bitmap.rows, bitmap.pitch);
            uint32_t sum = 0;
            for (uint8_t v : glyph.pixels)
                sum += v;
            (void)sum;
        }
    }
    // A request without a glyph texture fails at its rebuild rather than packing anywhere.
    const uint16_t codes[] = {'A', 'g', 0xE9, 0x4E2D};
    (void)font.RequestCharacters(codes, 4, size, 1, nullptr, 0, 1.0f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes;
    if (!TakeRecordFuzzInput(data, size, bytes))
        return 0;
    OpenAsFontFile(bytes);
    ReadStreamed<StreamBinaryReader>(bytes);
    ReadStreamed<SwappedStreamBinaryReader>(bytes);
    for (bool dynamicLayout : {false, true})
    {
        ReadTolerant(bytes, false, dynamicLayout);
        ReadTolerant(bytes, true, dynamicLayout);
    }
    return 0;
}
