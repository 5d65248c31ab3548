// Font faces: the FreeType library's start and end over the engine's memory, the operating-system font path
// cache filled by file scans and platform queries, and the fallback family names.
#include "Runtime/Text/Fonts/FontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <set>
#include <utility>

#include "Platform/Shell/DeviceIdentity.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"

namespace TextRenderingPrivate
{
namespace
{
constexpr size_t kFontAlignment = 16;

struct OSFontFile
{
    std::string path; ///< empty: the family and style are known to have no usable file
    // Position of the face inside its file, since a font collection holds several.
    int32_t index = 0;
};

FT_Library gLibrary = nullptr;
FT_Memory gMemory = nullptr;
// The caches and the fallback names are created on first use and live until EndFontLibrary, so a
// later start begins with empty ones.
std::map<FontRef, OSFontFile>* gOSFontPaths = nullptr;
std::set<std::string>* gScannedFiles = nullptr;
std::vector<std::string>* gFallbackNames = nullptr;
SystemFontQuery gSystemFontQuery = nullptr;

void* FontAlloc(FT_Memory, long size)
{
    return AllocateLabelled(size_t(size), kFontAlignment, kMemFont, 0, __FILE__, __LINE__);
}

void FontFree(FT_Memory, void* block)
{
    FreeLabelled(block, kMemFont);
}

void* FontRealloc(FT_Memory, long, long newSize, void* block)
{
    // FreeType also passes the old size, which the engine's reallocation does not take.
    return ReallocateLabelled(block, size_t(newSize), kFontAlignment, kMemFont, 0, __FILE__, __LINE__);
}

void CreateOSCaches()
{
    if (gOSFontPaths == nullptr)
        gOSFontPaths = new std::map<FontRef, OSFontFile>();
    if (gScannedFiles == nullptr)
        gScannedFiles = new std::set<std::string>();
}
} // namespace

int32_t FaceStyle(FT_FaceRec_* face)
{
    // FreeType numbers these flags the other way round (italic 1, bold 2), so they are translated
    // one by one and cannot be copied as a mask.
    return ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 1 : 0) |
           ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? 2 : 0);
}

int32_t StartFontLibrary()
{
    // A second start keeps the running library and the faces opened in it.
    if (gLibrary != nullptr)
        return 0;
    int32_t error = 0;
    // The library allocates and frees through this record, so it has to outlive the library.
    gMemory = static_cast<FT_Memory>(AllocateLabelled(sizeof(FT_MemoryRec_), kFontAlignment, kMemFont, 0,
                                                      __FILE__, __LINE__));
    if (gMemory == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        error = FT_Err_Out_Of_Memory;
    }
    else
    {
        gMemory->user = nullptr;
        gMemory->alloc = &FontAlloc;
        gMemory->free = &FontFree;
        gMemory->realloc = &FontRealloc;
        // FT_New_Library registers no modules. The font drivers and renderers come from
        // FT_Add_Default_Modules below, and without them no font could be opened.
        error = FT_New_Library(gMemory, &gLibrary);
        if (error != 0)
        {
            // Both globals are null again after a failure, so a later start tries afresh.
            FreeLabelled(gMemory, kMemFont);
            gMemory = nullptr;
            gLibrary = nullptr;
        }
        else
            FT_Add_Default_Modules(gLibrary);
    }
    if (error != 0)
        ErrorString("Could not initialize FreeType");
    return error;
}

void EndFontLibrary()
{
    // The order matters: the conversion bitmap is released through the library, and the library
    // frees its own blocks through gMemory, which therefore goes last.
    ReleaseGlyphConversionBitmap();
    if (gLibrary != nullptr)
        FT_Done_Library(gLibrary);
    // CloseFaces reads this null as a sign that the faces still listed in font maps are already
    // closed.
    gLibrary = nullptr;
    if (gMemory != nullptr)
        FreeLabelled(gMemory, kMemFont);
    gMemory = nullptr;
    delete gOSFontPaths;
    gOSFontPaths = nullptr;
    delete gScannedFiles;
    gScannedFiles = nullptr;
    delete gFallbackNames;
    gFallbackNames = nullptr;
}

FT_LibraryRec_* GetFontLibrary()
{
    return gLibrary;
}

void SetSystemFontQuery(SystemFontQuery query)
{
    // Keys already in the path cache keep their answers; the new query is asked only about the
    // others.
    gSystemFontQuery = query;
}

