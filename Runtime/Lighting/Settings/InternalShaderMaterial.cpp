/*
 * Turns a shader name into a material on demand and remembers it by instance ID, so a destroyed
 * material shows up as an unresolved ID instead of a dangling pointer.
 */
#include "Runtime/Lighting/Settings/InternalShaderMaterial.h"

#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Registry/PPtr.h"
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

Quarn::Material* InternalShaderMaterial::Get()
{
    Quarn::Material* material = PPtr<Quarn::Material>(m_ID);
    // Two cases get here: nothing was tried yet, or a material was made and has since gone. A
    // failed lookup leaves m_Looked set with no ID, so later calls skip the search.
    if (material == nullptr && (!m_Looked || m_ID != kInstanceIDNone))
    {
        m_Looked = true;
        m_ID = CreateInternalShaderMaterial(m_Name, m_File);
        material = PPtr<Quarn::Material>(m_ID);
    }
    return material != nullptr && material->GetShader() != nullptr ? material : nullptr;
}
