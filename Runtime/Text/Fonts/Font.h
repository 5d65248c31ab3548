// Font: the asset text is drawn with, either a bitmap font (glyph images in `m_Texture`, placed by the stored
// glyph records) or a dynamic font (`m_ConvertCase` -2: the bytes of a font file and the family names to
// search, its glyphs made on demand). Holds the glyph record, the stored fields with their version
// conversions, the awake after loading, the character-index conversion, the texture lookup and the glyph
// lookup tables (an ASCII table and a sorted list) the character queries read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Text/Fonts/FontFaces.h"
#include "Runtime/Text/Fonts/GlyphPacking.h"

class Texture;
namespace Quarn
{
class Material;
}
namespace TextRendering
{
class Font;
}

namespace TextRenderingPrivate
{
struct TextTag;

/// One glyph: where it lies in the texture (uv) and where its quad lies relative to the pen (vert).
struct CharacterInfo
{
    static const char* GetTypeString() { return "CharacterInfo"; }

    int32_t index = -1; ///< character code less the font's first code; -1 in a blank record
    Rectf uv;
    Rectf vert;
    float advance = 0.0f;
    int32_t size = 0;  ///< size the glyph was made for, 0 = the font's own size
    int32_t style = 0; ///< bit 0 bold, bit 1 italic
    int32_t lastUsedFrame = 0;
    bool flipped = false; ///< stored rotated in the texture

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

/// A rasterized glyph: its coverage bitmap (null for an empty glyph), the quad's rectangle relative to the pen
/// (y up from the baseline) and the advance, in units of the requested size.
struct GlyphBitmap
{
    const uint8_t* pixels = nullptr;
    int32_t width = 0, rows = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
};

/// Kerning amount of the ordered code pair (first, second).
using KerningPair = std::pair<uint16_t, uint16_t>;
using KerningValues = std::map<KerningPair, float>;

class Font : public NamedObject
{
    QUARN_DECLARE_CLASS(Font, NamedObject)

public:
    /// The case-conversion value that marks a font whose glyphs are rendered on demand.
    static constexpr int32_t kDynamicFontConvertCase = -2;
    /// The largest grid a stored grid font may describe (cells across × cells down).
    static constexpr int64_t kMaxGridCells = 65536;
    static constexpr int32_t kAsciiTableSize = 256;
    /// Requested sizes above this are made at this size.
    static constexpr int32_t kMaxGlyphSize = 500;

    Font(MemoryLabel label, ObjectCreationMode mode);
    ~Font() override;

    static const char* GetTypeString() { return kClassName; }
    void Reset() override;
    void AwakeAfterLoad(int32_t mode) override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// The code of a character as a glyph index: case-converted (1 upper-cases a-z, the code taken as a
    /// signed byte; 2 lower-cases A-Z), then less the first glyph's code.
    int32_t ConvertCharacterIndex(uint32_t code) const;
    /// `m_Texture` when it resolves, else the "_MainTex" of the default material, else none.
    InstanceID GetTexture() const;
    /// Files every stored glyph record into the ASCII table and the sorted list.
    void RebuildLookupTables();
    /// Files one record: index < 256 at size 0 and style 0 into its ASCII slot (later records win), every
    /// other into the sorted list unless its key is there already.
    void FileCharacter(const CharacterInfo& info);
    /// The cached record of (code, size, style), or null; see NormalizeKey for the key.
    const CharacterInfo* FindCharacter(uint32_t code, int32_t size, int32_t style) const;
    /// Whether the record of (code, size, style) is cached (an ASCII slot with no advance is not); a cached one
    /// is stamped with the current frame.
    bool MarkCharacterUsed(uint32_t code, int32_t size, int32_t style);
    /// MarkCharacterUsed with the frame given (a request reads the frame once).
    bool MarkCharacterUsedAt(uint32_t code, int32_t size, int32_t style, int32_t frame);
    /// Dynamic fonts have every code from 32 on; others the cached records.
    bool HasCharacter(uint32_t code, int32_t size = 0, int32_t style = 0);

