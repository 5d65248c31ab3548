/*
 * Asks fontconfig for the best font of a family and style, then accepts the answer only if the
 * matched font itself carries the requested family name. Each lookup loads its own configuration
 * and destroys it before returning; the texts are copied into the record before the pattern that
 * owns them goes. The flags describe the font found, not the request, so a bold request can come
 * back with bold false.
 */
#include "Runtime/ShellGlue/Services/SystemFonts.h"

#include <fontconfig/fontconfig.h>

namespace
{
/// Font file paths longer than this are not handed out.
constexpr size_t kMaxFontPath = 255;

std::string StringOf(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return std::string();
    return reinterpret_cast<const char*>(value);
}

// A font can list several family names, so the index climbs until fontconfig has no more. Case is
// ignored.
bool HasFamily(FcPattern* pattern, const char* family)
{
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (value != nullptr && FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(family)) == 0)
            return true;
    return false;
}
} // namespace

SystemFontInfo FindSystemFont(const char* familyName, bool bold, bool italic)
{
    SystemFontInfo info;
    if (familyName == nullptr || familyName[0] == '\0')
        return info;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return info;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
    {
        FcConfigDestroy(config);
        return info;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Must run before the match. Substitution adds fallback families to the pattern, so HasFamily
    // has to test the matched font and not this pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    // The family is the one mandatory trait: a font of another family is no match.
    if (match != nullptr && result == FcResultMatch && HasFamily(match, familyName))
    {
        info.familyName = StringOf(match, FC_FAMILY);
        info.fontName = StringOf(match, FC_POSTSCRIPT_NAME);
        if (info.fontName.empty())
            info.fontName = StringOf(match, FC_FULLNAME);
        info.styleName = StringOf(match, FC_STYLE);
        info.filePath = StringOf(match, FC_FILE);
        // A path of 255 bytes passes; at 256 it is cleared while the names and flags stay.
        if (info.filePath.size() > kMaxFontPath)
            info.filePath.clear();
        // These defaults survive when the font states no weight or slant.
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        // Heavier weights than bold count as bold, semi-bold does not; oblique counts as italic.
        info.bold = weight >= FC_WEIGHT_BOLD;
        info.italic = slant != FC_SLANT_ROMAN;
    }
    if (match != nullptr)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return info;
}
