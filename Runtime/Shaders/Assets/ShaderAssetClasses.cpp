// The shader assets' class list, one line per class in ascending ClassID order.
#include "Runtime/Shaders/Assets/ShaderAssetClasses.h"

void RegisterClassRecord_Material();
void RegisterClassRecord_Shader();
void RegisterClassRecord_ScriptMapper();
void RegisterClassRecord_ShaderVariantCollection();

void RegisterShaderAssetClasses()
{
    RegisterClassRecord_Material();                // 21
    RegisterClassRecord_Shader();                  // 48
    RegisterClassRecord_ScriptMapper();            // 94
    RegisterClassRecord_ShaderVariantCollection(); // 200
}
