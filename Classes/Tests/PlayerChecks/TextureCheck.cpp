// The texture check: the engine API shows neither the loaded textures nor their device copies, so it reads the
// native side the way the engine does: the loaded Texture2D objects, the texture-ID registry of the device
// layer and the pixels a readable texture keeps, compared with the data builder's art drawn again.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/GameArt.h"

namespace PlayerChecks
{
namespace
{
void LogLine(const std::string& text)
{
    QuarnEngine::Debug::Log(tollan::NewString(text.c_str()));
}
} // namespace

void TextureCheck::Start()
{
    dynamic_array<::Object*> found(kMemTempAlloc);
    ::Object::FindObjectsOfClass(Texture2D::kClassID, found, false);
    std::vector<Texture2D*> textures;
    for (::Object* object : found)
        textures.push_back(static_cast<Texture2D*>(object));
    std::sort(textures.begin(), textures.end(),
              [](const Texture2D* a, const Texture2D* b) { return std::string(a->GetName()) < b->GetName(); });
    const std::vector<GameArtImage> art = DrawGameArt();
    for (Texture2D* texture : textures)
    {
        const std::string name = texture->GetName();
        if (std::none_of(art.begin(), art.end(), [&](const GameArtImage& image) { return image.name == name; }))
            continue;
        char line[256];
        std::snprintf(line, sizeof(line), "texture check: %s %d x %d format %d, device texture %s, pixels %s",
                      name.c_str(), texture->GetDataWidth(), texture->GetDataHeight(),
                      int(texture->GetTextureFormat()),
                      FindTextureRecord(texture->GetTextureID()) != nullptr ? "yes" : "no",
                      texture->GetTextureData() != nullptr ? "kept" : "dropped");
        LogLine(line);
        if (name != "hero")
            continue;
        std::vector<uint8_t> pixels(size_t(texture->GetDataWidth()) * size_t(texture->GetDataHeight()) * 4);
        const ImageView view(texture->GetDataWidth(), texture->GetDataHeight(), texture->GetDataWidth() * 4,
                             kTexFormatRGBA32, pixels.data());
        const bool equal = texture->ExtractImage(view, kImageBlitCopy, false, 0) && pixels == art[1].pixels;
        LogLine(equal ? "texture check: the hero's pixels are the art's" : "texture check: the hero's pixels differ from the art");
    }
}
} // namespace PlayerChecks
