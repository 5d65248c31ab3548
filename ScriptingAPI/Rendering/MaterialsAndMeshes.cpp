// The material's named and main-property forms and the mesh's constructor and list forms.
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace materialproperties
{
// The engine's names of the material's main colour and main texture.
constexpr const char* kMainColor = "_Color";
constexpr const char* kMainTexture = "_MainTex";

// Nothing is cached: each call makes a managed string and asks the shader for the ID again, so
// code that reads a main property often pays for both each time.
int32_t IDOf(const char* name)
{
    return Shader::PropertyToID(tollan::NewString(name));
}
} // namespace materialproperties

void Material::ConstructCopy(tollan::Ref<Material> source)
{
    Internal_CreateWithMaterial(this, source);
}

Color Material::get_color()
{
    return GetColorByID(materialproperties::IDOf(materialproperties::kMainColor));
}

void Material::set_color(Color value)
{
    SetColorByID(materialproperties::IDOf(materialproperties::kMainColor), value);
}

tollan::Ref<Texture> Material::get_mainTexture()
{
    return GetTexture(materialproperties::IDOf(materialproperties::kMainTexture));
}

void Material::set_mainTextureOffset(Vector2 value)
{
    // The offset's internal call takes the property's name, so this one bypasses IDOf and passes a
    // managed string.
    INTERNAL_CALL_SetTextureOffset(this, tollan::NewString(materialproperties::kMainTexture), &value);
}

void Material::SetColorByName(tollan::String* propertyName, Color color)
{
    // The named forms resolve the name to an ID and then share the ID form, so a change made there
    // reaches both.
    SetColorByID(Shader::PropertyToID(propertyName), color);
}

void Material::SetColorByID(int32_t nameID, Color color)
{
    INTERNAL_CALL_SetColor(this, nameID, &color);
}

Color Material::GetColorByName(tollan::String* propertyName)
{
    return GetColorByID(Shader::PropertyToID(propertyName));
}

Color Material::GetColorByID(int32_t nameID)
{
    // Zeroed first, so the answer is defined even if the call writes nothing into it.
    Color result{};
    INTERNAL_CALL_GetColor(this, nameID, &result);
    return result;
}

tollan::Ref<Texture> Material::GetTextureByName(tollan::String* propertyName)
{
    return GetTexture(Shader::PropertyToID(propertyName));
}

void Material::SetFloatByName(tollan::String* propertyName, float value)
{
    SetFloat(Shader::PropertyToID(propertyName), value);
}

bool Material::HasPropertyByName(tollan::String* propertyName)
{
    return HasProperty(Shader::PropertyToID(propertyName));
}

void Material::SetInt(tollan::String* propertyName, int32_t value)
{
    // Integers are stored as floats, which are exact only up to 16777216 in magnitude: 16777217 is
    // stored as 16777216.
    SetFloat(Shader::PropertyToID(propertyName), float(value));
}

void Mesh::ConstructEmpty()
{
    Internal_Create(this);
}

void Mesh::ClearKeepingLayout()
{
    Clear(true);
}

void Mesh::SetTrianglesFromList(tollan::Ref<tollan::List<int32_t>> inTriangles, int32_t submesh)
{
    // The list is handed over without a null check here, unlike in SetUVs, which reads the list's
    // count itself.
    SetTrianglesInternal(inTriangles.Get(), submesh);
}

void Mesh::SetUVs(int32_t channel, tollan::Ref<tollan::List<Vector2>> uvs)
{
    // The count is read from the list itself.
    if (uvs == nullptr)
        RaiseRuntimeNullReference();
    // The count goes along separately because a list's item array can be longer than its contents:
    // three elements may sit in an array of four.
    SetUVsInternal(ExtractListData(uvs.Get()), channel, 2, uvs->GetCount());
}
} // namespace QuarnEngine
