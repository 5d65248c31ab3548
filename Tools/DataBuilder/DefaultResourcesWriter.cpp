#include "Tools/DataBuilder/DefaultResourcesWriter.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/BuiltinShaders/BuiltinShaderFiles.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Lumenkit/ParseShaderText.h"
#include "Runtime/Shaders/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Lumenkit/ShaderErrors.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
/// Renderer code of the device that keeps every sub-program (none).
constexpr int32_t kRendererNone = 4;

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

/// The name the text gives its shader; empty (logged) when it does not parse cleanly.
std::string ParsedShaderName(const std::string& file, const std::string& text)
{
    ShaderErrors errors;
    Lumenkit::ParsedShader* tree = Lumenkit::ParseShaderText(text.data(), text.size(), kRendererNone, errors);
    std::string name = tree != nullptr ? tree->name.c_str() : "";
    Lumenkit::DestroyParsedShader(tree);
    if (tree == nullptr || errors.HasErrors())
    {
        const char* first = errors.GetRecords().empty() ? "" : errors.GetRecords().begin()->message.c_str();
        ErrorString("Data builder: the built-in shader " + file + " does not parse: " + first);
        return std::string();
    }
    return name;
}
} // namespace

bool WriteDefaultResources(const char* bundlePath, const char* sourceRoot)
{
    InitPropertyNameRegistry();
    BuiltinResourceManager& builtins = GetBuiltinResourceManager();
    if (!builtins.IsFilled())
        builtins.Initialize();

    SerializedFileWriter file(SerializedFileWriterSettings{});
    std::vector<Object*> made;
    bool written = true;
    for (const char* name : kBuiltinShaderFiles)
    {
        int64_t localID = 0;
        for (const BuiltinResourceManager::Row& row : builtins.GetRows())
            if (row.classID == Shader::kClassID && std::strcmp(row.name, name) == 0)
                localID = row.localFileID;
        std::string text;
        const std::string path = std::string(sourceRoot) + "/" + kBuiltinShaderFolder + "/" + name;
        if (localID == 0 || !ReadText(path, text))
        {
            ErrorString("Data builder: no built-in shader " + path);
            written = false;
            continue;
        }
        const std::string shaderName = ParsedShaderName(name, text);
        auto* shader = dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (shaderName.empty() || shader == nullptr)
        {
            written = false;
            continue;
        }
        made.push_back(shader);
        shader->SetName(shaderName.c_str());
        shader->SetScriptText(text);
        shader->SetPathName(path.substr(std::strlen(sourceRoot) + 1));
        file.AddObject(localID, *shader);
    }
    const std::string target = std::string(bundlePath) + "/Data/quarn default resources";
    if (written && !file.WriteToFile(target.c_str()))
    {
        ErrorString("Data builder: cannot write " + target);
        written = false;
    }
    for (Object* object : made)
        Object::DeleteObject(object);
    return written;
}
