// The shader assets' class list, one line per class in ascending ClassID order.
#include "Runtime/Shaders/Assets/ShaderAssetClasses.h"

void RegisterClassRecord_Shader();

void RegisterShaderAssetClasses()
{
    RegisterClassRecord_Shader(); // 48
}
