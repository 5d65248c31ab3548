#include "Runtime/Lighting/Settings/InternalShaderMaterial.h"

#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"

InstanceID CreateInternalShaderMaterial(const char* name, const char* file)
{
    constexpr uint32_t kHideFlags = 61;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    if (shader == nullptr)
        shader = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, file));
    if (shader == nullptr)
        return kInstanceIDNone;
    Quarn::Material* material = Quarn::Material::CreateMaterial(shader, kHideFlags);
    return material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
}
