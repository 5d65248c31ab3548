#include "Tools/DataBuilder/DefaultResourcesWriter.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/BuiltinShaders/BuiltinShaderFiles.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/BuiltinSkin.h"
#include "Tools/DataBuilder/DynamicFontAsset.h"
#include "Tools/DataBuilder/ShaderProgramBlob.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

void Word(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

void Align(std::vector<uint8_t>& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

void String(std::vector<uint8_t>& out, const std::string& text)
{
    Word(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    Align(out);
}

/// The stored form of a built-in shader with its program blob, which the shader class never writes: the
/// text asset's fields, the blob's size and compressed bytes, no dependencies, baked.
std::vector<uint8_t> StoredShaderBytes(const ShaderProgramBlob& programs, const std::string& pathName)
{
    const std::vector<uint8_t> compressed = CompressShaderProgramBlob(programs.blob);
    std::vector<uint8_t> out;
    String(out, programs.name);
    String(out, programs.text);
    String(out, pathName);
    Word(out, compressed.empty() ? 0 : uint32_t(programs.blob.size()));
    Word(out, uint32_t(compressed.size()));
    out.insert(out.end(), compressed.begin(), compressed.end());
    Align(out);
    Word(out, 0);
    out.push_back(1);
    Align(out);
    return out;
}

/// The built-in materials, each on a built-in shader.
struct BuiltinMaterial
{
    const char* file;
    const char* name;
    const char* shaderFile;
};
constexpr BuiltinMaterial kBuiltinMaterials[] = {{"Sprites-Default.mat", "Sprites-Default", "Sprites-Default.shader"}};

/// The built-in font "Arial.ttf": the system's DejaVu Sans (found through its font matching) as a dynamic font
/// of size 32, with its glyph texture and its material on the text shader; the font, or null (logged).
Object* AddBuiltinFont(SerializedFileWriter& file, const BuiltinResourceManager& builtins,
                       const std::vector<std::pair<std::string, Shader*>>& shaders, std::vector<Object*>& made)
{
    const char* const kName = "Arial.ttf";
    Shader* shader = nullptr;
    for (const auto& [shaderFile, parsed] : shaders)
        shader = shaderFile == "Font.shader" ? parsed : shader;
    const int64_t materialID = BuiltinLocalID(builtins, Quarn::Material::kClassID, kName);
    const int64_t fontID = BuiltinLocalID(builtins, TextRendering::Font::kClassID, kName);
    const int64_t textureID = BuiltinLocalID(builtins, Texture2D::kClassID, kName);
    const DynamicFontAsset asset = MakeDynamicFontAsset("Arial", "DejaVu Sans", false, 32, shader, made);
    if (asset.font == nullptr || materialID == 0 || fontID == 0 || textureID == 0)
    {
        ErrorString("Data builder: cannot make the built-in font");
        return nullptr;
    }
    file.AddObject(textureID, *asset.texture);
    file.AddObject(materialID, *asset.material);
    file.AddObject(fontID, *asset.font);
    return asset.font;
}
} // namespace

int64_t BuiltinLocalID(const BuiltinResourceManager& builtins, ClassIDType classID, const char* name)
{
    for (const BuiltinResourceManager::Row& row : builtins.GetRows())
        if (row.classID == classID && std::strcmp(row.name, name) == 0)
            return row.localFileID;
    return 0;
}

bool WriteDefaultResources(const char* bundlePath, const char* sourceRoot)
{
    InitPropertyNameRegistry();
    BuiltinResourceManager& builtins = GetBuiltinResourceManager();
    if (!builtins.IsFilled())
        builtins.Initialize();

    SerializedFileWriter file(SerializedFileWriterSettings{});
    std::vector<Object*> made;
    bool written = true;
    std::vector<std::pair<std::string, Shader*>> shaders;
    for (const char* name : kBuiltinShaderFiles)
    {
        const int64_t localID = BuiltinLocalID(builtins, Shader::kClassID, name);
        std::string text;
        const std::string path = std::string(sourceRoot) + "/" + kBuiltinShaderFolder + "/" + name;
        if (localID == 0 || !ReadText(path, text))
        {
            ErrorString("Data builder: no built-in shader " + path);
            written = false;
            continue;
        }
        ShaderProgramBlob programs;
        std::string error;
        if (!BuildShaderProgramBlob(text, programs, error))
        {
            ErrorString("Data builder: the built-in shader " + std::string(name) + " does not build: " + error);
            written = false;
            continue;
        }
        // The shader gives the file its type; its bytes are written here, with the program blob.
        auto* shader = dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (shader == nullptr)
        {
            written = false;
            continue;
        }
        made.push_back(shader);
        // Not parsed here: a material on it completes its properties from the shader once both are loaded.
        shader->SetName(programs.name.c_str());
        shaders.emplace_back(name, shader);
        file.MapInstanceID(shader->GetInstanceID(), 0, localID);
        const std::vector<uint8_t> bytes = StoredShaderBytes(programs, path.substr(std::strlen(sourceRoot) + 1));
        file.AddObjectData(localID, file.AddTypeOf(*shader), Shader::kClassID, bytes.data(), uint32_t(bytes.size()));
    }
    for (const BuiltinMaterial& entry : kBuiltinMaterials)
    {
        Shader* shader = nullptr;
        for (const auto& [shaderFile, parsed] : shaders)
            shader = shaderFile == entry.shaderFile ? parsed : shader;
        const int64_t localID = BuiltinLocalID(builtins, Quarn::Material::kClassID, entry.file);
        // Made straight on its shader: an empty material first would look for the error shader, which only
        // the file being written will hold.
        Quarn::Material* material =
            shader != nullptr ? dynamic_cast<Quarn::Material*>(Object::Produce(
                                    Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault))
                              : nullptr;
        if (material != nullptr)
            material->SetShader(shader);
        if (material == nullptr || localID == 0)
        {
            ErrorString(std::string("Data builder: cannot make the built-in material ") + entry.file);
            written = false;
            continue;
        }
        made.push_back(material);
        material->SetName(entry.name);
        file.AddObject(localID, *material);
    }

    Object* font = AddBuiltinFont(file, builtins, shaders, made);
    written = font != nullptr && written;
    written = AddBuiltinSkin(file, builtins, font, made) && written;

    const std::string target = std::string(bundlePath) + "/Data/quarn default resources";
    if (written && !file.WriteToFile(target.c_str()))
    {
        ErrorString("Data builder: cannot write " + target);
        written = false;
    }
    // A script object goes through the checked destroy, before the script it refers to.
    for (Object*& object : made)
        if (object->IsScriptComponent())
        {
            DestroyObjectWithChecks(object, true);
            object = nullptr;
        }
    for (Object* object : made)
        if (object != nullptr)
            Object::DeleteObject(object);
    return written;
}
