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
/// A font of the label face, with its own glyph texture and material.
struct KeptFont
{
    const char* name;
    const char* textureName;
    const char* materialName;
    /// The first path ID of its assets in the shared assets file.
    int64_t firstPathID;
};
constexpr KeptFont kLabelFont{"Label Font", "Label Font Texture", "Label Font Material", 280};
constexpr KeptFont kUILabelFont{"UI Label Font", "UI Label Font Texture", "UI Label Font Material", 285};

/// The font kept among the sprites' assets, made on first use; null (logged) when it cannot be.
TextRendering::Font* FindOrMakeFont(LevelSprites& sprites, const KeptFont& kept)
{
    if (auto* found = dynamic_cast<TextRendering::Font*>(sprites.FindAsset(kept.name)))
        return found;
    std::vector<Object*> made;
    const DynamicFontAsset asset = MakeDynamicFontAsset(kept.name, "DejaVu Sans", true, kLevelLabelFontSize,
                                                        sprites.GetBuiltinShader("Font.shader"), made);
    if (asset.font == nullptr)
    {
        for (Object* object : made)
            Object::DeleteObject(object);
        // The sprites hold no null asset: they are invalid from now on.
        sprites.AddAsset(nullptr, kept.firstPathID);
        return nullptr;
    }
    asset.texture->SetName(kept.textureName);
    asset.material->SetName(kept.materialName);
    sprites.AddAsset(asset.texture, kept.firstPathID);
    sprites.AddAsset(asset.material, kept.firstPathID);
    sprites.AddAsset(asset.font, kept.firstPathID);
    return asset.font;
}
} // namespace

TextRendering::Font* LevelLabelFont(LevelSprites& sprites)
{
    return FindOrMakeFont(sprites, kLabelFont);
}

TextRendering::Font* LevelUILabelFont(LevelSprites& sprites)
{
    return FindOrMakeFont(sprites, kUILabelFont);
}

Object* AddLevelLabel(LevelBuilder& level, LevelSprites& sprites, Object* gameObject, const char* text,
                      const LevelLabelStyle& style)
{
    // A font that cannot be made leaves the sprites invalid, a refused component the level.
    TextRendering::Font* font = LevelLabelFont(sprites);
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