    bool IsDynamic() const { return m_ConvertCase == kDynamicFontConvertCase; }
    int32_t GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int32_t convertCase) { m_ConvertCase = convertCase; }
    int32_t GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int32_t offset) { m_AsciiStartOffset = offset; }
    InstanceID GetMaterialID() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetMaterialID(InstanceID material) { m_DefaultMaterial.SetInstanceID(material); }
    InstanceID GetTextureID() const { return m_Texture.GetInstanceID(); }
    void SetTextureID(InstanceID texture) { m_Texture.SetInstanceID(texture); }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    float GetTracking() const { return m_Tracking; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    int32_t GetCharacterSpacing() const { return m_CharacterSpacing; }
    int32_t GetCharacterPadding() const { return m_CharacterPadding; }
    uint32_t GetDefaultStyle() const { return m_DefaultStyle; }
    int32_t GetFontRenderingMode() const { return m_FontRenderingMode; }
    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    void SetKerningValues(const KerningValues& values) { m_KerningValues = values; }
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    void SetFontNames(const std::vector<std::string>& names) { m_FontNames = names; }
    const std::vector<PPtr<TextRendering::Font>>& GetFallbackFonts() const { return m_FallbackFonts; }
    void SetFallbackFonts(const std::vector<PPtr<TextRendering::Font>>& fonts) { m_FallbackFonts = fonts; }
    const dynamic_array<char>& GetFontData() const { return m_FontData; }
    void SetFontData(const char* bytes, size_t count);
    /// Opens the font's own faces from `m_FontData` once (a styled file also answers the regular style, and
    /// its family goes to the front of the names), then computes the metrics while `m_Ascent` is 0.
    void LoadFontFaces();
    /// Ascent and line spacing from the first regular face of the names at `m_FontSize`; false when none.
    bool ComputeMetrics(const std::vector<std::string>& names);
    /// The first face holding the code: of each name with the style, then with its " Bold" and " Italic" words
    /// taken as style bits, then of the fallback family names; null when none has it.
    FT_FaceRec_* FindFaceForCharacter(const std::vector<std::string>& names, int32_t style, uint32_t code);
    /// The face of the key (or of its regular style) when it holds the code.
    FT_FaceRec_* FindFaceWithCharacter(const FontRef& key, uint32_t code);
    /// The face of the key: the font's own, a fallback font's own, or the operating system's.
    FT_FaceRec_* FindFace(const FontRef& key);
    const FaceMap& GetFaces() const { return m_Faces; }

    // The dynamic glyph atlas.
    static constexpr uint32_t kInitialAtlasSide = 256;
    static constexpr uint32_t kMaxAtlasSide = 4096;
    /// Makes the codes available at the sizes and styles the tags select over (size, style); codes below 32
    /// are skipped. A full atlas is rebuilt (and grown when the frame needs most of it) and the request
    /// starts over; the managed notice follows once. False when a rebuild fails; bitmap fonts: true.
    bool RequestCharacters(const uint16_t* codes, size_t count, int32_t size, int32_t style, const TextTag* tags,
                           size_t tagCount, float pixelScale);
    /// The quad rectangle, uv rectangle and orientation of the key's record; zeros and false when not cached.
    void GetCharacterRenderInfo(uint32_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv,
                                bool& flipped) const;
    /// The key's advance × `m_Tracking`; 0 when not cached.
    float GetCharacterAdvance(uint32_t code, int32_t size, int32_t style) const;
    /// The first index at which the advances of the text pass `width`; the length when they never do, -1 at a
    /// character without advance.
    int32_t CharacterIndexAtWidth(const uint16_t* text, size_t length, int32_t size, int32_t style, float width);
    /// Rasterizes one glyph and packs it; false when the atlas has no room.
    bool InsertGlyph(uint32_t code, int32_t size, int32_t style, float scale);
    /// Packs a rasterized glyph (rotated when wider than high), uploads its pixels and caches its record.
    bool PlaceGlyph(uint32_t code, int32_t size, int32_t style, const GlyphBitmap& bitmap);
    /// Rasterizes the code with the first face holding it (the built-in font's last); false for no bitmap.
    bool RenderGlyphBitmap(uint32_t code, int32_t size, int32_t style, float scale, GlyphBitmap& out);
    /// Drops every glyph and re-creates the texture at the atlas size, cleared; false (logged) past the size
    /// limit or without a texture. Bitmap fonts: true.
    bool RebuildGlyphAtlas();
    /// Doubles the atlas's narrower side (the height when square) and widens the cell for the largest size.
    void GrowAtlas(int32_t largestSize);
    uint32_t GetAtlasWidth() const { return m_AtlasWidth; }
    uint32_t GetAtlasHeight() const { return m_AtlasHeight; }
    const GlyphPacker& GetPacker() const { return m_Packer; }
    void SetCharacterSpacing(int32_t spacing) { m_CharacterSpacing = spacing; }
    void SetCharacterPadding(int32_t padding) { m_CharacterPadding = padding; }
    void SetFontRenderingMode(int32_t mode) { m_FontRenderingMode = mode; }
    void SetDefaultStyle(uint32_t style) { m_DefaultStyle = style; }

    /// The glyph records in stored order (a dynamic font: the glyphs now in its atlas).
    const dynamic_array<CharacterInfo>& GetCharacterRects() const { return m_CharacterRects; }
    /// Replaces the glyph records and files them into the lookup tables.
    void SetCharacterRects(const CharacterInfo* records, size_t count);

private:
    /// The lookup key of a query: (glyph index, size with the font's own size and sizes above 500 folded,
    /// style); a font that is not dynamic refuses size and style overrides, logged.
    void NormalizeKey(uint32_t code, int32_t& index, int32_t& size, int32_t& style) const;
    CharacterInfo* FindRecord(int32_t index, int32_t size, int32_t style);
    /// The awake's conversion of a stored grid font (negative pixel scale) to texel units.
    void ConvertGridFont();
    /// Reads the grid of a version-3 or older font after `m_PixelScale`, appending its cells' records.
    template <class TransferFunction> void TransferOldGridFont(TransferFunction& transfer);
    template <class TransferFunction> void TransferFontSize(TransferFunction& transfer);
    /// Appends a placed glyph's record and files it.
    void CacheCharacter(const CharacterInfo& info);
    /// The characters of this request followed by every cached key used this frame, for a request that
    /// starts over after a rebuild; sizes and styles of -1 take the format stack's.
    void CollectCharactersUsedThisFrame(const uint16_t* codes, size_t count, dynamic_array<uint16_t>& outCodes,
                                        dynamic_array<int32_t>& outSizes, dynamic_array<int32_t>& outStyles) const;

    int32_t m_AsciiStartOffset = 0;
    float m_Tracking = 1.0f;
    float m_LineSpacing = 0.1f;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_ConvertCase = 0;
    PPtr<Quarn::Material> m_DefaultMaterial;
    dynamic_array<CharacterInfo> m_CharacterRects{kMemFont};
    PPtr<Texture> m_Texture;
    KerningValues m_KerningValues;
    float m_PixelScale = 0.1f;
    dynamic_array<char> m_FontData;
    int32_t m_FontSize = 0;
    float m_Ascent = 0.0f;
    uint32_t m_DefaultStyle = 0;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<TextRendering::Font>> m_FallbackFonts;
    int32_t m_FontRenderingMode = 0;

    // Runtime glyph lookup, never stored.
    dynamic_array<CharacterInfo> m_AsciiTable{kMemFont};
    dynamic_array<CharacterInfo> m_SortedGlyphs{kMemFont};
    FaceMap m_Faces;
    uint32_t m_AtlasWidth = kInitialAtlasSide;
    uint32_t m_AtlasHeight = kInitialAtlasSide;
    GlyphPacker m_Packer;
};

/// Clears the generated text meshes and re-applies every loaded text mesh, after an atlas rebuild.
void RefreshTextMeshesAfterFontRebuild();
/// Rebuilds the atlas of every loaded font, then refreshes the text once (no managed notice).
void RebuildAllDynamicFonts();
/// The frame count glyphs are stamped with: the time manager's, 0 without one.
int32_t CurrentGlyphFrame();
} // namespace TextRenderingPrivate

namespace TextRendering
{
/// The registered font class; adds nothing to the asset.
class Font : public TextRenderingPrivate::Font
{
public:
    using TextRenderingPrivate::Font::Font;
};
} // namespace TextRendering
