// Fuzz target of the PNG and JPEG decoding through LoadImageIntoTexture2D: arbitrary bytes, copied to exactly
// their size, load into one texture. Every input gives true with a decoded image or the 8 x 8 question mark.
// Seeds: ImageSeeds writes the data builder's art.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Textures/Images/ImageLoading.h"
#include "Runtime/Textures/Texture2D.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
Texture2D* g_Texture = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzRuntime(true);
    g_Texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (g_Texture == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    if (!LoadImageIntoTexture2D(*g_Texture, bytes.empty() ? nullptr : bytes.data(), bytes.size()))
        std::abort();
    if (g_Texture->GetDataWidth() <= 0 || g_Texture->GetDataHeight() <= 0)
        std::abort();
    return 0;
}
