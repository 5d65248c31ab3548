// Images (the metadata of one assembly file) and the assemblies opened from them. Images are registered
// at start-up; opening an assembly finds the registered image of that file name.
#pragma once

namespace tollan
{
class Assembly;
class Domain;
class Image;

/// Registers an empty image for a file name such as "Game.dll"; null when the name is empty or taken.
/// Start-up only, on one thread.
Image* RegisterImage(const char* fileName);
/// Seals every class of the image not sealed yet (SealClass); false when any had errors (logged).
/// Classes may be declared and filled in any order before: sealing sorts out bases and value fields.
bool SealImage(Image* image);
/// The registered image of that file name; null when absent.
Image* FindImage(const char* fileName);

/// The core library image "mscorlib.dll" (System.Object, String, the exceptions...).
Image* GetCoreImage();

/// The assembly of a registered image file name in the domain, its image sealed; null when absent or for
/// null arguments.
Assembly* OpenAssembly(Domain* domain, const char* fileName);
Image* GetAssemblyImage(const Assembly* assembly);

/// The image's file name ("QuarnEngine.dll"); "" for null.
const char* GetImageFileName(const Image* image);
/// The assembly name: the file name without its ".dll" or ".exe" extension ("QuarnEngine"); "" for null.
const char* GetImageName(const Image* image);
} // namespace tollan
