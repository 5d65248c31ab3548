/*
 * Builds the name of a GI data file from a content hash, opens it and parses it into a heap object
 * that the caller then owns. The ReadGI functions that take a folder clear their out pointer,
 * build the name and hand a parse function to ReadGIDataFile, which opens the file through
 * OpenGIDataFile and wraps it in a QuarnGIStream. Images and probe positions are parsed here, the
 * other kinds by the kit's own readers. Counts read from a file are checked against the bytes left
 * in the stream before they size an allocation. No state is kept between calls.
 */
#include "Runtime/GI/Data/GIDataFiles.h"

#include <string>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Hash128Text.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/Data/QuarnGIStream.h"

namespace gidatafiles
{
LabelledString DataPath(const char* folder, const char* name)
{
    LabelledString path = JoinPath(folder, name);
    // The accessor is given an absolute path; one that is already absolute is passed on as it
    // stands.
    if (!GetFileSystem().IsAbsolutePath(path.c_str()))
        path = GetFileSystem().ToAbsolutePath(path.c_str());
    return path;
}

/// The text before the last "/"; empty without one.
std::string_view Parent(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

constexpr const char* kArchivePrefix = "archive:/";
} // namespace gidatafiles

// Indices without a case, such as 2 and 4, give "nil" rather than a null pointer, so the result
// can be appended to a name directly.
const char* GIPlatformTag(int32_t platformIndex)
{
    switch (platformIndex)
    {
    case -1: return "neo";
    case 0: return "ref";
    case 1: return "sse";
    case 3: return "ps3";
    case 5: return "neo";
    default: return "nil";
    }
}

LabelledString GIDataFileName(const Hash128& hash, const char* kindTag)
{
    const LabelledString text = Hash128ToString(hash);
    // The first two characters of the hash text name a subfolder, which spreads the files over
    // many folders instead of one.
    LabelledString name(text.substr(0, 2));
    name += "/";
    name += text;
    name += ".";
    name += kindTag;
    return name;
}

LabelledString GIDataFileName(const Hash128& hash, const char* kind, int32_t platformIndex)
{
    // Kind "iws" with index -1 gives the tag "iws.neo", so the file name ends in ".iws.neo". The
    // local string keeps the characters alive during the call below.
    std::string tag = std::string(kind) + "." + GIPlatformTag(platformIndex);
    return GIDataFileName(hash, tag.c_str());
}

bool OpenGIDataFile(FileAccessor& accessor, const char* dataFolder, const char* fileName, bool quiet)
{
    if (accessor.Open(gidatafiles::DataPath(dataFolder, fileName).c_str(), 0, 3))
        return true;
    const std::string_view folder(dataFolder);
    // rfind with start position 0 can match only at the front, so this is a "starts with" test.
    if (folder.rfind(gidatafiles::kArchivePrefix, 0) == 0)
    {
        // For "archive:/a/b/c" the two Parent calls give "archive:/a", and "Lightmaps" is looked
        // up there. A trailing slash counts as a level: "archive:/a/b/" also ends at "archive:/a".
        const LabelledString fallback = JoinPath(gidatafiles::Parent(gidatafiles::Parent(folder)), "Lightmaps");
        accessor.Close();
        if (accessor.Open(gidatafiles::DataPath(fallback.c_str(), fileName).c_str(), 0, 3))
            return true;
    }
    if (!quiet)
        ErrorString(FormatString("Failed opening GI file: '%s'.\n", fileName));
    return false;
}

// A width or height of 0 or less still gives a record, with null pixels and the sizes as passed.
// The pixels are not initialised; the caller fills them. Release the result with DestroyGIImage.
GIImage* CreateGIImage(int32_t width, int32_t height)
{
    GIImage* image = QUARN_NEW(GIImage, kMemGI)();
    image->width = width;
    image->height = height;
    // Widened before multiplying: 65536 x 65536 would not fit 32 bits.
    const int64_t count = int64_t(width) * int64_t(height);
    if (width > 0 && height > 0 && count > 0)
    {
        image->pixels = static_cast<uint32_t*>(AllocateLabelled(size_t(count) * 4, 16, kMemGI, 0, __FILE__, __LINE__));
        if (image->pixels == nullptr)
        {
            DestroyGIImage(image);
            return nullptr;
        }
    }
    return image;
}

// Accepts null, and a record without pixels, which is what CreateGIImage passes when the pixel
// block could not be allocated.
void DestroyGIImage(GIImage* image)
{
    if (image == nullptr)
        return;
    if (image->pixels != nullptr)
        FreeLabelled(image->pixels, kMemGI);
    QuarnDelete(image, kMemGI);
}

GIImage* ReadGIImageFromStream(Glimmer::IStream& stream)
{
    int32_t width = 0, height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return nullptr;
    // Sizes are stored data: a negative one, or one larger than what the file still holds, is a bad file.
    if (width < 0 || height < 0)
        return nullptr;
    // Compared in elements, not bytes: a 64 x 64 image has 4096 elements and passes only if at
    // least 16384 bytes remain.
    const uint64_t count = uint64_t(width) * uint64_t(height);
    if (count > stream.GetBytesLeft() / 4)
        return nullptr;
    GIImage* image = CreateGIImage(width, height);
    if (image == nullptr)
        return nullptr;
    // An empty image has null pixels, so it skips the read and succeeds. A short read discards the
    // whole image, so no half-filled one gets out.
    if (count != 0 && stream.Read(image->pixels, 4, size_t(count)) != size_t(count))
    {
        DestroyGIImage(image);
        return nullptr;
    }
    return image;
}

bool ReadProbeSetPositionsFromStream(Glimmer::IStream& stream, ProbeSetPositions& positions)
{
    uint32_t count = 0;
    if (stream.Read(&count, 4, 1) != 1)
        return false;
    // Each record takes 16 bytes, so a count of 10 needs at least 160 bytes left.
    if (uint64_t(count) > stream.GetBytesLeft() / sizeof(ProbePosition))
        return false;
    // The elements may stay unset here because the read below overwrites all of them, or the
    // function returns false.
    if (!positions.resize_uninitialized(count))
        return false;
    return count == 0 || stream.Read(positions.data(), sizeof(ProbePosition), count) == count;
}

namespace gidatafiles
{
/// Opens the file, runs `read` over a GI stream and logs a read failure; the shared part of every reader.
template <class Object, class ReadFunction>
bool ReadGIDataFile(Object*& out, const char* dataFolder, const char* fileName, bool quiet, ReadFunction read)
{
    FileAccessor accessor;
    if (!OpenGIDataFile(accessor, dataFolder, fileName, quiet))
        return false;
    // The stream only points at the accessor, and both are locals: an object returned by `read`
    // must not hold on to the stream.
    QuarnGIStream stream(accessor);
    // A null result is the only way `read` reports a failure, so it has to free whatever it had
    // built by then.
    out = read(stream);
    if (out != nullptr)
        return true;
    if (quiet)
        return true;
    ErrorString(FormatString("Failed reading from: '%s'.\n", fileName));
    return false;
}
} // namespace gidatafiles

bool ReadGIImage(GIImage*& image, const char* dataFolder, const Hash128& hash, bool quiet)
{
    // Cleared first so that a file that does not open leaves null, not the caller's old pointer.
    // The old object is not freed, so the caller must not pass in its only pointer to one.
    image = nullptr;
    return gidatafiles::ReadGIDataFile(image, dataFolder, GIDataFileName(hash, "ecm").c_str(), quiet,
                          [](Glimmer::IStream& stream) { return ReadGIImageFromStream(stream); });
}

bool ReadGIProbeSetPositions(ProbeSetPositions*& positions, const char* dataFolder, const Hash128& hash, bool quiet)
{
    positions = nullptr;
    return gidatafiles::ReadGIDataFile(positions, dataFolder, GIDataFileName(hash, "pos").c_str(), quiet,
                          [](Glimmer::IStream& stream) -> ProbeSetPositions* {
                              ProbeSetPositions* read = QUARN_NEW(ProbeSetPositions, kMemGI)(kMemDynamicArray);
                              if (!ReadProbeSetPositionsFromStream(stream, *read))
                              {
                                  // The array may be partly filled at this point; it is destroyed
                                  // here because null is all the caller gets back.
                                  DestroyGIProbeSetPositions(read);
                                  return nullptr;
                              }
                              return read;
                          });
}

// Null is accepted, so a record whose positions were never read can be passed straight in.
void DestroyGIProbeSetPositions(ProbeSetPositions* positions)
{
    if (positions != nullptr)
        QuarnDelete(positions, kMemGI);
}

bool ReadGIInputWorkspace(Glimmer::InputWorkspace*& out, const char* dataFolder, const Hash128& hash,
                          int32_t platformIndex, bool quiet)
{
    out = nullptr;
    return gidatafiles::ReadGIDataFile(out, dataFolder, GIDataFileName(hash, "iws", platformIndex).c_str(), quiet,
                                       &Glimmer::ReadInputWorkspace);
}

// This kind has no platform tag, so one file serves whatever the platform index is; the same holds
// for "caw", "rgb", "ecm" and "pos".
bool ReadGIVisibilityData(Glimmer::VisibilityData*& out, const char* dataFolder, const Hash128& hash, bool quiet)
{
    out = nullptr;
    return gidatafiles::ReadGIDataFile(out, dataFolder, GIDataFileName(hash, "vis").c_str(), quiet,
                                       &Glimmer::ReadVisibilityData);
}

bool ReadGIAlbedoMaterialData(Glimmer::AlbedoWorkspace*& out, const char* dataFolder, const Hash128& hash, bool quiet)
{
    out = nullptr;
    return gidatafiles::ReadGIDataFile(out, dataFolder, GIDataFileName(hash, "caw").c_str(), quiet,
                                       &Glimmer::ReadAlbedoWorkspace);
}

bool ReadGIRadiosityCore(Glimmer::RadiosityCore*& out, const char* dataFolder, const Hash128& hash,
                         int32_t platformIndex, bool quiet)
{
    out = nullptr;
    return gidatafiles::ReadGIDataFile(out, dataFolder, GIDataFileName(hash, "rsc", platformIndex).c_str(), quiet,
                                       &Glimmer::ReadRadiosityCore);
}

bool ReadGIAlbedoTexture(Glimmer::RGBXTexture*& out, const char* dataFolder, const Hash128& hash, bool quiet)
{
    out = nullptr;
    return gidatafiles::ReadGIDataFile(out, dataFolder, GIDataFileName(hash, "rgb").c_str(), quiet,
                                       &Glimmer::ReadRGBXTexture);
}

// The probe set's core carries a platform tag while its positions, read by
// ReadGIProbeSetPositions, do not. Both names start from the same hash.
bool ReadGIProbeSetCore(Glimmer::ProbeSetCore*& out, const char* dataFolder, const Hash128& hash,
                        int32_t platformIndex, bool quiet)
{
    out = nullptr;
    return gidatafiles::ReadGIDataFile(out, dataFolder, GIDataFileName(hash, "rpc", platformIndex).c_str(), quiet,
                                       &Glimmer::ReadProbeSetCore);
}
