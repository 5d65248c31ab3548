// Font faces: the process's one FreeType library over the engine's memory (label "Font"), the key naming a
// face, and the process-wide lookup of operating-system font files by family and style (answers cached,
// negative ones too, each file enumerated once) with the fallback family names searched last.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/ShellGlue/Services/SystemFonts.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace TextRenderingPrivate
{
/// A face's name: family and style (bit 0 bold, bit 1 italic), ordered by name bytes, then style.
struct FontRef
{
    std::string family;
    int32_t style = 0;

    bool operator<(const FontRef& other) const
    {
        return family != other.family ? family < other.family : style < other.style;
    }
};

/// A font's faces by key; a null face is one FreeType could not open (not retried).
using FaceMap = std::map<FontRef, FT_FaceRec_*>;

/// Starts the library: its memory record, a library over it and the default modules. A failure logs
/// "Could not initialize FreeType"; the library counts as started either way. Returns FreeType's error code.
/// While a library runs, a start does nothing and returns 0.
int32_t StartFontLibrary();
/// Ends what was started and frees the process-wide caches and names.
void EndFontLibrary();
/// Frees the rasterizer's pixel-mode conversion target (before the library ends).
void ReleaseGlyphConversionBitmap();
/// The library, or null when it is not running.
FT_LibraryRec_* GetFontLibrary();

/// The platform's answer for a family with traits; the empty record when nothing matches.
using SystemFontQuery = SystemFontInfo (*)(const char* familyName, bool bold, bool italic);
/// Replaces the platform's font query (null restores it); for tests that count or fake the platform.
void SetSystemFontQuery(SystemFontQuery query);

/// The face of `key` from the operating system's files, opened into `faces`; none when the platform has no
/// file for the family and style (remembered) or FreeType cannot open it (a null face in `faces`).
FT_FaceRec_* LoadOSFontFace(FaceMap& faces, const FontRef& key);
/// Records every scalable face of a font file in the OS font path cache, the first of a key winning.
void ScanFontFile(const std::string& path);
/// The family names searched after a font's own, built once.
const std::vector<std::string>& GetFallbackFontNames();
/// The style bits a face declares (bold bit 0, italic bit 1).
int32_t FaceStyle(FT_FaceRec_* face);
/// Closes every face of a map and empties it (after the library ended, its faces are gone already).
void CloseFaces(FaceMap& faces);
} // namespace TextRenderingPrivate
