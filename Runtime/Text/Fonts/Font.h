// Font: the asset text is drawn with. This build keeps the fields the script queries read (the first glyph's
// code, the case conversion that also marks a dynamic font, the default material, the font's size and the
// glyph records' character indices); glyph layout, rasterizing and the stored layout come with the text
// module.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"

namespace TextRendering
{
class Font : public NamedObject
{
    QUARN_DECLARE_CLASS(Font, NamedObject)

public:
    /// The case-conversion value that marks a font whose glyphs are rendered on demand.
    static constexpr int32_t kDynamicFontConvertCase = -2;

    Font(MemoryLabel label, ObjectCreationMode mode);
    ~Font() override;

    static const char* GetTypeString() { return kClassName; }
    void Reset() override;
    void AwakeAfterLoad(int32_t) override {}

    /// The code of a character as an index into the glyph records: case-converted (1 upper-cases a-z, the
    /// code taken as a signed byte; 2 lower-cases A-Z), then less the first glyph's code.
    int32_t ConvertCharacterIndex(uint32_t code) const;
    /// Whether a glyph record holds the character.
    bool HasCharacter(uint32_t code) const;

    bool IsDynamic() const { return m_ConvertCase == kDynamicFontConvertCase; }
    int32_t GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int32_t convertCase) { m_ConvertCase = convertCase; }
    int32_t GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int32_t offset) { m_AsciiStartOffset = offset; }
    InstanceID GetMaterialID() const { return m_DefaultMaterial; }
    void SetMaterialID(InstanceID material) { m_DefaultMaterial = material; }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    /// The glyph records' character indices, in stored order.
    const dynamic_array<int32_t>& GetCharacterIndices() const { return m_CharacterIndices; }
    void SetCharacterIndices(const int32_t* indices, size_t count);

private:
    int32_t m_AsciiStartOffset = 0;
    int32_t m_ConvertCase = 0;
    InstanceID m_DefaultMaterial = kInstanceIDNone;
    int32_t m_FontSize = 0;
    dynamic_array<int32_t> m_CharacterIndices{kMemFont};
};
} // namespace TextRendering
