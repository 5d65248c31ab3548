/*
 * Finds and reads an installed font file first, then produces a texture, a material and a font and
 * links them: the material's main texture is the glyph texture, and the font refers to both by
 * instance ID. Nothing is produced until the file's bytes are in memory. The objects belong to
 * whoever owns `made`, also when the result is empty.
 */
#include "Tools/DataBuilder/DynamicFontAsset.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/ShellGlue/Services/SystemFonts.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

DynamicFontAsset MakeDynamicFontAsset(const char* name, const char* family, bool bold, int32_t size, Shader* shader,
                                      std::vector<Object*>& made)
{
    const SystemFontInfo found = FindSystemFont(family, bold, false);
    std::string bytes;
    if (!found.filePath.empty())
    {
        std::ifstream in(found.filePath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // No path, an unopened file and an empty file all leave `bytes` empty. A match of the other
    // weight fails too, so a regular face never stands in for a bold one.
    if (bytes.empty() || found.bold != bold)
    {
        ErrorString(std::string("Data builder: the system has no ") + family + (bold ? " Bold" : "") + " for the font " +
                    name);
        return {};
    }
    auto* texture = dynamic_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // A null shader yields no material, which fails the check below.
    auto* material = shader != nullptr ? dynamic_cast<Quarn::Material*>(Object::Produce(
                                             Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault))
                                       : nullptr;
    auto* font = dynamic_cast<TextRendering::Font*>(
        Object::Produce(TextRendering::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Recorded before the null check, so after a partial failure the caller still finds, and can
    // delete, what was produced.
    for (Object* object : std::initializer_list<Object*>{texture, material, font})
        if (object != nullptr)
            made.push_back(object);
    if (texture == nullptr || material == nullptr || font == nullptr)
    {
        ErrorString(std::string("Data builder: cannot make the font ") + name);
        return {};
    }
    texture->Reset();
    texture->SetName("Font Texture");
    texture->Reinitialize(TextRendering::Font::kInitialAtlasSide, TextRendering::Font::kInitialAtlasSide,
                          kTexFormatAlpha8, 0, 1, 1, 0);
    material->SetShader(shader);
    material->SetName("Font Material");
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    // Stored straight into the saved properties: a stand-in shader declares no properties to set through.
    material->GetSavedProperties().m_TexEnvs[mainTex.index].m_Texture = texture;
    font->Reset();
    font->SetName(name);
    font->SetConvertCase(TextRendering::Font::kDynamicFontConvertCase);
    font->SetFontData(bytes.data(), bytes.size());
    // The name the system reported is stored, not the requested `family`.
    font->SetFontNames({found.familyName});
    font->SetFontSize(size);
    font->SetMaterialID(material->GetInstanceID());
    font->SetTextureID(texture->GetInstanceID());
    return {texture, material, font};
}
