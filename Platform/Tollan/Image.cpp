#include "Platform/Tollan/Image.h"

#include <cstring>
#include <mutex>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Internal/Images.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
namespace
{
std::mutex gImagesMutex;
// Kept for the process (never destroyed), so metadata outlives every thread and static that may refer to it.
std::vector<std::unique_ptr<Image>>& gImages = *new std::vector<std::unique_ptr<Image>>;

bool HasSuffix(const std::string& text, const char* suffix)
{
    size_t length = std::strlen(suffix);
    return text.size() > length && text.compare(text.size() - length, length, suffix) == 0;
}
} // namespace

Image* RegisterImageUnchecked(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == '\0')
    {
        LogError("an image needs a file name");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(gImagesMutex);
    for (const auto& image : gImages)
        if (image->fileName == fileName)
        {
            LogError("the image \"%s\" is registered already", fileName);
            return nullptr;
        }
    auto image = std::make_unique<Image>();
    image->fileName = fileName;
    image->name = image->fileName;
    if (HasSuffix(image->name, ".dll") || HasSuffix(image->name, ".exe"))
        image->name.resize(image->name.size() - 4);
    image->assembly = std::make_unique<Assembly>();
    image->assembly->image = image.get();
    gImages.push_back(std::move(image));
    return gImages.back().get();
}

std::vector<Image*> GetImages()
{
    std::lock_guard<std::mutex> lock(gImagesMutex);
    std::vector<Image*> images;
    for (const auto& image : gImages)
        images.push_back(image.get());
    return images;
}

Image* RegisterImage(const char* fileName)
{
    GetCoreClasses();
    return RegisterImageUnchecked(fileName);
}

Image* FindImage(const char* fileName)
{
    if (fileName == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(gImagesMutex);
    for (const auto& image : gImages)
        if (image->fileName == fileName)
            return image.get();
    return nullptr;
}

Image* GetCoreImage()
{
    return GetClassImage(GetCoreClasses().object);
}

Assembly* OpenAssembly(Domain* domain, const char* fileName)
{
    if (domain == nullptr)
        return nullptr;
    Image* image = FindImage(fileName);
    if (image == nullptr)
        return nullptr;
    // Opening an assembly finishes its metadata.
    SealImage(image);
    return image->assembly.get();
}

Image* GetAssemblyImage(const Assembly* assembly)
{
    return assembly != nullptr ? assembly->image : nullptr;
}

const char* GetImageFileName(const Image* image)
{
    return image != nullptr ? image->fileName.c_str() : "";
}

const char* GetImageName(const Image* image)
{
    return image != nullptr ? image->name.c_str() : "";
}
} // namespace tollan
