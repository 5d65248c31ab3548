// SystemFonts: finds an installed font by family name and style for the text system, which loads fonts from
// files. The system's font matching always finds some font; one of another family is no match.
#pragma once

#include <string>

struct SystemFontInfo
{
    std::string fontName;
    std::string familyName;
    std::string styleName;
    /// The font file; empty when its path cannot be had.
    std::string filePath;
    bool bold = false;
    bool italic = false;
};

/// The best match of the family with the bold and italic traits asked for; the empty record (four empty
/// texts, both flags false) when the family is not installed.
SystemFontInfo FindSystemFont(const char* familyName, bool bold, bool italic);
