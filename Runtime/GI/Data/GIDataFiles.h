// GI data files: the file name of each kind of precomputed GI data from its hash, the open with the archive
// scenes' "Lightmaps" fallback folder, the engine's own records ("ecm" images and "pos" probe positions) and
// their readers over the GI stream.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Hash128.h"

class FileAccessor;
namespace Glimmer
{
class IStream;
class RGBXTexture;
struct InputWorkspace;
struct VisibilityData;
struct AlbedoWorkspace;
struct RadiosityCore;
struct ProbeSetCore;
} // namespace Glimmer

/// The platform tag of the kinds that carry one ("neo" for -1, the runtime's index).
const char* GIPlatformTag(int32_t platformIndex);
/// "3f/3fa0…" + "." + kind tag.
LabelledString GIDataFileName(const Hash128& hash, const char* kindTag);
/// The name of a kind with a platform tag: the kind, ".", the tag.
LabelledString GIDataFileName(const Hash128& hash, const char* kind, int32_t platformIndex);
/// Opens folder/name for reading, retrying the "Lightmaps" folder two levels up for folders inside archives;
/// logs "Failed opening GI file: '<name>'." unless quiet.
bool OpenGIDataFile(FileAccessor& accessor, const char* dataFolder, const char* fileName, bool quiet);

/// An image of 4-byte elements ("ecm"), allocated with label "GI".
struct GIImage
{
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};
/// A record with a pixel block only when width x height > 0; null when that block cannot be had.
GIImage* CreateGIImage(int32_t width, int32_t height);
void DestroyGIImage(GIImage* image);
/// int32 width, int32 height, the elements. Negative sizes and sizes past the bytes left are refused before
/// anything is allocated. Null on failure.
GIImage* ReadGIImageFromStream(Glimmer::IStream& stream);

/// One probe position record (16 bytes).
struct alignas(16) ProbePosition
{
    float x, y, z, w;
};
using ProbeSetPositions = dynamic_array<ProbePosition>;
/// uint32 count, then count 16-byte records; a count past the bytes left fails before anything is allocated.
bool ReadProbeSetPositionsFromStream(Glimmer::IStream& stream, ProbeSetPositions& positions);

/// The GI kit's blocks of a system and a probe set ("iws", "vis", "caw", "rsc", "rgb", "rpc"), each read by the
/// kit's reader over the GI stream; the platform index names the tag of "iws", "rsc" and "rpc".
bool ReadGIInputWorkspace(Glimmer::InputWorkspace*& out, const char* dataFolder, const Hash128& hash,
                          int32_t platformIndex, bool quiet);
bool ReadGIVisibilityData(Glimmer::VisibilityData*& out, const char* dataFolder, const Hash128& hash, bool quiet);
bool ReadGIAlbedoMaterialData(Glimmer::AlbedoWorkspace*& out, const char* dataFolder, const Hash128& hash, bool quiet);
bool ReadGIRadiosityCore(Glimmer::RadiosityCore*& out, const char* dataFolder, const Hash128& hash,
                         int32_t platformIndex, bool quiet);
bool ReadGIAlbedoTexture(Glimmer::RGBXTexture*& out, const char* dataFolder, const Hash128& hash, bool quiet);
bool ReadGIProbeSetCore(Glimmer::ProbeSetCore*& out, const char* dataFolder, const Hash128& hash,
                        int32_t platformIndex, bool quiet);

/// The engine's readers: open the kind's file under the folder, read it, close it. False when the file does not
/// open or (logged "Failed reading from: '<name>'." unless quiet) when its data does not read.
bool ReadGIImage(GIImage*& image, const char* dataFolder, const Hash128& hash, bool quiet);
bool ReadGIProbeSetPositions(ProbeSetPositions*& positions, const char* dataFolder, const Hash128& hash, bool quiet);
void DestroyGIProbeSetPositions(ProbeSetPositions* positions);

