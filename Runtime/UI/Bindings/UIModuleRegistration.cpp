#include "Runtime/UI/Bindings/UIModuleRegistration.h"

#include "Runtime/UI/Bindings/CanvasBindings.h"

void RegisterModule_UI()
{
    RegisterUIBindings();
}
