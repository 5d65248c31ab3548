// Font: defaults, the character-index conversion and the glyph query.
#include "Runtime/Text/Fonts/Font.h"

#include <algorithm>

namespace TextRendering
{
Font::Font(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

Font::~Font() = default;

void Font::Reset()
{
    NamedObject::Reset();
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

int32_t Font::ConvertCharacterIndex(uint32_t code) const
{
    int32_t converted = int32_t(code);
    if (m_ConvertCase == 1)
    {
        const int32_t byte = int8_t(uint8_t(code));
        converted = byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
    }
    else if (m_ConvertCase == 2 && converted >= 'A' && converted <= 'Z')
        converted += 'a' - 'A';
    return converted - m_AsciiStartOffset;
}

bool Font::HasCharacter(uint32_t code) const
{
    const int32_t index = ConvertCharacterIndex(code);
    return std::find(m_CharacterIndices.begin(), m_CharacterIndices.end(), index) != m_CharacterIndices.end();
}

void Font::SetCharacterIndices(const int32_t* indices, size_t count)
{
    m_CharacterIndices.clear();
    for (size_t i = 0; i < count; ++i)
        m_CharacterIndices.push_back(indices[i]);
}
} // namespace TextRendering

QUARN_REGISTER_CLASS(TextRendering::Font, Font, nullptr, nullptr, nullptr)
