// The text layout: random UTF-16 texts with markup (nested and unbalanced tags, quad attributes with "%f"
// values, long values) laid out through Prepare and Generate with random settings, over a bitmap font whose
// glyph records and kerning pairs come from the input too. The vertex buffer is sized from the input, so a
// write past it, a read past the text, or a non-finite value converted to an integer shows as a sanitizer
// report. The same bytes, read as UTF-8, then go through the scripts' generator population with settings
// of their own (scale factors, extents and pivots of any float, sizes of any int, anchors outside 0-8, best
// fit), which must end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/UIVertex.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Generator/NativeTextGenerator.h"
#include "Runtime/Text/Layout/TextMeshGenerator.h"
#include "fuzz/FuzzCoreRuntime.h"

namespace
{
/// Reads fixed-size values from the front of the input; zeros once it is used up.
struct Cursor
{
    const uint8_t* data;
    size_t size;
    template <class T> T Take()
    {
        T value{};
        if (size >= sizeof(T))
        {
            std::memcpy(&value, data, sizeof(T));
            data += sizeof(T);
            size -= sizeof(T);
        }
        return value;
    }
};

/// Glyph records for the printable ASCII range, sized from one input byte each.
void FillFont(TextRendering::Font& font, Cursor& in)
{
    std::vector<TextRenderingPrivate::CharacterInfo> records;
    for (int32_t code = 32; code < 128; ++code)
    {
        TextRenderingPrivate::CharacterInfo info;
        info.index = code;
        const float w = float(code % 11);
        info.vert = Rectf{0.0f, float(code % 13), w, -float(code % 13)};
        info.uv = Rectf{float(code) / 128.0f, 0.0f, 1.0f / 128.0f, 1.0f};
        info.advance = w + 1.0f;
        info.flipped = (code & 1) != 0;
        records.push_back(info);
    }
    font.SetCharacterRects(records.data(), records.size());
    font.SetFontSize(int32_t(in.Take<uint8_t>() % 40));
    font.SetLineSpacing(in.Take<float>());
    font.SetAscent(in.Take<float>());
    TextRenderingPrivate::KerningValues kerning;
    const uint8_t pairs = in.Take<uint8_t>() % 8;
    for (uint8_t p = 0; p < pairs; ++p)
    {
        const uint16_t first = in.Take<uint16_t>(), second = in.Take<uint16_t>();
        kerning[{first, second}] = in.Take<float>();
    }
    font.SetKerningValues(kerning);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzCoreRuntime(true);
    Cursor in{data, size};
    TextRendering::Font font(kMemTempAlloc, kCreateObjectDefault);
    FillFont(font, in);

    TextRenderingPrivate::TextLayoutSettings settings;
    settings.font = &font;
    settings.fontSize = int32_t(in.Take<int16_t>());
    settings.extents = Vector2f{in.Take<float>(), in.Take<float>()};
    const uint8_t flags = in.Take<uint8_t>();
    settings.richText = (flags & 1) != 0;
    settings.pixelRounding = (flags & 2) != 0;
    settings.generateOutOfBounds = (flags & 4) != 0;
    settings.alignByGeometry = (flags & 8) != 0;
    settings.fontStyle = (flags >> 4) & 3;
    settings.scaleFactor = in.Take<float>();
    settings.lineSpacing = in.Take<float>();
    settings.roundingScale = (flags & 0x40) != 0 ? in.Take<float>() : 1.0f;
    settings.sizeRatio = (flags & 0x80) != 0 ? in.Take<float>() : 1.0f;
    settings.alignment = int32_t(in.Take<int8_t>());
    settings.tabSize = int32_t(in.Take<int8_t>());
    const uint16_t room = in.Take<uint16_t>();

    TextRenderingPrivate::TextGeneratorSettings population;
    population.font = &font;
    population.fontSize = in.Take<int32_t>();
    population.scaleFactor = in.Take<float>();
    population.lineSpacing = settings.lineSpacing;
    population.fontStyle = int32_t(in.Take<int8_t>());
    const uint8_t populationFlags = in.Take<uint8_t>();
    population.richText = (populationFlags & 1) != 0;
    population.bestFit = (populationFlags & 2) != 0;
    population.updateBounds = (populationFlags & 4) != 0;
    population.generateOutOfBounds = (populationFlags & 8) != 0;
    population.alignByGeometry = (populationFlags & 16) != 0;
    population.verticalOverflow = (populationFlags >> 5) & 1;
    population.horizontalOverflow = (populationFlags >> 6) & 1;
    population.minimumSize = in.Take<int32_t>();
    population.maximumSize = in.Take<int32_t>();
    population.anchor = int32_t(in.Take<int8_t>());
    population.extents = Vector2f{in.Take<float>(), in.Take<float>()};
    population.pivot = Vector2f{in.Take<float>(), in.Take<float>()};

    // The rest is the text, one code unit per two bytes, in a buffer of exactly its length.
    const size_t length = in.size / 2;
    std::vector<UTF16Char> text(length);
    if (length != 0)
        std::memcpy(text.data(), in.data, length * 2);
    dynamic_array<Quarn::UI::UIVertex> vertices(kMemTempAlloc);
    vertices.resize_uninitialized(room % 2 == 0 ? length * 4 + 4 : size_t(room % 4096));
    settings.text = text.data();
    settings.length = length;
    settings.vertices = &vertices;

    TextRenderingPrivate::TextMeshGenerator generator(settings);
    if (generator.Prepare())
        generator.Generate();
    (void)generator.GetBounds();
    if (generator.GetVertexCount() > vertices.size())
        __builtin_trap();

    // The population copies its text; the bytes are given without a terminator.
    std::vector<char> utf8(in.data, in.data + in.size);
    population.text = utf8.data();
    population.textLength = utf8.size();
    TextRenderingPrivate::NativeTextGenerator native;
    native.Populate(population);
    if (size_t(native.GetVertexCount()) > native.GetVertices().size())
        __builtin_trap();
    return 0;
}
