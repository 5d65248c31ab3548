#include "Runtime/UI/Canvas/DefaultCanvasMaterial.h"

#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"

namespace Quarn::UI
{
namespace
{
/// Hidden, not saved, not unloaded.
constexpr uint32_t kDefaultMaterialHideFlags = 61;
constexpr const char* kDefaultShaderFile = "UI-Default.shader";
PPtr<Material> gDefaultMaterial;
} // namespace

Material* GetDefaultCanvasMaterial()
{
    if (Material* material = gDefaultMaterial)
        return material;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("UI/Default") : nullptr;
    // A player whose shader list does not name it still has it among the built-in resources.
    if (shader == nullptr)
        shader = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, kDefaultShaderFile));
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kDefaultMaterialHideFlags);
    material->SetName("Default UI Material");
    gDefaultMaterial = material;
    return material;
}
} // namespace Quarn::UI
