#include "Tools/DataBuilder/Levels/LevelLabels.h"

#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/TextMesh/TextMesh.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/DynamicFontAsset.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
constexpr const char* kLabelFontName = "Label Font";
/// The first path ID of the label font's assets in the shared assets file.
constexpr int64_t kLabelFontPathID = 280;

/// The label font kept among the sprites' assets, made on first use; null (logged) when it cannot be.
TextRendering::Font* LabelFont(LevelSprites& sprites)
{
    if (auto* kept = dynamic_cast<TextRendering::Font*>(sprites.FindAsset(kLabelFontName)))
        return kept;
    std::vector<Object*> made;
    const DynamicFontAsset asset = MakeDynamicFontAsset(kLabelFontName, "DejaVu Sans", true, kLevelLabelFontSize,
                                                        sprites.GetBuiltinShader("Font.shader"), made);
    if (asset.font == nullptr)
    {
        for (Object* object : made)
            Object::DeleteObject(object);
        // The sprites hold no null asset: they are invalid from now on.
        sprites.AddAsset(nullptr, kLabelFontPathID);
        return nullptr;
    }
    asset.texture->SetName("Label Font Texture");
    asset.material->SetName("Label Font Material");
    sprites.AddAsset(asset.texture, kLabelFontPathID);
    sprites.AddAsset(asset.material, kLabelFontPathID);
    sprites.AddAsset(asset.font, kLabelFontPathID);
    return asset.font;
}
} // namespace

Object* AddLevelLabel(LevelBuilder& level, LevelSprites& sprites, Object* gameObject, const char* text,
                      const LevelLabelStyle& style)
{
    // A font that cannot be made leaves the sprites invalid, a refused component the level.
    TextRendering::Font* font = LabelFont(sprites);
    auto* renderer = font != nullptr ? static_cast<MeshRenderer*>(level.AddComponent(gameObject, MeshRenderer::kClassID)) : nullptr;
    auto* label = renderer != nullptr ? static_cast<TextRenderingPrivate::TextMesh*>(
                                            level.AddComponent(gameObject, TextRenderingPrivate::TextMesh::kClassID))
                                      : nullptr;
    if (label == nullptr)
    {
        ErrorString(std::string("Data builder: cannot add the label \"") + text + "\"");
        return nullptr;
    }
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(font->GetMaterialID(), 0);
    renderer->SetSortingOrder(style.sortingOrder);
    label->SetText(text);
    label->SetFontID(font->GetInstanceID());
    label->SetCharacterSize(style.characterSize);
    label->SetAnchor(style.anchor);
    label->SetAlignment(style.alignment);
    label->SetColor(style.color);
    label->SetRichText(true);
    return label;
}
