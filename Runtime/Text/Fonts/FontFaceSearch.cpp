// Font faces of one font: its own faces from its font data, the metrics computed from faces, and the search
// of a face holding a character through its names, its fallback fonts, the operating system and the fallback
// family names.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Text/Fonts/Font.h"

namespace TextRenderingPrivate
{
namespace
{
constexpr const char* kUnreadableFontName = "Unreadeable font name.";

/// Names a face that has no family name; the text is FreeType's to free with the face.
void NameUnnamedFace(FT_Face face)
{
    // Faces that name their family are left alone, so only a null name is replaced.
    if (face->family_name != nullptr)
        return;
    // The count includes the terminating zero, so the copy is a complete C string. If the
    // allocation fails the name stays null, and LoadFontFaces then uses the constant itself as the
    // family.
    const size_t length = std::strlen(kUnreadableFontName) + 1;
    if (void* text = face->memory->alloc(face->memory, long(length)))
        face->family_name = static_cast<FT_String*>(std::memcpy(text, kUnreadableFontName, length));
}

/// Removes the first occurrence of `word` from `name` when the name is at least `minimum` long.
bool TakeStyleWord(std::string& name, const char* word, size_t minimum)
{
    if (name.size() < minimum)
        return false;
    const size_t at = name.find(word);
    if (at == std::string::npos)
        return false;
    name.erase(at, std::strlen(word));
    return true;
}
} // namespace

void Font::LoadFontFaces()
{
    FT_Library library = GetFontLibrary();
    // An entry in m_Faces counts as loaded. FindFace also adds operating-system faces to this map,
    // so the font data has to be opened before the first search.
    if (!m_FontData.empty() && m_Faces.empty() && library != nullptr)
    {
        const auto* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
        const FT_Long size = FT_Long(m_FontData.size());
        FT_Face face = nullptr;
        // FreeType reads from these bytes without copying them, so m_FontData must stay unchanged
        // while a face made from it is open.
        if (FT_New_Memory_Face(library, bytes, size, 0, &face) != 0 || face == nullptr)
            ErrorStringObject("Failed to load font from memory", GetInstanceID());
        else
        {
            NameUnnamedFace(face);
            const std::string family = face->family_name != nullptr ? face->family_name : kUnreadableFontName;
            // The font's own family goes first, so searches through m_FontNames reach its own face
            // before other names.
            if (m_FontNames.empty() || m_FontNames.front() != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            const int32_t style = FaceStyle(face);
            m_Faces[FontRef{family, style}] = face;
            FT_Face regular = nullptr;
            // A font whose only face is bold or italic is also registered under style 0, so a
            // plain request finds it. It needs a second handle because CloseFaces closes each
            // entry, and a shared one would be closed twice.
            if (style != 0 && FT_New_Memory_Face(library, bytes, size, 0, &regular) == 0 && regular != nullptr)
            {
                NameUnnamedFace(regular);
                const auto [at, inserted] = m_Faces.emplace(FontRef{family, 0}, regular);
                if (!inserted)
                    FT_Done_Face(regular);
            }
        }
    }
    // A zero ascent means the metrics are still to be computed; the fallback names are tried only
    // when none of the font's names gives a face.
    if (m_Ascent == 0.0f && !ComputeMetrics(m_FontNames))
        ComputeMetrics(GetFallbackFontNames());
}

bool Font::ComputeMetrics(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
    {
        FT_Face face = FindFace(FontRef{name, 0});
        if (face == nullptr)
            continue;
        const FT_UInt pixels = m_FontSize > 0 ? FT_UInt(m_FontSize) : 0;
        // A height of 0 tells FreeType to use the width for both. With size 16, an ascender of
        // 1854 and 2048 units per EM, the ascent is 1854 * 16 / 2048, about 14.5 pixels.
        FT_Set_Pixel_Sizes(face, pixels, 0);
        if (face->units_per_EM != 0 && face->size != nullptr)
        {
            const float ppem = float(face->size->metrics.y_ppem);
            m_Ascent = float(face->ascender) * ppem / float(face->units_per_EM);
            m_LineSpacing = float(face->height) * ppem / float(face->units_per_EM);
        }
        return true;
    }
    return false;
}

FT_FaceRec_* Font::FindFaceForCharacter(const std::vector<std::string>& names, int32_t style, uint32_t code)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = FindFaceWithCharacter(FontRef{name, style}, code))
            return face;
        // Style words are taken from a copy of the name: "Arial Bold Italic" with style 0 becomes
        // "Arial" with style 3.
        FontRef words{name, style};
        if (TakeStyleWord(words.family, " Bold", 5))
            words.style |= 1;
        if (TakeStyleWord(words.family, " Italic", 7))
            words.style |= 2;
        if (FT_Face face = FindFaceWithCharacter(words, code))
            return face;
    }
    for (const std::string& name : GetFallbackFontNames())
        if (FT_Face face = FindFaceWithCharacter(FontRef{name, style}, code))
            return face;
    return nullptr;
}

FT_FaceRec_* Font::FindFaceWithCharacter(const FontRef& key, uint32_t code)
{
    FT_Face face = FindFace(key);
    // Glyph index 0 is FreeType's answer for a character the face lacks.
    if (face != nullptr && FT_Get_Char_Index(face, code) != 0)
        return face;
    // A missing style drops straight to 0, so bold italic (3) does not try 1 or 2, and the
    // recursion ends after one step. RenderGlyphBitmap then adds the absent traits by transform.
    if (key.style != 0)
        return FindFaceWithCharacter(FontRef{key.family, 0}, code);
    return nullptr;
}

FT_FaceRec_* Font::FindFace(const FontRef& key)
{
    const auto own = m_Faces.find(key);
    // A stored null face is returned too, which ends the lookup for this key.
    if (own != m_Faces.end())
        return own->second;
    for (const PPtr<TextRendering::Font>& reference : m_FallbackFonts)
    {
        const Font* fallback = reference;
        if (fallback == nullptr)
            continue;
        // Only faces a fallback font already holds are considered; nothing is opened on its
        // behalf.
        const auto found = fallback->m_Faces.find(key);
        if (found != fallback->m_Faces.end())
            return found->second;
    }
    return LoadOSFontFace(m_Faces, key);
}
} // namespace TextRenderingPrivate