void ScanFontFile(const std::string& path)
{
    if (gLibrary == nullptr)
        return;
    CreateOSCaches();
    // The real count is known only once a face has opened, so the loop starts with one and takes
    // the number from the file. If face 0 does not open, the scan ends there.
    long faceCount = 1;
    for (long i = 0; i < faceCount; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(gLibrary, path.c_str(), i, &face) != 0 || face == nullptr)
            continue;
        faceCount = face->num_faces;
        const bool read = face->family_name != nullptr;
        const bool scalable = (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0;
        FontRef key;
        // The name is copied before FT_Done_Face, which frees the face's own string.
        if (read)
            key = FontRef{face->family_name, FaceStyle(face)};
        FT_Done_Face(face);
        if (read && scalable)
            gOSFontPaths->emplace(key, OSFontFile{path, int32_t(i)});
    }
}

// The path cache is asked first, then the platform. Each outcome of a query leaves an entry under
// `key`, so the platform is not asked again for it until the caches are dropped.
FT_FaceRec_* LoadOSFontFace(FaceMap& faces, const FontRef& key)
{
    CreateOSCaches();
    std::map<FontRef, OSFontFile>& paths = *gOSFontPaths;
    OSFontFile file;
    const auto cached = paths.find(key);
    if (cached != paths.end())
        file = cached->second;
    else
    {
        const SystemFontQuery query = gSystemFontQuery != nullptr ? gSystemFontQuery : &FindSystemFont;
        const SystemFontInfo info = query(key.family.c_str(), (key.style & 1) != 0, (key.style & 2) != 0);
        if (info.filePath.empty())
            paths[key] = OSFontFile{};
        else
        {
            // The insertion succeeds only for a path not seen before, so another style from the
            // same file skips the scan and uses the entries already recorded.
            if (gScannedFiles->insert(info.filePath).second)
                ScanFontFile(info.filePath);
            // With the family confirmed, the scan should have recorded the key, and emplace
            // returns that entry. If the file lacks the style, emplace stores an empty path
            // instead, which marks the key as having no file.
            if (key.family == info.familyName)
                file = paths.emplace(key, OSFontFile{}).first->second;
            else
            {
                // The platform may answer with a substitute. If "Helvetica" is answered by
                // "Arial", the entry recorded for "Arial" in the answered style is copied under
                // "Helvetica", and later lookups go straight to that file.
                const FontRef answered{info.familyName, (info.bold ? 1 : 0) | (info.italic ? 2 : 0)};
                const auto found = paths.find(answered);
                if (found != paths.end())
                    file = paths[key] = found->second;
                else
                {
                    // Neither name led to a scanned face, so both are remembered as having no
                    // file.
                    paths[answered] = OSFontFile{};
                    paths[key] = OSFontFile{};
                }
            }
        }
    }
    // Nothing is added to `faces` here; a repeated search returns to this point through the path
    // cache.
    if (file.path.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (gLibrary == nullptr || FT_New_Face(gLibrary, file.path.c_str(), file.index, &face) != 0)
        face = nullptr;
    // A failed open is stored as null, so FindFace finds the entry and does not try the file
    // again.
    faces[key] = face;
    return face;
}

const std::vector<std::string>& GetFallbackFontNames()
{
    if (gFallbackNames == nullptr)
    {
        gFallbackNames = new std::vector<std::string>{"Arial",         "Arial Unicode MS", "Microsoft Sans Serif",
                                                      "Microsoft YaHei", "Gulim",          "Malgun Gothic",
                                                      "MS Gothic"};
        // The platform's list ends with a null pointer. Its names follow the fixed ones and
        // precede "LastResort", and the search keeps this order.
        if (const char* const* platform = QuarnGetSystemFontFallbacks())
            for (; *platform != nullptr; ++platform)
                gFallbackNames->push_back(*platform);
        gFallbackNames->push_back("LastResort");
    }
    return *gFallbackNames;
}

void CloseFaces(FaceMap& faces)
{
    // Ending the library closed every face it had opened.
    if (gLibrary != nullptr)
        for (const std::pair<const FontRef, FT_FaceRec_*>& entry : faces)
            if (entry.second != nullptr)
                FT_Done_Face(entry.second);
    faces.clear();
}
} // namespace TextRenderingPrivate
