// The image seeds and their sweep: writes the data builder's art (the PNGs and the sky's JPEG) into the corpus
// folder given as the first argument, then loads each file cut at every byte through LoadImageIntoTexture2D:
// every cut gives true with a decoded image or the 8 x 8 question mark, never a read past (the sanitizers
// watch) or a leak.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Textures/Images/ImageLoading.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/GameArt.h"
#include "fuzz/FuzzRuntime.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    StartFuzzRuntime(true);
    const std::string folder = argv[1];
    std::vector<std::vector<uint8_t>> seeds;
    for (const GameArtImage& image : DrawGameArt())
    {
        seeds.push_back(image.png);
        if (!image.jpeg.empty())
            seeds.push_back(image.jpeg);
    }
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return 1;
    int failures = 0;
    for (size_t s = 0; s < seeds.size(); ++s)
    {
        const std::string path = folder + "/art-" + std::to_string(s);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(seeds[s].data(), 1, seeds[s].size(), file) != seeds[s].size())
        {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            ++failures;
        }
        if (file != nullptr)
            std::fclose(file);
        for (size_t cut = 0; cut <= seeds[s].size(); ++cut)
        {
            std::vector<uint8_t> bytes(seeds[s].begin(), seeds[s].begin() + ptrdiff_t(cut));
            if (!LoadImageIntoTexture2D(*texture, bytes.empty() ? nullptr : bytes.data(), bytes.size()) ||
                texture->GetDataWidth() <= 0)
                ++failures;
        }
    }
    Object::DeleteObject(texture);
    std::printf("image sweep: %zu seeds cut at every byte, %d failures\n", seeds.size(), failures);
    return failures == 0 ? 0 : 1;
}
