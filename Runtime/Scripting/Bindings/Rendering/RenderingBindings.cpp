#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"

void RegisterRenderingBindings()
{
}
